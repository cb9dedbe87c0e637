// Ctrl+C, kill and a closed terminal (SIGHUP) on the real program, in each window backend: the run
// ends as closing the window ends it, with status 0, its window's instance files gone and its
// records closed (no log of the database left beside it, every record saved before still there).
#include "ScriptedRun.h"
#include "TempFolder.h"
#include "VirtualDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using testsupport::readFile;

namespace {

// Generous: the machine may be loaded and the program built with sanitizers.
constexpr auto kBound = std::chrono::seconds(60);

struct Case
{
    const char* name;
    const char* backend; // PH_WINDOW_BACKEND
    const char* audio;   // PH_AUDIO
    int signal;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// Files below `folder` whose names end in `suffix`.
std::vector<std::string> filesEndingIn(const std::string& folder, const std::string& suffix)
{
    std::vector<std::string> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            found.push_back(it->path().string());
    }
    return found;
}

class SignalledProgram : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        runtime = folder.path() + "/runtime";
        registry = folder.path() + "/registry.sqlite";
        ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    }

    // What every run shares: records, instance files and home in the scratch folder.
    std::map<std::string, std::string> environment() const
    {
        return {{"HOME", folder.path()},
                {"XDG_DATA_HOME", folder.path()},
                {"XDG_RUNTIME_DIR", runtime},
                {"PH_REGISTRY", registry},
                {"PH_INSTANCE_NAMESPACE", "signal-test"},
                {"SDL_VIDEODRIVER", "offscreen"},
                {"SDL_AUDIODRIVER", "dummy"}};
    }

    // A scripted run to its end; its status.
    testsupport::ScriptedRun script(const std::string& name, const std::string& text)
    {
        return testsupport::runScript(PH_PROGRAM, folder.write(name + ".txt", text),
                                      folder.path() + "/" + name, environment());
    }

    // Starts the program as the case says, with its output in run.log; `more` is set over it.
    pid_t start(const Case& c, const std::map<std::string, std::string>& more = {})
    {
        std::map<std::string, std::string> env = environment();
        env["PH_WINDOW_BACKEND"] = c.backend;
        env["PH_AUDIO"] = c.audio;
        env["PH_SCRIPT"] = folder.write("long.txt", "1000000 end\n");
        env["PH_FRAMES"] = folder.path() + "/frames";
        for (const auto& [name, value] : more)
            env[name] = value;
        // The program gets SIGHUP's default, as from a terminal, also when the tests run under
        // nohup: ignored at its start, a hang-up is meant to be ignored.
        struct sigaction inherited = {}, standard = {};
        standard.sa_handler = SIG_DFL;
        sigaction(SIGHUP, &standard, &inherited);
        const pid_t child = testsupport::startProgram(PH_PROGRAM, env, folder.path() + "/run.log");
        sigaction(SIGHUP, &inherited, nullptr);
        return child;
    }

    // Polls until the child has exited (its status) or the bound has passed (-1).
    static int waitForExit(pid_t child)
    {
        const auto end = std::chrono::steady_clock::now() + kBound;
        int status = 0;
        while (std::chrono::steady_clock::now() < end) {
            if (waitpid(child, &status, WNOHANG) == child)
                return status;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

    // True once the program's window holds its instance files, or false when it ended first or
    // the bound passed.
    bool waitUntilRunning(pid_t child)
    {
        const auto end = std::chrono::steady_clock::now() + kBound;
        while (std::chrono::steady_clock::now() < end) {
            if (!filesEndingIn(runtime, ".sock").empty())
                return true;
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) {
                ended = status;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Sends the signal once the program runs; its status when it then ended by itself, else -1.
    int signalWhenRunning(pid_t child, int signal)
    {
        if (!waitUntilRunning(child)) {
            if (ended < 0) {
                kill(child, SIGKILL);
                waitpid(child, nullptr, 0);
            }
            ADD_FAILURE() << "the program did not start its window (status " << ended << ")\n"
                          << readFile(folder.path() + "/run.log");
            return -1;
        }
        return signalAndWait(child, signal);
    }

    int signalAndWait(pid_t child, int signal)
    {
        EXPECT_EQ(kill(child, signal), 0);
        const int status = waitForExit(child);
        if (status == -1) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        EXPECT_TRUE(status != -1 && WIFEXITED(status))
            << "still running or killed by the signal (" << status << ")\n"
            << readFile(folder.path() + "/run.log");
        return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The window was destroyed and the records closed: no instance files, no database log.
    void expectClosedInOrder()
    {
        EXPECT_TRUE(filesEndingIn(runtime, ".sock").empty());
        EXPECT_TRUE(filesEndingIn(runtime, ".lock").empty());
        EXPECT_FALSE(fs::exists(registry + "-wal"));
        EXPECT_FALSE(fs::exists(registry + "-shm"));
    }

    testsupport::TempFolder folder;
    std::string runtime, registry;
    int ended = -1;
};

class ProgramSignal : public SignalledProgram, public ::testing::WithParamInterface<Case>
{
};

TEST_P(ProgramSignal, EndsTheRunInOrderWithStatusZero)
{
    const Case& c = GetParam();
    // Records saved by an earlier run: the language and sound questions answered.
    const testsupport::ScriptedRun seed =
        script("seed", "20 press 13\n80 press 13\n300 records before\n301 end\n");
    ASSERT_EQ(seed.status, 0) << seed.log;
    const std::string before = readFile(folder.path() + "/seed/before.txt");
    ASSERT_NE(before.find("op_"), std::string::npos) << before;

    const pid_t child = start(c);
    ASSERT_GT(child, 0);
    const int status = signalWhenRunning(child, c.signal);
    ASSERT_NE(status, -1);
    EXPECT_EQ(status, 0) << readFile(folder.path() + "/run.log");
    expectClosedInOrder();
    const testsupport::ScriptedRun check = script("check", "1 records after\n2 end\n");
    ASSERT_EQ(check.status, 0) << check.log;
    EXPECT_EQ(readFile(folder.path() + "/check/after.txt"), before);
}

INSTANTIATE_TEST_SUITE_P(
    Backends, ProgramSignal,
    ::testing::Values(Case{"SdlInterrupt", "sdl", "sdl", SIGINT},
                      Case{"SdlTerminate", "sdl", "sdl", SIGTERM},
                      Case{"SdlHangUp", "sdl", "sdl", SIGHUP},
                      Case{"HeadlessInterrupt", "headless", "sdl", SIGINT},
                      Case{"HeadlessTerminate", "headless", "sdl", SIGTERM},
                      Case{"HeadlessSilentTerminate", "headless", "manual", SIGTERM},
                      Case{"HeadlessHangUp", "headless", "manual", SIGHUP},
                      Case{"ScriptInterrupt", "script", "sdl", SIGINT},
                      Case{"ScriptTerminate", "script", "sdl", SIGTERM},
                      Case{"ScriptHangUp", "script", "sdl", SIGHUP}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// The processes below `parent` (the program starts none but for a message box).
std::vector<pid_t> processesBelow(pid_t parent)
{
    std::vector<pid_t> found;
    std::vector<pid_t> parents{parent};
    for (size_t i = 0; i < parents.size(); ++i) {
        std::error_code ec;
        for (auto it = fs::directory_iterator("/proc", ec); !ec && it != fs::directory_iterator();
             it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            const std::string stat = readFile(it->path().string() + "/stat");
            const size_t close = stat.rfind(')');
            if (close == std::string::npos ||
                std::atoi(stat.c_str() + close + 4) != parents[i]) // ") S PPID"
                continue;
            found.push_back(std::stoi(name));
            parents.push_back(std::stoi(name));
        }
    }
    return found;
}

// Whether the process is there and has not ended (a zombie has).
bool running(pid_t pid)
{
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// Whether the process ends within the bound: a killed process goes, but not at once.
bool ends(pid_t pid)
{
    const auto end = std::chrono::steady_clock::now() + kBound;
    while (running(pid) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !running(pid);
}

// Ends, when a check gives up, the program and its box processes that are still there.
struct EndLeftovers
{
    pid_t child;
    const std::vector<pid_t>& boxes;
    ~EndLeftovers()
    {
        for (const pid_t box : boxes)
            if (running(box))
                kill(box, SIGKILL);
        if (waitpid(child, nullptr, WNOHANG) == 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }
};

TEST_F(SignalledProgram, EndsTheRunInOrderWhileAMessageBoxWaitsForThePlayer)
{
    // A real box needs a real X server: the desktop's box is shown on it, not on SDL's invisible
    // driver.
    testsupport::VirtualDisplay display;
    if (!display.ready())
        GTEST_SKIP() << display.reason();
    if (!fs::exists("/usr/share/fonts/X11/misc/fonts.dir"))
        GTEST_SKIP() << "the X server has no fonts for the box (Debian package xfonts-base)";
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        for (const std::string& name : filesEndingIn(folder.path(), ""))
            if (name.find("registry.sqlite") != std::string::npos)
                fs::remove(name);
        // Not a records file: at the first save it is moved aside, and a box says where.
        folder.write("registry.sqlite", std::string(4096, 'x'));
        const pid_t child = start(Case{"box", "sdl", "manual", signal},
                                  {{"DISPLAY", display.name()}, {"SDL_VIDEODRIVER", "x11"}});
        ASSERT_GT(child, 0);
        std::vector<pid_t> boxes;
        const EndLeftovers leftovers{child, boxes};
        ASSERT_TRUE(waitUntilRunning(child)) << readFile(folder.path() + "/run.log");
        // Enter answers the language and the sound questions; the answers are saved. The key
        // goes to the game's window (the pointer is on it, below where the box appears), never
        // to the box.
        const auto end = std::chrono::steady_clock::now() + kBound;
        while (boxes.empty() && std::chrono::steady_clock::now() < end) {
            ASSERT_TRUE(display.pressEnterAt(640, 800));
            for (int i = 0; i < 20 && boxes.empty(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                boxes = processesBelow(child);
            }
        }
        ASSERT_FALSE(boxes.empty()) << readFile(folder.path() + "/run.log");
        ASSERT_TRUE(running(boxes.front()));

        EXPECT_EQ(signalAndWait(child, signal), 0) << readFile(folder.path() + "/run.log");
        expectClosedInOrder();
        for (const pid_t box : boxes)
            EXPECT_TRUE(ends(box)) << "a box outlived the program";
        const std::string log = readFile(folder.path() + "/run.log");
        EXPECT_NE(log.find("Pallasterhorn: The records file " + registry), std::string::npos)
            << log;
        bool movedAside = false;
        for (const std::string& name : filesEndingIn(folder.path(), ""))
            movedAside |= fs::path(name).filename().string().rfind("registry.sqlite.", 0) == 0;
        EXPECT_TRUE(movedAside);
    }
}

} // namespace
