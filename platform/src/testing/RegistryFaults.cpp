/*
 * Passes fault settings for tests on to the registry layer. Settings held by the database
 * singleton are changed through withDatabase, under the database's own mutex, while the disk-room,
 * read, sync and write-from settings go straight to registry free functions without that lock.
 * clearFaults puts every switch back at once by passing 0, false, -1 and the database's
 * kLockWaitMillis.
 */
#include "platform/testing/RegistryFaults.h"

#include "../registry/FaultLayer.h"
#include "../registry/RegistryDatabase.h"

#include <mutex>

using platform::registry::RegistryDatabase;

namespace platform {

namespace {

// Runs `change` on the database under its lock.
template <typename Change> void withDatabase(Change change)
{
    RegistryDatabase& db = RegistryDatabase::instance();
    // The lock covers the whole call to change, so a setting is never applied in the middle of
    // another holder of the database mutex.
    std::lock_guard lock(db.mutex());
    change(db);
}

} // namespace

void RegistryFaults::failNthStatement(unsigned n, int sqliteResult)
{
    withDatabase([&](RegistryDatabase& db) { db.failNthStatement(n, sqliteResult); });
}

void RegistryFaults::refuseWrites(bool refuse)
{
    withDatabase([&](RegistryDatabase& db) { db.refuseWrites(refuse); });
}

// Unlike the statement, write-refusal and lock-wait settings, this one and the next three take no
// database lock.
void RegistryFaults::limitDiskRoom(int64_t bytes)
{
    registry::setDiskRoom(bytes);
}

void RegistryFaults::failNthRead(unsigned n)
{
    registry::failNthRead(n);
}

void RegistryFaults::failNthSync(unsigned n)
{
    registry::failNthSync(n);
}

void RegistryFaults::failWritesFrom(unsigned n)
{
    registry::failWritesFrom(n);
}

void RegistryFaults::lockWait(int millis)
{
    withDatabase([&](RegistryDatabase& db) { db.lockWait(millis); });
}

// Each setter is called in turn; the lock wait goes back to RegistryDatabase::kLockWaitMillis, not
// to 0.
void RegistryFaults::clearFaults()
{
    failNthStatement(0, 0);
    refuseWrites(false);
    limitDiskRoom(-1);
    failNthRead(0);
    failNthSync(0);
    failWritesFrom(0);
    lockWait(RegistryDatabase::kLockWaitMillis);
}

void RegistryFaults::syncWrites(bool sync)
{
    withDatabase([&](RegistryDatabase& db) { db.syncWrites(sync); });
}

} // namespace platform
