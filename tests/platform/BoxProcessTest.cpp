// The process a desktop message box is shown from, with shell commands in the box's place: the
// program waits for it, and a stop request ends it, and whatever it started, at once.
#include "StopSignalScope.h"
#include "TempFolder.h"

#include "platform/window/BoxProcess.h"
#include "platform/window/StopSignals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

using platform::BoxEnd;
using platform::runBoxProcess;

namespace {

std::vector<std::string> shell(const std::string& script)
{
    return {"/bin/sh", "-c", script};
}

bool never()
{
    return false;
}

// Whether the process is still there to be seen (a zombie has ended).
bool running(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// Whether the process ends within a generous bound: a killed process goes, but not at once.
bool ends(pid_t pid)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (running(pid) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !running(pid);
}

TEST(BoxProcess, TellsHowTheBoxEnded)
{
    EXPECT_EQ(runBoxProcess(shell("exit 0"), never), BoxEnd::Closed);
    EXPECT_EQ(runBoxProcess(shell("exit 1"), never), BoxEnd::Failed);
    EXPECT_EQ(runBoxProcess(shell("kill -KILL $$"), never), BoxEnd::Failed);
    EXPECT_EQ(runBoxProcess({"/nonexistent/box-program"}, never), BoxEnd::NotStarted);
    EXPECT_EQ(runBoxProcess({}, never), BoxEnd::NotStarted);
}

TEST(BoxProcess, NoBoxIsShownOnceTheProgramIsStopping)
{
    testsupport::TempFolder folder;
    const std::string shown = folder.path() + "/shown";
    EXPECT_EQ(runBoxProcess(shell("touch '" + shown + "'"), [] { return true; }), BoxEnd::Stopped);
    EXPECT_NE(access(shown.c_str(), F_OK), 0);
    // Nor in-process, where no process could show it.
    EXPECT_EQ(runBoxProcess({}, [] { return true; }), BoxEnd::Stopped);
}

TEST(BoxProcess, AStopSignalWhileTheBoxWaitsEndsItAndWhatItStarted)
{
    testsupport::StopSignalScope signals;
    testsupport::TempFolder folder;
    const unsigned before = platform::stopRequests();
    // The box's stand-in starts a helper of its own (as SDL's box does), then the program gets
    // its SIGTERM while both wait for ever.
    const std::string helper = folder.path() + "/helper";
    const std::string script = "sleep 100000 & echo $! > '" + helper + "'; kill -TERM " +
                               std::to_string(getpid()) + "; while :; do sleep 100000; done";
    EXPECT_EQ(runBoxProcess(shell(script), [&] { return platform::stopRequests() != before; }),
              BoxEnd::Stopped);
    EXPECT_EQ(platform::stopRequests(), before + 1);
    const std::string pid = folder.read("helper");
    ASSERT_FALSE(pid.empty());
    EXPECT_TRUE(ends(std::stoi(pid)));
}

} // namespace
