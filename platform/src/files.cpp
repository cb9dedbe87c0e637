/*
 * Carries the handheld file calls onto POSIX descriptors. CreateFileW maps the name to a POSIX
 * path, opens it without blocking and lets acceptOpened check it and, where asked, empty it. It
 * then stores a FileObject in the HandleTable, which later calls find through fileOf.
 * errorFromErrno turns errno values into handheld codes. ReadFile, WriteFile, SetFilePointer and
 * FlushFileBuffers ask FileFaults first, so tests can make them fail.
 */
#include "platform/files.h"

#include "FileObject.h"
#include "platform/PathMapping.h"
#include "platform/testing/FileFaults.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::FileCall;
using platform::FileFaults;
using platform::FileObject;
using platform::HandleTable;
using platform::KernelObjectType;

namespace {

// 2^31: a position set without a high part must stay below it.
constexpr int64_t kTwoGiB = int64_t(1) << 31;

// True when the folder above the last '/' is a folder, or when there is no such folder: "/a/b/c"
// looks at "/a/b".
bool parentExists(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return true;
    struct stat st;
    return ::stat(path.substr(0, slash).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Unlisted errno values give ERROR_ACCESS_DENIED. Handle calls pass an empty path, which
// parentExists takes as present.
DWORD errorFromErrno(int err, const std::string& path)
{
    switch (err) {
    case ENOENT:
        // A missing "/save" makes "/save/x.dat" ERROR_PATH_NOT_FOUND; otherwise the result is
        // ERROR_FILE_NOT_FOUND.
        return parentExists(path) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
    case ELOOP:
        return ERROR_INVALID_NAME;
    default:
        return ERROR_ACCESS_DENIED;
    }
}

// Never blocks: a pipe or a device in a file's place would hold the open until someone writes to
// it or reads from it, and no stop request ends that wait. Looked at with fstat afterwards.
int openRetrying(const std::string& path, int flags)
{
    int fd;
    // Retried while a signal interrupts it; the mode 0644 applies only when O_CREAT makes the
    // file.
    do
        fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// What a handle may be made from, once open: never a folder; for writing only a regular file, and
// one that is emptied has no other name (a hard link), whose file would be emptied too. The file
// is emptied here, after the look, never by the open. Its reads and writes block again as usual.
bool acceptOpened(int fd, bool writable, bool empty)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    if (writable && !S_ISREG(st.st_mode))
        return false;
    // The link count is read before ftruncate, so a file with a second name is refused untouched.
    if (empty && (st.st_nlink > 1 || ::ftruncate(fd, 0) != 0))
        return false;
    // Clears the O_NONBLOCK that openRetrying set; if that fails, the handle is refused.
    const int status = ::fcntl(fd, F_GETFL);
    return status >= 0 && ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == 0;
}

// Null when the table holds no file object for the handle.
std::shared_ptr<FileObject> fileOf(HANDLE h)
{
    return HandleTable::get<FileObject>(h, KernelObjectType::File);
}

} // namespace

// Share, security, flags and template are ignored. Access without GENERIC_READ or GENERIC_WRITE
// opens read-only, yet such a handle can neither read nor write.
HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD, SECURITY_ATTRIBUTES*, DWORD disposition,
                   DWORD, HANDLE)
{
    std::string path;
    if (DWORD error = platform::PathMapping::toPosix(name, path)) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    bool readable = access & GENERIC_READ;
    bool writable = access & GENERIC_WRITE;
    int flags = readable && writable ? O_RDWR : writable ? O_WRONLY : O_RDONLY;
    // The handheld has no symbolic links. One that stands where a file is written (put there by
    // anyone who can write the folder) would have its target truncated or filled: writing never
    // goes through one.
    if (writable)
        flags |= O_NOFOLLOW;
    bool existed = false;
    int fd = -1;
    switch (disposition) {
    case CREATE_NEW:
        fd = openRetrying(path, flags | O_CREAT | O_EXCL);
        break;
    case CREATE_ALWAYS:
    case OPEN_ALWAYS:
        // Try to create first, so that the "already existed" answer is exact.
        fd = openRetrying(path, flags | O_CREAT | O_EXCL);
        // For writing, a symbolic link at the name also gives EEXIST. The second open then fails
        // with ELOOP, which is reported as ERROR_INVALID_NAME.
        if (fd < 0 && errno == EEXIST) {
            existed = true;
            fd = openRetrying(path, flags);
        }
        break;
    case OPEN_EXISTING:
        fd = openRetrying(path, flags);
        break;
    // No O_TRUNC: acceptOpened empties the file after its checks.
    case TRUNCATE_EXISTING:
        if (!writable) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
        }
        fd = openRetrying(path, flags);
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (fd < 0) {
        SetLastError(errorFromErrno(errno, path));
        return INVALID_HANDLE_VALUE;
    }
    // A file that CREATE_ALWAYS just made is already empty; OPEN_ALWAYS never empties.
    const bool empty =
        disposition == TRUNCATE_EXISTING || (disposition == CREATE_ALWAYS && existed);
    if (!acceptOpened(fd, writable, empty)) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE h = HandleTable::add(std::make_shared<FileObject>(fd, readable, writable));
    // ERROR_ALREADY_EXISTS with a valid handle tells an ALWAYS caller that the file was there
    // before.
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

HANDLE CreateFileForMappingW(LPCWSTR name, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security,
                             DWORD disposition, DWORD flags, HANDLE templateFile)
{
    return CreateFileW(name, access, share, security, disposition, flags, templateFile);
}

// Short reads are repeated until toRead bytes arrive or the file ends. With 100 asked and 40 left,
// it returns TRUE with 40, then TRUE with 0.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, void*)
{
    if (read)
        *read = 0;
    auto f = fileOf(file);
    if (!f)
        return FALSE;
    if (!buffer && toRead > 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!f->readable) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (FileFaults::shouldFail(FileCall::Read))
        return FALSE;
    auto* bytes = static_cast<char*>(buffer);
    DWORD done = 0;
    while (done < toRead) {
        ssize_t n = ::read(f->fd, bytes + done, toRead - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // On error, *read still holds the bytes that arrived before it.
            SetLastError(errno == EIO ? ERROR_READ_FAULT : errorFromErrno(errno, ""));
            if (read)
                *read = done;
            return FALSE;
        }
        if (n == 0)
            break;
        done += static_cast<DWORD>(n);
    }
    if (read)
        *read = done;
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, void*)
{
    if (written)
        *written = 0;
    auto f = fileOf(file);
    if (!f)
        return FALSE;
    if (!buffer && toWrite > 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!f->writable) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (FileFaults::shouldFail(FileCall::Write))
        return FALSE;
    auto* bytes = static_cast<const char*>(buffer);
    DWORD done = 0;
    while (done < toWrite) {
        ssize_t n = ::write(f->fd, bytes + done, toWrite - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A zero-byte write for a non-empty request makes no progress and counts as a full disk.
        if (n <= 0) {
            SetLastError(n == 0         ? ERROR_DISK_FULL
                         : errno == EIO ? ERROR_WRITE_FAULT
                                        : errorFromErrno(errno, ""));
            if (written)
                *written = done;
            return FALSE;
        }
        done += static_cast<DWORD>(n);
    }
    if (written)
        *written = done;
    return TRUE;
}

// The base is 0, the current offset or the fstat size. The signed move is added, and the result is
// set with SEEK_SET.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method)
{
    auto f = fileOf(file);
    if (!f)
        return INVALID_SET_FILE_POINTER;
    if (FileFaults::shouldFail(FileCall::Seek))
        return INVALID_SET_FILE_POINTER;
    int64_t base;
    if (method == FILE_BEGIN) {
        base = 0;
    } else if (method == FILE_CURRENT) {
        base = ::lseek(f->fd, 0, SEEK_CUR);
    } else if (method == FILE_END) {
        struct stat st;
        base = ::fstat(f->fd, &st) == 0 ? int64_t(st.st_size) : -1;
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (base < 0) {
        SetLastError(errorFromErrno(errno, ""));
        return INVALID_SET_FILE_POINTER;
    }
    // With a high part, the two halves form one signed 64-bit move (high -1 and low -10 give -10);
    // without it, the LONG keeps its sign.
    int64_t move = distanceHigh
                       ? int64_t((uint64_t(uint32_t(*distanceHigh)) << 32) | uint32_t(distance))
                       : int64_t(distance);
    // No overflow: |base| and |move| are both below 2^63 / 2 in every reachable case.
    int64_t target = (move > 0 && base > INT64_MAX - move) ? -1 : base + move;
    // A sum past INT64_MAX became -1 above. Without a high part, base 2147483638 moved by 20 gives
    // 2147483658, which is at least kTwoGiB, so the call fails.
    if (target < 0 || (!distanceHigh && target >= kTwoGiB)) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    if (::lseek(f->fd, target, SEEK_SET) < 0) {
        SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : errorFromErrno(errno, ""));
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh)
        *distanceHigh = LONG(uint32_t(uint64_t(target) >> 32));
    // A low part of 0xFFFFFFFF equals INVALID_SET_FILE_POINTER; ERROR_SUCCESS tells the caller it
    // is a position.
    SetLastError(ERROR_SUCCESS);
    return DWORD(uint64_t(target) & 0xFFFFFFFFu);
}

// Needs a writable handle; fdatasync is retried while a signal interrupts it.
BOOL FlushFileBuffers(HANDLE file)
{
    auto f = fileOf(file);
    if (!f)
        return FALSE;
    if (!f->writable) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (FileFaults::shouldFail(FileCall::Flush))
        return FALSE;
    int r;
    do
        r = ::fdatasync(f->fd);
    while (r != 0 && errno == EINTR);
    if (r != 0 && errno != EINVAL && errno != EROFS) { // not syncable: nothing to flush
        SetLastError(errno == EIO ? ERROR_WRITE_FAULT : errorFromErrno(errno, ""));
        return FALSE;
    }
    return TRUE;
}

// With sizeHigh, 5 GiB (0x140000000) gives high 1 and low 0x40000000; without it, sizes from
// 0xFFFFFFFF up fail.
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh)
{
    auto f = fileOf(file);
    if (!f)
        return INVALID_FILE_SIZE;
    struct stat st;
    if (::fstat(f->fd, &st) != 0) {
        SetLastError(errorFromErrno(errno, ""));
        return INVALID_FILE_SIZE;
    }
    uint64_t size = uint64_t(st.st_size);
    if (sizeHigh) {
        *sizeHigh = DWORD(size >> 32);
    } else if (size >= INVALID_FILE_SIZE) {
        // Not representable without the high part.
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_SIZE;
    }
    SetLastError(ERROR_SUCCESS);
    return DWORD(size & 0xFFFFFFFFu);
}

// stat follows symbolic links: a link to a folder reports FILE_ATTRIBUTE_DIRECTORY, and a link to
// nothing fails.
DWORD GetFileAttributesW(LPCWSTR name)
{
    std::string path;
    if (DWORD error = platform::PathMapping::toPosix(name, path)) {
        SetLastError(error);
        return INVALID_FILE_ATTRIBUTES;
    }
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        SetLastError(errorFromErrno(errno, path));
        return INVALID_FILE_ATTRIBUTES;
    }
    return S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

// unlink removes only the name, so a symbolic link goes rather than its target; a folder is
// refused with ERROR_ACCESS_DENIED.
BOOL DeleteFileW(LPCWSTR name)
{
    std::string path;
    if (DWORD error = platform::PathMapping::toPosix(name, path)) {
        SetLastError(error);
        return FALSE;
    }
    if (::unlink(path.c_str()) != 0) {
        SetLastError(errorFromErrno(errno, path));
        return FALSE;
    }
    return TRUE;
}
