/*
 * Decides which user mode-sensitive cases run as (the test's own, or 65534 under root), switches a
 * forked child to it and hands it the test's files.
 */
#include "OrdinaryUser.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace testsupport {

namespace {

constexpr uid_t kNobody = 65534;

} // namespace

uid_t ordinaryUser()
{
    return ::geteuid() == 0 ? kNobody : ::geteuid();
}

bool becomeOrdinaryUser()
{
    if (::geteuid() != 0)
        return true;
    // Dropping groups and changing the group both need root, so setuid has to come last.
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 &&
           ::geteuid() == kNobody;
}

void handToOrdinaryUser(const std::string& top, const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // Opens each folder above path up to top: for top /t and path /t/a/b it changes /t/a, then /t,
    // and stops.
    for (fs::path p = path; p.string().size() > top.size(); p = p.parent_path())
        ::chmod(p.parent_path().c_str(), 0755);
    if (::geteuid() != 0)
        return;
    ::lchown(path.c_str(), kNobody, kNobody);
    for (const auto& e : fs::recursive_directory_iterator(path, ec))
        ::lchown(e.path().c_str(), kNobody, kNobody);
}

} // namespace testsupport
