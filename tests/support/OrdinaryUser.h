// File modes do not stop root, so cases where they matter run as an ordinary user: the test's own
// user when it is not root, else nobody (65534), in a child process that gives up root first.
#pragma once

#include <string>
#include <sys/types.h>

namespace testsupport {

// The user such cases run as.
uid_t ordinaryUser();
// In a child process: gives up root (groups, group, user) for the ordinary user; true at once when
// the test is not root. False when this machine does not allow it.
bool becomeOrdinaryUser();
// Hands the files and folders the test made at `path` (and below it) to the ordinary user, and
// lets it reach them through every folder between `top` and `path`.
void handToOrdinaryUser(const std::string& top, const std::string& path);

} // namespace testsupport
