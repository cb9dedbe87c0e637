/*
 * Wraps the default SQLite file system in a pass-through layer whose files check shared atomic
 * fault settings before handing each call to the lower layer's file. registerLayer copies the
 * default layer once, swaps in its own open, delete, access and pathname calls, and enlarges
 * szOsFile so that each RoomFile header is followed by the lower layer's own file record. roomOpen
 * gives each opened file kRoomMethods: reads, writes, syncs and shared-memory growth consult the
 * countdowns, writes past a file's end and shared-memory growth take room, and truncation gives
 * room back. The setters only change the atomics, so a fault set after a database was opened
 * without the layer never reaches it.
 */
#include "FaultLayer.h"

#include <sqlite3.h>

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>

namespace platform::registry {

namespace {

// Bytes every open file together may still grow by; a negative value means no limit, and then
// neither takeGrowth nor roomTruncate changes it.
std::atomic<int64_t> g_room{-1};
// Calls left until the armed one; 0 means disarmed, and countDown then leaves it at 0.
std::atomic<unsigned> g_readCountdown{0};
std::atomic<unsigned> g_syncCountdown{0};
std::atomic<bool> g_syncFailing{false}; // the armed sync came: every later one fails too
std::atomic<unsigned> g_writeCountdown{0};
std::atomic<bool> g_writesFailing{false}; // the armed write came: every later one fails too

// True once when the countdown reaches the armed call.
bool countDown(std::atomic<unsigned>& countdown)
{
    // A compare-exchange loop, so that concurrent callers each use up one step. Only the caller
    // that takes it from 1 to 0 gets true. Armed at 3: the calls see 3→2 false, 2→1 false, 1→0
    // true, then false.
    unsigned left = countdown.load();
    while (left > 0) {
        if (countdown.compare_exchange_weak(left, left - 1))
            return left == 1;
    }
    return false;
}

// The record SQLite allocates for each file of this layer, szOsFile bytes long. base must stay
// first so that the sqlite3_file* SQLite passes in can be cast back to a RoomFile.
struct RoomFile
{
    sqlite3_file base;
    sqlite3_file* real;   // placed right after this record, in the same allocation
    std::string* shmPath; // the shared-memory file of a main database file, else null
};

sqlite3_file* real(sqlite3_file* f)
{
    return reinterpret_cast<RoomFile*>(f)->real;
}

// True when the armed write has come: it and every later one fail with an I/O error.
bool writeFails()
{
    // Once the armed write has come, the flag keeps later writes failing without touching the
    // countdown again.
    if (g_writesFailing.load() || countDown(g_writeCountdown)) {
        g_writesFailing = true;
        errno = EIO; // what the system says, for the cause told to the player
        return true;
    }
    return false;
}

// Takes the room a write past the file's end needs; false when there is not enough.
bool takeGrowth(int64_t growth)
{
    // A failed exchange reloads room, and the comparison is repeated on the new value. With no
    // limit or no growth, nothing is taken. Room 100 and growth 40 leave 60; growth 120 fails with
    // ENOSPC and leaves room at 100.
    int64_t room = g_room.load();
    while (room >= 0 && growth > 0) {
        if (growth > room) {
            errno = ENOSPC;
            return false;
        }
        if (g_room.compare_exchange_weak(room, room - growth))
            break;
    }
    return true;
}

bool takeRoom(sqlite3_file* file, sqlite3_int64 end)
{
    sqlite3_int64 size = 0;
    // When the size cannot be read, the write goes on without taking room.
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return true;
    // Only the bytes past the current end count. Writing 4096 bytes at offset 8192 into a
    // 10000-byte file takes 12288 − 10000 = 2288.
    return takeGrowth(end > size ? end - size : 0);
}

int roomClose(sqlite3_file* f)
{
    auto* file = reinterpret_cast<RoomFile*>(f);
    // The lower file is closed only when its open set methods; pMethods is cleared afterwards.
    int rc = file->real->pMethods ? file->real->pMethods->xClose(file->real) : SQLITE_OK;
    delete file->shmPath;
    file->shmPath = nullptr;
    f->pMethods = nullptr;
    return rc;
}
int roomRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset)
{
    // The read countdown has no sticky flag, so only the one armed read fails.
    if (countDown(g_readCountdown))
        return SQLITE_IOERR_READ;
    return real(f)->pMethods->xRead(real(f), buffer, amount, offset);
}
int roomWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset)
{
    if (writeFails())
        return SQLITE_IOERR_WRITE;
    // The armed write failure is checked before the room, so it wins over a full disk.
    if (!takeRoom(real(f), offset + amount))
        return SQLITE_FULL;
    return real(f)->pMethods->xWrite(real(f), buffer, amount, offset);
}
int roomTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    sqlite3_int64 before = 0;
    bool known = real(f)->pMethods->xFileSize(real(f), &before) == SQLITE_OK;
    int rc = real(f)->pMethods->xTruncate(real(f), size);
    // Room comes back only when a limit is set, the old size was known and the file really shrank.
    if (rc == SQLITE_OK && known && size < before && g_room.load() >= 0)
        g_room += before - size;
    return rc;
}
int roomSync(sqlite3_file* f, int flags)
{
    // What was written stays written, as after a failed fdatasync: only its syncing failed.
    if (g_syncFailing.load() || countDown(g_syncCountdown)) {
        // From here on every sync fails, and the lower sync is no longer called.
        g_syncFailing = true;
        return SQLITE_IOERR_FSYNC;
    }
    return real(f)->pMethods->xSync(real(f), flags);
}
int roomFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return real(f)->pMethods->xFileSize(real(f), size);
}
int roomLock(sqlite3_file* f, int level)
{
    return real(f)->pMethods->xLock(real(f), level);
}
int roomUnlock(sqlite3_file* f, int level)
{
    return real(f)->pMethods->xUnlock(real(f), level);
}
int roomCheckReservedLock(sqlite3_file* f, int* out)
{
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int roomFileControl(sqlite3_file* f, int op, void* arg)
{
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int roomSectorSize(sqlite3_file* f)
{
    return real(f)->pMethods->xSectorSize(real(f));
}
int roomDeviceCharacteristics(sqlite3_file* f)
{
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
// Growing the shared-memory file is a write, and takes room as any file does; it is made on the
// first read.
int roomShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out)
{
    // Only a main database file has a shared-memory path; other files map without room accounting.
    const std::string* shm = reinterpret_cast<RoomFile*>(f)->shmPath;
    struct stat st
    {
    };
    if (extend && shm) {
        int64_t now = ::stat(shm->c_str(), &st) == 0 ? st.st_size : 0;
        // Regions are numbered from 0, so mapping region 1 of 32768 bytes needs a file of 65536
        // bytes.
        int64_t end = int64_t{region + 1} * size;
        if (end > now && (writeFails() || !takeGrowth(end - now)))
            return SQLITE_IOERR_SHMSIZE;
    }
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int roomShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void roomShmBarrier(sqlite3_file* f)
{
    real(f)->pMethods->xShmBarrier(real(f));
}
int roomShmUnmap(sqlite3_file* f, int deleteFlag)
{
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}

// Memory-mapped reads and writes would pass the room by; the layer offers none (version 2).
const sqlite3_io_methods kRoomMethods = {2,
                                         roomClose,
                                         roomRead,
                                         roomWrite,
                                         roomTruncate,
                                         roomSync,
                                         roomFileSize,
                                         roomLock,
                                         roomUnlock,
                                         roomCheckReservedLock,
                                         roomFileControl,
                                         roomSectorSize,
                                         roomDeviceCharacteristics,
                                         roomShmMap,
                                         roomShmLock,
                                         roomShmBarrier,
                                         roomShmUnmap,
                                         nullptr,
                                         nullptr};

// A static copy of the default layer, because the registration keeps pointing at it.
sqlite3_vfs g_vfs;

sqlite3_vfs* lowerOf(sqlite3_vfs* vfs)
{
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

// real points at the bytes right after the header, inside the szOsFile allocation. pMethods is set
// only when the lower open set its own; otherwise the path is freed here, because SQLite does not
// call xClose on a file without methods.
int roomOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    sqlite3_vfs* lower = lowerOf(vfs);
    auto* file = reinterpret_cast<RoomFile*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    // name may be null, for example for temporary files; no path is kept then.
    file->shmPath = (flags & SQLITE_OPEN_MAIN_DB) && name
                        ? new std::string(std::string(name) + "-shm")
                        : nullptr;
    int rc = lower->xOpen(lower, name, file->real, flags, outFlags);
    f->pMethods = file->real->pMethods ? &kRoomMethods : nullptr;
    if (!f->pMethods) {
        delete file->shmPath;
        file->shmPath = nullptr;
    }
    return rc;
}

int roomDelete(sqlite3_vfs* vfs, const char* name, int syncDir)
{
    return lowerOf(vfs)->xDelete(lowerOf(vfs), name, syncDir);
}
int roomAccess(sqlite3_vfs* vfs, const char* name, int flags, int* out)
{
    return lowerOf(vfs)->xAccess(lowerOf(vfs), name, flags, out);
}
int roomFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out)
{
    return lowerOf(vfs)->xFullPathname(lowerOf(vfs), name, size, out);
}

// call_once registers a single copy, even when first calls race. The copy keeps the lower layer's
// other members and stores the lower layer in pAppData, where lowerOf reads it. A makeDefault of 0
// leaves the default unchanged. The layer stays registered once faults are cleared.
const char* registerLayer()
{
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_vfs* lower = sqlite3_vfs_find(nullptr);
        g_vfs = *lower;
        g_vfs.iVersion = lower->iVersion;
        g_vfs.szOsFile = static_cast<int>(sizeof(RoomFile)) + lower->szOsFile;
        g_vfs.pNext = nullptr;
        g_vfs.zName = "ph-disk-faults";
        g_vfs.pAppData = lower;
        g_vfs.xOpen = roomOpen;
        g_vfs.xDelete = roomDelete;
        g_vfs.xAccess = roomAccess;
        g_vfs.xFullPathname = roomFullPathname;
        sqlite3_vfs_register(&g_vfs, 0);
    });
    return g_vfs.zName;
}

} // namespace

void setDiskRoom(int64_t bytes)
{
    g_room = bytes < 0 ? -1 : bytes;
}

int64_t diskRoom()
{
    return g_room.load();
}

void failNthRead(unsigned n)
{
    g_readCountdown = n;
}

// Arming resets the sticky flag, so the new countdown starts from syncs that pass.
void failNthSync(unsigned n)
{
    g_syncCountdown = n;
    g_syncFailing = false;
}

void failWritesFrom(unsigned n)
{
    g_writeCountdown = n;
    g_writesFailing = false;
}

const char* faultLayerVfs()
{
    // Counts a fault that has already fired and is sticking as armed too, so databases opened
    // afterwards keep failing.
    bool faulty = g_room.load() >= 0 || g_readCountdown.load() > 0 || g_syncCountdown.load() > 0 ||
                  g_syncFailing.load() || g_writeCountdown.load() > 0 || g_writesFailing.load();
    return faulty ? registerLayer() : nullptr;
}

} // namespace platform::registry
