// The records' companions, the log (-wal) and the shared-memory index (-shm), that this run cannot
// write, and failures of writing told by their real cause. File modes do not stop root, so each
// run of the game here is a child process of the ordinary user (OrdinaryUser.h).
#include "OrdinaryUser.h"
#include "RegistryFixture.h"
#include "StderrCapture.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using platform::Registry;
using platform::RegistryFaults;
namespace fs = std::filesystem;

namespace {

class RecordsCompanions : public RegistryFixture
{
  protected:
    RecordsCompanions()
    {
        fs::create_directories(folderPath());
        testsupport::handToOrdinaryUser(folder.path(), folder.path() + "/data");
    }

    // One run of the game in a child process of the ordinary user; the lines `run` reports, or
    // nothing when that user cannot be taken here.
    std::optional<std::vector<std::string>> asPlayer(const std::function<void()>& run)
    {
        Registry::closeDatabase();
        int reply[2];
        if (pipe(reply) != 0)
            return std::nullopt;
        const pid_t child = fork();
        if (child == 0) {
            close(reply[0]);
            std::string text = "no ordinary user";
            if (testsupport::becomeOrdinaryUser()) {
                m_report.clear();
                run();
                Registry::closeDatabase();
                text.clear();
                for (const std::string& line : m_report)
                    text += line + "\n";
            }
            (void)!write(reply[1], text.data(), text.size());
            _exit(0);
        }
        close(reply[1]);
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = read(reply[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<size_t>(n));
        close(reply[0]);
        waitpid(child, nullptr, 0);
        if (text == "no ordinary user")
            return std::nullopt;
        std::vector<std::string> lines;
        for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
             start = end + 1)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }
    void report(const std::string& line) { m_report.push_back(line); }

