#include "platform/window/BoxProcess.h"

#include "platform/window/MessageWake.h"

#include <SDL.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr const char* kBoxSwitch = "--pallasterhorn-message-box";
constexpr int kNotStarted = 127; // the child's status when the program could not be run

// Whether this program's main() answers the box switch; other programs (tests, tools) show their
// boxes in-process.
bool g_answersBoxSwitch = false;

// One for the process: a signal handler may write to it at any time.
int wakeListener()
{
    static const int listener = newWakeListener();
    return listener;
}

// The child's end once it was asked to go: nothing of the box stays on the desktop.
void endGroup(pid_t child)
{
    kill(-child, SIGKILL);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

BoxEnd runBoxProcess(const std::vector<std::string>& command, const std::function<bool()>& stopped)
{
    const int listener = wakeListener();
    waitForWake(listener, 0); // an old wake, already answered, is not this box's
    if (stopped())
        return BoxEnd::Stopped;
    if (command.empty())
        return BoxEnd::NotStarted;
    // Made before the fork: the child may only call what is safe between fork and exec.
    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    sigset_t none;
    sigemptyset(&none);

    const pid_t child = fork();
    if (child < 0)
        return BoxEnd::NotStarted;
    if (child == 0) {
        // A group of its own, so that it can be ended whole; a background group to the terminal,
        // where a line on the error output must not stop it.
        setpgid(0, 0);
        signal(SIGTTOU, SIG_IGN);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // The program's own files (records, instance lock and socket) are not the box's.
        close_range(3, ~0U, 0);
        execv(arguments[0], arguments.data());
        _exit(kNotStarted);
    }
    setpgid(child, child); // also here, so that the group exists before it may be ended

    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child) {
            if (!WIFEXITED(status))
                return BoxEnd::Failed;
            return WEXITSTATUS(status) == 0             ? BoxEnd::Closed
                   : WEXITSTATUS(status) == kNotStarted ? BoxEnd::NotStarted
                                                        : BoxEnd::Failed;
        }
        if (ended < 0 && errno != EINTR)
            return BoxEnd::Failed;
        if (stopped()) {
            endGroup(child);
            return BoxEnd::Stopped;
        }
        // A stop request wakes this at once; the child's end is looked for a few times a second.
        waitForWake(listener, 100);
    }
}

std::vector<std::string> boxCommand(const std::string& caption, const std::string& text, bool error)
{
    if (!g_answersBoxSwitch)
        return {};
    return {"/proc/self/exe", kBoxSwitch, error ? "error" : "information", caption, text};
}

int showBoxIfAsked(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], kBoxSwitch) != 0) {
        g_answersBoxSwitch = true;
        return -1;
    }
    if (argc != 5)
        return 2;
    // A box without its program is nobody's: it goes when the program goes, however it ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const Uint32 kind =
        std::strcmp(argv[2], "error") == 0 ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    return SDL_ShowSimpleMessageBox(kind, argv[3], argv[4], nullptr) == 0 ? 0 : 1;
}

} // namespace platform
