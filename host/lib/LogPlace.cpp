/*
 * Gives, in one line, why a log path is refused: not a regular file, or more than one hard link; a
 * missing path or a symbolic link gives "".
 */
#include "LogPlace.h"

#include <sys/stat.h>

namespace host {

std::string logPlaceProblem(const std::string& path, const std::string& role)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode))
        return "";
    if (!S_ISREG(st.st_mode))
        return role + " is not a regular file: " + path;
    if (st.st_nlink > 1)
        return role + " has other names (hard links) and is left as it is: " + path;
    return "";
}

} // namespace host
