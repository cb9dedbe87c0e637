#include "Companions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace platform::registry {

namespace {

// SQLite's locks on the main file: the pending and reserved bytes and the range readers share.
// Every connection to a database in WAL mode holds a shared lock there for as long as it is
// open, so a write lock over it proves that none is.
constexpr off_t kLockStart = 0x40000000;
constexpr off_t kLockLength = 512;

const char* const kSuffixes[] = {"-wal", "-shm"};

// SQLite keeps the companions beside the file a link leads to.
std::string basePath(const std::string& path)
{
    std::error_code ec;
    std::filesystem::path real = std::filesystem::canonical(path, ec);
    return ec ? path : real.string();
}

bool isFile(const std::string& file, struct stat& st)
{
    return ::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool writable(const std::string& file)
{
    return ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0;
}

// Puts a copy of the log, the same bytes in a file of the player's, in the log's place.
bool replaceLog(const std::string& log, mode_t mode)
{
    std::string temp = log + "-XXXXXX";
    const int out = ::mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0)
        return false;
    const int in = ::open(log.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    bool ok = in >= 0 && ::fchmod(out, mode) == 0;
    char buffer[65536];
    for (ssize_t n = 1; ok && n > 0;) {
        n = ::read(in, buffer, sizeof buffer);
        for (ssize_t done = 0; ok && n > 0 && done < n;) {
            const ssize_t wrote = ::write(out, buffer + done, static_cast<size_t>(n - done));
            ok = wrote > 0;
            done += wrote;
        }
        ok = ok && n >= 0;
    }
    ok = ok && ::fsync(out) == 0;
    if (in >= 0)
        ::close(in);
    ok = ::close(out) == 0 && ok && ::rename(temp.c_str(), log.c_str()) == 0;
    if (!ok)
        ::unlink(temp.c_str());
    return ok;
}

} // namespace

void allowWritingOwnCompanions(const std::string& path)
{
    const std::string base = basePath(path);
    for (const char* suffix : kSuffixes) {
        const std::string file = base + suffix;
        struct stat st
        {
        };
        constexpr mode_t kOwnerRights = S_IRUSR | S_IWUSR;
        if (isFile(file, st) && st.st_uid == ::geteuid() &&
            (st.st_mode & kOwnerRights) != kOwnerRights)
            ::chmod(file.c_str(), (st.st_mode & 07777) | kOwnerRights);
    }
}

void mendCompanions(const std::string& path)
{
    allowWritingOwnCompanions(path);
    if (unwritableCompanion(path).empty())
        return;
    const std::string base = basePath(path);
    // An open file description's lock: closing it leaves the locks of the process's other
    // descriptors of the file as they are.
    const int fd = ::open(base.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return; // the file itself is write-protected: it is read, and nothing is mended
    struct flock lock
    {
    };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kLockStart;
    lock.l_len = kLockLength;
    struct stat main
    {
    };
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0 && ::fstat(fd, &main) == 0) {
        for (const char* suffix : kSuffixes) {
            const std::string file = base + suffix;
            struct stat st
            {
            };
            if (!isFile(file, st) || writable(file))
                continue;
            const bool log = suffix == kSuffixes[0] && st.st_size > 0;
            if (!(log ? replaceLog(file, (main.st_mode & 0777) | S_IRUSR | S_IWUSR)
                      : ::unlink(file.c_str()) == 0))
                break;
        }
    }
    ::close(fd);
}

std::string unwritableCompanion(const std::string& path)
{
    const std::string base = basePath(path);
    for (const char* suffix : kSuffixes) {
        struct stat st
        {
        };
        if (isFile(base + suffix, st) && !writable(base + suffix))
            return base + suffix;
    }
    return "";
}

} // namespace platform::registry
