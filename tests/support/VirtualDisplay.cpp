/*
 * Runs a private Xvfb server for tests and sends pointer and key events into it through X client
 * calls loaded at run time. The constructor checks for the server binary and both libraries, forks
 * Xvfb, reads the display number it writes to a pipe, then opens a connection. Any failure leaves
 * a reason and an empty name. pressEnterAt needs that connection, and the destructor closes it
 * before stopping the server.
 */
#include "VirtualDisplay.h"

#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// The X client calls used here, from the system's libraries, so that no test links to them.
struct XCalls
{
    void* (*openDisplay)(const char*) = nullptr;
    int (*closeDisplay)(void*) = nullptr;
    unsigned char (*keysymToKeycode)(void*, unsigned long) = nullptr;
    int (*flush)(void*) = nullptr;
    int (*sync)(void*, int) = nullptr;
    int (*fakeMotion)(void*, int, int, int, unsigned long) = nullptr;
    int (*fakeKey)(void*, unsigned, int, unsigned long) = nullptr;

    XCalls()
    {
        void* x11 = dlopen("libX11.so.6", RTLD_NOW);
        void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
        // If either library is missing every pointer stays null and complete() is false.
        if (!x11 || !xtst)
            return;
        openDisplay = reinterpret_cast<decltype(openDisplay)>(dlsym(x11, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<decltype(closeDisplay)>(dlsym(x11, "XCloseDisplay"));
        keysymToKeycode =
            reinterpret_cast<decltype(keysymToKeycode)>(dlsym(x11, "XKeysymToKeycode"));
        flush = reinterpret_cast<decltype(flush)>(dlsym(x11, "XFlush"));
        sync = reinterpret_cast<decltype(sync)>(dlsym(x11, "XSync"));
        fakeMotion = reinterpret_cast<decltype(fakeMotion)>(dlsym(xtst, "XTestFakeMotionEvent"));
        fakeKey = reinterpret_cast<decltype(fakeKey)>(dlsym(xtst, "XTestFakeKeyEvent"));
    }
    bool complete() const
    {
        return openDisplay && closeDisplay && keysymToKeycode && flush && sync && fakeMotion &&
               fakeKey;
    }
};

const XCalls& x()
{
    // Loaded once, on first use, and shared by every display.
    static const XCalls calls;
    return calls;
}

constexpr unsigned long kReturnKeysym = 0xff0d;
// Applies to each poll for one byte of the display number.
constexpr int kStartMillis = 30000; // generous: a loaded machine

} // namespace

VirtualDisplay::VirtualDisplay()
{
    if (access("/usr/bin/Xvfb", X_OK) != 0) {
        m_reason = "Xvfb is not installed (Debian package xvfb)";
        return;
    }
    if (!x().complete()) {
        m_reason = "libX11 or libXtst cannot be loaded";
        return;
    }
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        m_reason = "no pipe";
        return;
    }
    const std::string fd = std::to_string(ready[1]);
    m_server = fork();
    if (m_server == 0) {
        // Clears close-on-exec on the write end only, so Xvfb inherits it while the read end
        // closes at exec.
        fcntl(ready[1], F_SETFD, 0); // the server writes its display number here
        const int none = open("/dev/null", O_RDWR);
        dup2(none, 0);
        dup2(none, 1);
        dup2(none, 2);
        execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
              "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's write end closed, the read ends at end-of-file if Xvfb exits without
    // writing.
    close(ready[1]);
    std::string number;
    pollfd p{ready[0], POLLIN, 0};
    char c = 0;
    // Reads one character at a time until a newline, a timeout, end-of-file or a failed fork
    // (m_server -1).
    while (m_server > 0 && poll(&p, 1, kStartMillis) == 1 && read(ready[0], &c, 1) == 1 &&
           c != '\n')
        number += c;
    close(ready[0]);
    if (number.empty()) {
        m_reason = "Xvfb did not start";
        return;
    }
    m_name = ":" + number;
    m_connection = x().openDisplay(m_name.c_str());
    // The server keeps running; the destructor still stops it, and the cleared name makes ready()
    // false.
    if (!m_connection) {
        m_reason = "cannot connect to Xvfb " + m_name;
        m_name.clear();
    }
}

VirtualDisplay::~VirtualDisplay()
{
    if (m_connection)
        x().closeDisplay(m_connection);
    if (m_server > 0) {
        kill(m_server, SIGTERM);
        waitpid(m_server, nullptr, 0);
    }
}

bool VirtualDisplay::pressEnterAt(int x0, int y0)
{
    if (!m_connection)
        return false;
    // A keycode of 0 means no key on this server gives Return.
    const unsigned key = x().keysymToKeycode(m_connection, kReturnKeysym);
    if (key == 0)
        return false;
    x().fakeMotion(m_connection, 0, x0, y0, 0);
    x().fakeKey(m_connection, key, 1, 0);
    x().fakeKey(m_connection, key, 0, 0);
    // Sync flushes the events and waits until the server has handled them.
    x().sync(m_connection, 0);
    return true;
}

} // namespace testsupport
