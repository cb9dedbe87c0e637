// The statements of the registry over an open database, with fault injection and the damage
// they notice.
#include "RegistryDatabase.h"

#include "platform/files.h"
#include "platform/registry.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>

namespace platform::registry {

namespace {

// Schema names indexed by Store value: User 0, Machine 1. statement() puts them in for %s.
const char* const kSchemaNames[2] = {"main", "hklm"};

} // namespace

// Compares only the low byte, the primary code, so extended codes of SQLITE_CORRUPT count as
// damage as well.
bool RegistryDatabase::isDamage(int result)
{
    int primary = result & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

RegistryDatabase& RegistryDatabase::instance()
{
    // Never destroyed: keys may still be closed by static destructors at exit.
    static RegistryDatabase* database = new RegistryDatabase;
    return *database;
}

// Only real failures are recorded, so success codes passed through here never overwrite the cause
// that causeOfFailure and outcomeUnknown read. The mapping goes by primary code:
// SQLITE_IOERR_FSYNC and SQLITE_BUSY both fall to ERROR_WRITE_FAULT.
DWORD RegistryDatabase::errorFor(int result)
{
    if ((result & 0xFF) != SQLITE_OK && (result & 0xFF) != SQLITE_ROW &&
        (result & 0xFF) != SQLITE_DONE) {
        m_lastFailure = result;
        m_lastErrno = m_db ? sqlite3_system_errno(m_db) : 0;
    }
    switch (result & 0xFF) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
        return ERROR_SUCCESS;
    case SQLITE_FULL:
        return ERROR_DISK_FULL;
    case SQLITE_READONLY:
        return ERROR_ACCESS_DENIED;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return ERROR_BADDB;
    default:
        return ERROR_WRITE_FAULT;
    }
}

int RegistryDatabase::step(sqlite3_stmt* s)
{
    int result;
    // With the countdown at n, the n-th step returns m_failResult without running the statement.
    // failNthStatement(2, SQLITE_FULL): the first step runs and the second returns SQLITE_FULL. An
    // injected damage code also marks the database damaged.
    if (m_failCountdown > 0 && --m_failCountdown == 0)
        result = m_failResult;
    else
        result = sqlite3_step(s);
    if (isDamage(result))
        m_damaged = true;
    return result;
}

std::string RegistryDatabase::causeOfFailure() const
{
    // A full disk is checked first. The shared-memory results have the primary code SQLITE_IOERR,
    // so they read as a full disk only when errno was ENOSPC or EDQUOT; otherwise they fall
    // through to "an I/O error".
    const int primary = m_lastFailure & 0xFF;
    // The shared-memory file is grown by writing to it: the system says whether room ran out.
    const bool shared = m_lastFailure == SQLITE_IOERR_SHMSIZE ||
                        m_lastFailure == SQLITE_IOERR_SHMOPEN ||
                        m_lastFailure == SQLITE_IOERR_SHMMAP;
    if (primary == SQLITE_FULL || (shared && (m_lastErrno == ENOSPC || m_lastErrno == EDQUOT)))
        return "the disk is full";
    if (primary == SQLITE_IOERR)
        return "an I/O error";
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return "another program holds it locked";
    if (primary == SQLITE_READONLY)
        return "it or a file beside it is write-protected";
    return "the file could not be written to";
}

const char* RegistryDatabase::unsavedFromNow(const std::string& path) const
{
    // Once a write of this run has reached the same path, earlier changes are safe and only later
    // ones are lost.
    return m_savedTo == path ? "later changes are not saved" : "nothing is saved in this run";
}

void RegistryDatabase::noteSaved(bool changed)
{
    m_lockedOut = false; // whatever held the file let go of it
    if (changed)
        m_savedTo = m_path;
}

DWORD RegistryDatabase::writeResult(DWORD error)
{
    // A write refused on records open for writing never reached the file either.
    if ((error == ERROR_DISK_FULL || error == ERROR_WRITE_FAULT || error == ERROR_ACCESS_DENIED) &&
        !m_path.empty()) {
        noticeNotSaved(m_path, "The records file " + m_path + " could not be written (" +
                                   causeOfFailure() +
                                   "). The game goes on; what was not saved is lost, and "
                                   "later changes are saved again once that is mended.");
    }
    return error;
}

bool RegistryDatabase::outcomeUnknown(DWORD error) const
{
    // Only an I/O error on a file-backed connection can have left the transaction in a log. An
    // in-memory database has none for a later start to find.
    return error == ERROR_WRITE_FAULT && (m_lastFailure & 0xFF) == SQLITE_IOERR && m_db &&
           m_path != ":memory:";
}

void RegistryDatabase::failNthStatement(unsigned n, int sqliteResult)
{
    m_failCountdown = n;
    m_failResult = sqliteResult;
}

DWORD RegistryDatabase::exec(const char* sql)
{
    sqlite3_stmt* s = nullptr;
    const char* rest = sql;
    while (rest && *rest) {
        int result = sqlite3_prepare_v2(m_db, rest, -1, &s, &rest);
        if (result != SQLITE_OK) {
            if (isDamage(result))
                m_damaged = true;
            return errorFor(result);
        }
        if (!s)
            break;
        do
            result = step(s);
        while (result == SQLITE_ROW);
        sqlite3_finalize(s);
        if (result != SQLITE_DONE)
            return errorFor(result);
    }
    return ERROR_SUCCESS;
}

void RegistryDatabase::close()
{
    // Cached statements are finalized before the connection is closed. The generation bump makes
    // keys opened on it invalid.
    for (auto& row : m_statements) {
        for (sqlite3_stmt*& s : row) {
            sqlite3_finalize(s);
            s = nullptr;
        }
    }
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_path.clear();
    m_damaged = false;
    m_readOnly = false;
    m_place.valid = false;
    ++m_generation;
}

void RegistryDatabase::forget()
{
    // Unlike close, it clears the failed path so that the next ready() tries that file again, and
    // it clears the save and lock-out state of the run.
    close();
    m_failedPath.clear();
    m_lockedOut = false;
    m_savedTo.clear();
}

bool RegistryDatabase::emptyInMemory()
{
    // Empties only the main schema. The hklm store keeps its rows.
    if (!m_db || m_damaged || m_path != ":memory:" ||
        exec("DELETE FROM main.vals; DELETE FROM main.keys;") != ERROR_SUCCESS)
        return false;
    m_place.valid = false;
    ++m_generation; // keys opened before name rows that are gone
    return true;
}

sqlite3_stmt* RegistryDatabase::statement(Store store, Kind kind)
{
    // One cached statement per store and kind. A reused one is reset and its bindings cleared
    // before it is returned. A preparation that fails is not cached, so the next call tries again;
    // callers turn the null into ERROR_WRITE_FAULT.
    sqlite3_stmt*& s = m_statements[static_cast<int>(store)][kind];
    if (s) {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return s;
    }
    static const char* const sql[KindCount] = {
        "SELECT id FROM %s.keys WHERE parent=?1 AND name=?2",
        "INSERT INTO %s.keys(parent, name) VALUES(?1, ?2)",
        "SELECT name, type, data FROM %s.vals WHERE key=?1 AND name=?2",
        // An update in place keeps the value's rowid, and with it its place in enumerations.
        ("INSERT INTO %s.vals(key, name, type, data) VALUES(?1, ?2, ?3, ?4)"
         " ON CONFLICT(key, name) DO UPDATE SET type=excluded.type, data=excluded.data"),
        "SELECT name, type, data, rowid FROM %s.vals WHERE key=?1 ORDER BY rowid LIMIT 1"
        " OFFSET ?2",
        "SELECT name, type, data, rowid FROM %s.vals WHERE key=?1 AND rowid>?2 ORDER BY rowid"
        " LIMIT 1",
        "SELECT name FROM %s.keys WHERE parent=?1",
        "SELECT name, length(data) FROM %s.vals WHERE key=?1",
    };
    char text[256];
    std::snprintf(text, sizeof text, sql[kind], kSchemaNames[static_cast<int>(store)]);
    if (sqlite3_prepare_v3(m_db, text, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        s = nullptr;
    }
    return s;
}

DWORD RegistryDatabase::findChild(Store store, int64_t parent, const std::string& name, int64_t& id)
{
    sqlite3_stmt* s = statement(store, FindChild);
    if (!s)
        return ERROR_WRITE_FAULT;
    sqlite3_bind_int64(s, 1, parent);
    // SQLITE_TRANSIENT makes SQLite copy the name, so the binding does not depend on the caller's
    // string staying alive.
    sqlite3_bind_text(s, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    int result = step(s);
    if (result == SQLITE_ROW) {
        id = sqlite3_column_int64(s, 0);
        // Resetting at once ends the statement's read, so a cached statement left idle does not
        // keep it open.
        sqlite3_reset(s);
        return ERROR_SUCCESS;
    }
    sqlite3_reset(s);
    // No row means the key is absent; errorFor, which records a failure, is kept for real errors.
    return result == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : errorFor(result);
}

DWORD RegistryDatabase::createChild(Store store, int64_t parent, const std::string& name,
                                    int64_t& id)
{
    // Only the user store is guarded; the machine store stays writable.
    if (m_readOnly && store == Store::User)
        return ERROR_ACCESS_DENIED;
    sqlite3_stmt* s = statement(store, CreateChild);
    if (!s)
        return ERROR_WRITE_FAULT;
    sqlite3_bind_int64(s, 1, parent);
    sqlite3_bind_text(s, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    int result = step(s);
    sqlite3_reset(s);
    if (result != SQLITE_DONE)
        return errorFor(result);
    id = sqlite3_last_insert_rowid(m_db);
    return ERROR_SUCCESS;
}

DWORD RegistryDatabase::begin()
{
    // Remembers the connection's change count, so commit can tell whether the transaction changed
    // any row. BEGIN IMMEDIATE takes the write lock at once, so a lock conflict shows here rather
    // than at the first write.
    m_changesAtBegin = m_db ? sqlite3_total_changes(m_db) : 0;
    return exec("BEGIN IMMEDIATE");
}

DWORD RegistryDatabase::commit()
{
    DWORD error = exec("COMMIT");
    if (error == ERROR_SUCCESS)
        noteSaved(sqlite3_total_changes(m_db) != m_changesAtBegin); // a key opened saves nothing
    return error;
}

void RegistryDatabase::rollback()
{
    // Rolls back only when a transaction is open; the result is ignored.
    if (m_db && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

namespace {

void readValueRow(sqlite3_stmt* s, ValueRecord& out)
{
    const unsigned char* name = sqlite3_column_text(s, 0);
    // A NULL name reads as an empty string.
    out.name = name ? reinterpret_cast<const char*>(name) : "";
    out.type = static_cast<DWORD>(sqlite3_column_int64(s, 1));
    const void* data = sqlite3_column_blob(s, 2);
    int size = sqlite3_column_bytes(s, 2);
    // A NULL or empty blob gives empty data.
    out.data.assign(static_cast<const char*>(data), data ? static_cast<size_t>(size) : 0);
}

} // namespace

DWORD RegistryDatabase::getValue(Store store, int64_t key, const std::string& name,
                                 ValueRecord& out)
{
    sqlite3_stmt* s = statement(store, GetValue);
    if (!s)
        return ERROR_WRITE_FAULT;
    sqlite3_bind_int64(s, 1, key);
    sqlite3_bind_text(s, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    int result = step(s);
    if (result == SQLITE_ROW)
        readValueRow(s, out);
    sqlite3_reset(s);
    if (result == SQLITE_ROW)
        return ERROR_SUCCESS;
    return result == SQLITE_DONE ? ERROR_FILE_NOT_FOUND : errorFor(result);
}

DWORD RegistryDatabase::setValue(Store store, int64_t key, const std::string& name, DWORD type,
                                 const void* data, size_t size)
{
    // Any write attempt, even one refused below, drops the cached enumeration place, so the next
    // valueAt counts from the start.
    m_place.valid = false;
    // A file read without its shared memory is open for writing, but must not be written.
    if (m_readOnly && store == Store::User)
        return ERROR_ACCESS_DENIED;
    sqlite3_stmt* s = statement(store, SetValue);
    if (!s)
        return ERROR_WRITE_FAULT;
    sqlite3_bind_int64(s, 1, key);
    sqlite3_bind_text(s, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(s, 3, type);
    // An empty value is an empty blob, not NULL.
    sqlite3_bind_blob(s, 4, size ? data : "", static_cast<int>(size), SQLITE_TRANSIENT);
    int result = step(s);
    sqlite3_reset(s);
    if (result != SQLITE_DONE)
        return errorFor(result);
    // A write outside an explicit transaction is committed at once, so it counts as saved here;
    // inside one, commit() notes it.
    if (store == Store::User && sqlite3_get_autocommit(m_db))
        noteSaved(true);
    return ERROR_SUCCESS;
}

DWORD RegistryDatabase::valueAt(Store store, int64_t key, uint32_t index, ValueRecord& out)
{
    // A next index continues after the last rowid instead of skipping rows with OFFSET. Index 0
    // uses OFFSET 0 and stores, say, rowid 7; index 1 for the same key then asks for rowid>7.
    // Asking for index 3 after index 1 falls back to OFFSET 3.
    bool follows =
        m_place.valid && m_place.store == store && m_place.key == key && index == m_place.index + 1;
    sqlite3_stmt* s = statement(store, follows ? ValueAfter : ValueAt);
    if (!s)
        return ERROR_WRITE_FAULT;
    sqlite3_bind_int64(s, 1, key);
    sqlite3_bind_int64(s, 2, follows ? m_place.rowid : static_cast<int64_t>(index));
    int result = step(s);
    // Cleared before the row is read, so a step that ends or fails leaves no place.
    m_place.valid = false;
    if (result == SQLITE_ROW) {
        readValueRow(s, out);
        m_place = {true, store, key, index, sqlite3_column_int64(s, 3)};
    }
    sqlite3_reset(s);
    if (result == SQLITE_ROW)
        return ERROR_SUCCESS;
    return result == SQLITE_DONE ? ERROR_NO_MORE_ITEMS : errorFor(result);
}

DWORD RegistryDatabase::keyInfo(Store store, int64_t key, KeyInfo& out)
{
    // out starts empty. After a failure part-way, it holds the names read so far.
    out = KeyInfo{};
    for (Kind kind : {SubKeyNames, ValueNames}) {
        sqlite3_stmt* s = statement(store, kind);
        if (!s)
            return ERROR_WRITE_FAULT;
        sqlite3_bind_int64(s, 1, key);
        int result;
        while ((result = step(s)) == SQLITE_ROW) {
            const unsigned char* name = sqlite3_column_text(s, 0);
            std::string text = name ? reinterpret_cast<const char*>(name) : "";
            if (kind == SubKeyNames) {
                out.subKeyNames.push_back(text);
            } else {
                out.valueNames.push_back(text);
                // length() of a blob is its byte count, and setValue always binds blobs.
                size_t size = static_cast<size_t>(sqlite3_column_int64(s, 1));
                if (size > out.maxValueSize)
                    out.maxValueSize = size;
            }
        }
        sqlite3_reset(s);
        if (result != SQLITE_DONE)
            return errorFor(result);
    }
    return ERROR_SUCCESS;
}

} // namespace platform::registry
