// What stands where a log of the program folder (uselog.txt, doutput.txt, derror.txt) would be:
// the logs are written only into regular files of their own. A pipe or a device there would block
// the start or take the output elsewhere; a file with another name (a hard link) would be emptied
// under that name too. File opening refuses both (platform/files.h); this names the refusal.
#pragma once

#include <string>

namespace host {

// The one line (without "pallasterhorn: " and the newline) that tells why the file at `path` is
// not used as `role` ("log file", "log switch"), or "" when nothing or a usable file is there.
// A symbolic link is not followed and not named: no log is written through one, silently.
std::string logPlaceProblem(const std::string& path, const std::string& role);

} // namespace host
