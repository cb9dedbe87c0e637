// The real program with uselog.txt in its folder and something other than a log file of its own in
// a log's place: a pipe, or a second name of another file. The run starts and ends as usual and
// says in one line which log it leaves out; the pipe is not waited on and the other file keeps
// its contents.
#include "ScriptedRun.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Generous: the machine may be loaded and the program built with sanitizers.
constexpr auto kBound = std::chrono::seconds(60);

class ProgramLogs : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        data = folder.path() + "/game";
        ASSERT_EQ(mkdir(data.c_str(), 0700), 0);
        const std::string built = std::string(PH_PROGRAM_FOLDER) + "/game.dat";
        ASSERT_EQ(symlink(built.c_str(), (data + "/game.dat").c_str()), 0);
    }

    // A short scripted run in the program folder `data`; its status, or -1 when it did not end
    // by itself within the bound (it is then ended).
    int run()
    {
        const std::string script = folder.write("script.txt", "50 press 13\n80 press 13\n90 end\n");
        const pid_t child =
            testsupport::startProgram(PH_PROGRAM,
                                      {{"HOME", folder.path()},
                                       {"XDG_DATA_HOME", folder.path()},
                                       {"PH_DATA_DIR", data},
                                       {"PH_REGISTRY", folder.path() + "/registry.sqlite"},
                                       {"PH_WINDOW_BACKEND", "script"},
                                       {"PH_SCRIPT", script},
                                       {"PH_FRAMES", folder.path() + "/frames"}},
                                      folder.path() + "/run.log");
        if (child <= 0)
            return -1;
        const auto end = std::chrono::steady_clock::now() + kBound;
        int status = 0;
        while (std::chrono::steady_clock::now() < end) {
            if (waitpid(child, &status, WNOHANG) == child) {
                log = folder.read("run.log");
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        log = folder.read("run.log");
        return -1;
    }

    // How many times `text` is in the run's output.
    size_t count(const std::string& text) const
    {
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    }

    void makePipe(const std::string& name)
    {
        ASSERT_EQ(mkfifo((data + "/" + name).c_str(), 0600), 0);
    }

    testsupport::TempFolder folder;
    std::string data, log;
};

TEST_F(ProgramLogs, APipeOrASecondNameInALogsPlaceIsLeftOutInOneLine)
{
    folder.write("game/uselog.txt", "");
    makePipe("derror.txt");
    const std::string kept = folder.write("elsewhere/notes.txt", "the player's notes");
    ASSERT_EQ(link(kept.c_str(), (data + "/doutput.txt").c_str()), 0);

    EXPECT_EQ(run(), 0) << log;
    EXPECT_EQ(count("pallasterhorn: log file is not a regular file: " + data + "/derror.txt\n"), 1u)
        << log;
    EXPECT_EQ(count("pallasterhorn: log file has other names (hard links) and is left as it is: " +
                    data + "/doutput.txt\n"),
              1u)
        << log;
    EXPECT_EQ(folder.read("elsewhere/notes.txt"), "the player's notes");
    struct stat st;
    ASSERT_EQ(stat((data + "/derror.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    // Each log on its own: with the pipe gone, the error log is written again.
    ASSERT_EQ(unlink((data + "/derror.txt").c_str()), 0);
    EXPECT_EQ(run(), 0) << log;
    EXPECT_EQ(count("derror.txt"), 0u) << log;
    EXPECT_EQ(stat((data + "/derror.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(folder.read("elsewhere/notes.txt"), "the player's notes");
}

TEST_F(ProgramLogs, APipeAsTheLogSwitchIsNotWaitedOnAndWritesNoLog)
{
    makePipe("uselog.txt");
    EXPECT_EQ(run(), 0) << log;
    EXPECT_EQ(count("pallasterhorn: log switch is not a regular file: " + data + "/uselog.txt\n"),
              1u)
        << log;
    EXPECT_NE(access((data + "/doutput.txt").c_str(), F_OK), 0);
    EXPECT_NE(access((data + "/derror.txt").c_str(), F_OK), 0);
}

} // namespace
