// The real program on records a player write-protected and then made writable again, as the
// player's own user (file modes do not stop root): the protected run is told that nothing is
// saved, and every later run saves again, whatever the protected run left beside the file.
#include "OrdinaryUser.h"
#include "ScriptedRun.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

using testsupport::readFile;
using testsupport::runScript;
namespace fs = std::filesystem;

namespace {

// The language, then the sound question: "no" (sound level 0) or, one row down, "yes" (1); the
// records after the answer is saved. A look shows what the file holds at the start.
constexpr const char* kAnswerNo = "20 press 13\n80 press 13\n100 records after\n101 end\n";
constexpr const char* kAnswerYes =
    "20 press 13\n60 press 40\n80 press 13\n100 records after\n101 end\n";
constexpr const char* kLook = "10 records after\n11 end\n";

class ProtectedRecords : public ::testing::Test
{
  protected:
    ProtectedRecords()
    {
        fs::create_directories(home + "/run");
        ::chmod((home + "/run").c_str(), 0700);
        testsupport::handToOrdinaryUser(folder.path(), home);
    }

    // One run of the program as the player, on the script's text.
    testsupport::ScriptedRun play(const std::string& text)
    {
        const std::string script = folder.write("play.txt", text);
        ::chmod(script.c_str(), 0644);
        return runScript(PH_PROGRAM, script, home + "/out",
                         {{"PH_REGISTRY", records},
                          {"HOME", home},
                          {"XDG_DATA_HOME", home},
                          {"XDG_RUNTIME_DIR", home + "/run"}},
                         true);
    }
    // The sound level saved for the space-rock game, as the last run's records showed it.
    std::string shownLevel() const
    {
        const std::string shown = readFile(home + "/out/after.txt");
        const size_t at = shown.find("op_mirrowfensfx_level 1 ");
        return at == std::string::npos ? "none" : shown.substr(at + 24, 8);
    }

    testsupport::TempFolder folder;
    const std::string home = folder.path() + "/player";
    const std::string records = home + "/registry.sqlite";
};

#define PLAY_OR_SKIP(run, text)                                                                    \
    const testsupport::ScriptedRun run = play(text);                                               \
    if (run.status == testsupport::kNoOrdinaryUser)                                                \
        GTEST_SKIP() << "no ordinary user to run as here";

TEST_F(ProtectedRecords, SavingWorksAgainOnceTheFileIsWritableAgain)
{
    PLAY_OR_SKIP(first, kAnswerNo);
    ASSERT_EQ(0, first.status) << first.log;
    ASSERT_EQ("00000000", shownLevel());

    ASSERT_EQ(0, ::chmod(records.c_str(), 0444));
    const testsupport::ScriptedRun protectedRun = play(kAnswerYes);
    EXPECT_EQ(5, protectedRun.status) << protectedRun.log; // the notice was shown
    EXPECT_NE(protectedRun.log.find("can be read but not written"), std::string::npos)
        << protectedRun.log;
    EXPECT_NE(protectedRun.log.find("nothing is saved in this run"), std::string::npos)
        << protectedRun.log;
    EXPECT_EQ("00000000", shownLevel());

    // Writable again: the answer is saved, without a notice, and the next run finds it.
    ASSERT_EQ(0, ::chmod(records.c_str(), 0644));
    const testsupport::ScriptedRun again = play(kAnswerYes);
    EXPECT_EQ(0, again.status) << again.log;
    EXPECT_EQ("00000001", shownLevel());
    const testsupport::ScriptedRun look = play(kLook);
    EXPECT_EQ(0, look.status) << look.log;
    EXPECT_EQ("00000001", shownLevel());
}

// An empty shared-memory file with the protected mode beside a writable file, as a protected run
// of an earlier version left it.
TEST_F(ProtectedRecords, AWriteProtectedSharedMemoryFileIsNoObstacle)
{
    PLAY_OR_SKIP(first, kAnswerNo);
    ASSERT_EQ(0, first.status) << first.log;
    const std::string shm = folder.write("player/registry.sqlite-shm", "");
    testsupport::handToOrdinaryUser(folder.path(), shm);
    ASSERT_EQ(0, ::chmod(shm.c_str(), 0444));

    const testsupport::ScriptedRun run = play(kAnswerYes);
    EXPECT_EQ(0, run.status) << run.log;
    EXPECT_EQ("00000001", shownLevel());
    const testsupport::ScriptedRun look = play(kLook);
    EXPECT_EQ("00000001", shownLevel()) << look.log;
}

} // namespace
