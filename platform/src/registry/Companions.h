// The records file's companions, its write-ahead log (-wal) and shared-memory index (-shm). SQLite
// makes them with the mode of the file itself, so a run on a write-protected file leaves them
// write-protected; SQLite then opens them for reading only, and a later run on the file made
// writable again would save nothing. These helpers find and mend such companions.
#pragma once

#include <string>

namespace platform::registry {

// Gives the player's own companions that lack it the owner's right to read and write, as SQLite
// would have made them for a writable file. Changes no content and disturbs no connection; a
// companion of another user is left as it is.
void allowWritingOwnCompanions(const std::string& path);

// As allowWritingOwnCompanions; then companions this process still cannot write are replaced,
// when the file itself can be written and no connection holds it (a lock keeps others out
// meanwhile): the shared-memory index, which the next opening rebuilds from the log, and an
// empty log are removed; a log with content is copied into a file of the player's, never
// dropped. Call it while this process has no connection to the file.
void mendCompanions(const std::string& path);

// The first companion of `path` this process cannot write ("" when there is none).
std::string unwritableCompanion(const std::string& path);

} // namespace platform::registry