    // The highscore as the next run finds it.
    static std::string nextRunsEntry()
    {
        Registry::closeDatabase();
        return storedEntry();
    }
    // A save of a new entry in the open records: its result.
    LONG save(const std::string& entry)
    {
        HKEY key = nullptr;
        LONG r = RegOpenKeyExW(HKEY_CURRENT_USER, kStore, 0, 0, &key);
        if (r == ERROR_SUCCESS)
            r = set(key, u"1", entry);
        RegCloseKey(key);
        return r;
    }
    // Records whose last save only the log holds, as after a run that was killed; with the mode
    // a write-protected file gives its companions.
    void recordsWithALog(const std::string& saved, const std::string& logged)
    {
        writeRecords(saved);
        sqlite3* other = nullptr;
        sqlite3_open(dbPath().c_str(), &other);
        sqlite3_db_config(other, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        const std::string update = "UPDATE vals SET data=CAST('" + logged + "' AS BLOB)";
        sqlite3_exec(other, update.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(other);
        chmod((dbPath() + "-wal").c_str(), 0444);
        chmod((dbPath() + "-shm").c_str(), 0444);
    }
    // A run that reads the highscore and saves "CAT 1", then the next run's look at it.
    void readSaveAndReadAgain()
    {
        report(nextRunsEntry());
        report("save " + std::to_string(save("CAT 1")));
        report(nextRunsEntry());
        reportBoxes();
    }
    // The boxes shown, one line each.
    void reportBoxes()
    {
        for (const std::string& box : boxes())
            report("box: " + box);
    }

    std::vector<std::string> m_report;
};

#define RUN_AS_PLAYER(lines, body)                                                                 \
    const auto lines = asPlayer(body);                                                             \
    if (!lines)                                                                                    \
        GTEST_SKIP() << "no ordinary user to run as here";

// The player's own companions with the protected mode: the log's save is kept, and the next saves
// go through without a word.
TEST_F(RecordsCompanions, WriteProtectedCompanionsOfThePlayersAreMendedAndTheLogKept)
{
    RUN_AS_PLAYER(lines, [&] {
        recordsWithALog("ALF 1200", "BOB 9000");
        readSaveAndReadAgain();
    });
    EXPECT_EQ((std::vector<std::string>{"BOB 9000", "save 0", "CAT 1"}), *lines);
}

// A run on the write-protected file is told once; the file made writable again, the next run
// saves, whatever the protected run made beside it.
TEST_F(RecordsCompanions, ARunOnAWriteProtectedFileLeavesNothingThatStopsLaterSaves)
{
    RUN_AS_PLAYER(lines, [&] {
        writeRecords();
        chmod(dbPath().c_str(), 0444);
        report(nextRunsEntry());
        report("save " + std::to_string(save("BOB 1")));
        Registry::closeDatabase();
        chmod(dbPath().c_str(), 0644);
        report(nextRunsEntry());
        report("save " + std::to_string(save("CAT 2")));
        report(nextRunsEntry());
        reportBoxes();
    });
    ASSERT_EQ(6u, lines->size());
    EXPECT_EQ((std::vector<std::string>{"ALF 1200", "save 5", "ALF 1200", "save 0", "CAT 2"}),
              std::vector<std::string>(lines->begin(), lines->begin() + 5));
    EXPECT_NE(std::string::npos, (*lines)[5].find("can be read but not written")) << (*lines)[5];
}

// Companions of another user: replaced when no connection holds the file, the log's content
// copied; left as they are while one does, the records then read with the notice.
TEST_F(RecordsCompanions, CompanionsOfAnotherUserAreReplacedOnlyWhenNoConnectionHoldsThem)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can make files of another user";
    RUN_AS_PLAYER(made, [&] { recordsWithALog("ALF 1200", "BOB 9000"); });
    const auto toRoot = [&] {
        for (const char* suffix : {"-wal", "-shm"}) {
            const std::string file = dbPath() + suffix;
            ASSERT_EQ(0, chown(file.c_str(), 0, 0));
            ASSERT_EQ(0, chmod(file.c_str(), 0644));
        }
    };
    toRoot();
    {
        // Another program reading the records all the while.
        sqlite3* other = nullptr;
        ASSERT_EQ(SQLITE_OK, sqlite3_open(dbPath().c_str(), &other));
        ASSERT_EQ(SQLITE_OK, sqlite3_exec(other, "SELECT * FROM vals", nullptr, nullptr, nullptr));
        toRoot(); // SQLite opening them as root gave them to the file's owner
        RUN_AS_PLAYER(held, [&] {
            report(nextRunsEntry());
            report("save " + std::to_string(save("CAT 1")));
            reportBoxes();
        });
        sqlite3_db_config(other, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); // the log stays
        sqlite3_close(other);
        ASSERT_EQ(3u, held->size()) << ::testing::PrintToString(*held);
        EXPECT_EQ("BOB 9000", (*held)[0]);
        EXPECT_EQ("save 5", (*held)[1]);
        EXPECT_NE(std::string::npos, (*held)[2].find("may not be written")) << (*held)[2];
        EXPECT_NE(std::string::npos, (*held)[2].find("nothing is saved in this run")) << (*held)[2];
    }
    toRoot();
    RUN_AS_PLAYER(alone, [&] { readSaveAndReadAgain(); });
    EXPECT_EQ((std::vector<std::string>{"BOB 9000", "save 0", "CAT 1"}), *alone);
}

// A write refused on records open for writing (as SQLite refuses one through a write-protected
// log) never reached the file: the player is told.
TEST_F(RecordsCompanions, AWriteRefusedOnRecordsOpenForWritingIsTold)
{
    HKEY key = create(kStore);
    ASSERT_NE(nullptr, key);
    ASSERT_EQ(ERROR_SUCCESS, set(key, u"1", "ALF 1200"));
    RegistryFaults::failNthStatement(1, SQLITE_READONLY);
    EXPECT_EQ(ERROR_ACCESS_DENIED, set(key, u"1", "BOB 9000"));
    RegCloseKey(key);
    std::vector<std::string> told = boxes();
    ASSERT_EQ(1u, told.size());
    EXPECT_NE(std::string::npos, told[0].find("could not be written")) << told[0];
    EXPECT_NE(std::string::npos, told[0].find("write-protected")) << told[0];
}

// A disk that fails writes with an I/O error is not called full; and once saves of the run went
// through, the notice does not claim that nothing is saved.
TEST_F(RecordsCompanions, AnIoErrorIsToldAsOneAndAfterSavesOnlyLaterChangesAreLost)
{
    writeRecords();

    // From the start of a run: the records are read, nothing is saved.
    RegistryFaults::failWritesFrom(1);
    testsupport::StderrCapture stderrText;
    EXPECT_EQ("ALF 1200", nextRunsEntry());
    EXPECT_NE(ERROR_SUCCESS, save("BOB 1"));
    std::vector<std::string> told = boxes();
    ASSERT_EQ(1u, told.size());
    EXPECT_NE(std::string::npos, told[0].find("an I/O error")) << told[0];
    EXPECT_EQ(std::string::npos, told[0].find("disk is full")) << told[0];
    EXPECT_NE(std::string::npos, told[0].find("nothing is saved in this run")) << told[0];
    RegistryFaults::clearFaults();
    Registry::closeDatabase();

    // In the middle of a run: what was saved stays, and the notice says so.
    profile().registryPath = folderPath() + "/second.sqlite";
    RegistryFaults::limitDiskRoom(int64_t{1} << 30); // opened through the fault layer
    HKEY key = create(kStore);
    ASSERT_EQ(ERROR_SUCCESS, set(key, u"1", "CAT 2"));
    RegistryFaults::failWritesFrom(1);
    EXPECT_NE(ERROR_SUCCESS, set(key, u"1", "DOG 3"));
    RegCloseKey(key);
    stderrText.text();
    told = boxes();
    ASSERT_EQ(2u, told.size());
    EXPECT_NE(std::string::npos, told[1].find("an I/O error")) << told[1];
    EXPECT_EQ(std::string::npos, told[1].find("disk is full")) << told[1];
    EXPECT_EQ(std::string::npos, told[1].find("nothing is saved")) << told[1];
    EXPECT_NE(std::string::npos, told[1].find("later changes are not saved")) << told[1];
    RegistryFaults::clearFaults();
    EXPECT_EQ("CAT 2", nextRunsEntry());
}

} // namespace
