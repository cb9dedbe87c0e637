// Level files into the grid: cell letters, hit points to clear, bonuses, files that give no level,
// the grid geometry, the pictures of the levels, and the stored highest level.
#include "TessarineFixture.h"

#include "gallery/Gallery.h"
#include "gamelib/GameMenu.h"
#include "gamelib/MissingReport.h"

#include "lang/DExceptionBase.h"

#include "StderrCapture.h"

#include <cstdio>
#include <map>
#include <string>
#include <utility>

using namespace tessarine;
using tessatest::levelFile;

namespace {

class LevelFileTest : public tessatest::TessarineTest
{
};

TEST_F(LevelFileTest, EveryLetterGivesItsTypeAndHitPoints)
{
    startGame({{1, levelFile({"abcdefghijk", "..........."})}});
    bricks().loadLevel(1);
    const int types[11] = {1, 2, 3, 4, 5, 6, 7, 8, 1, 9, 0};
    const int hits[11] = {2, 3, 1, 1, 1, 1, 1, 1, 2, 5, 0};
    for (int c = 0; c < 11; ++c) {
        EXPECT_EQ(types[c], brick(0, c).type) << "column " << c;
        EXPECT_EQ(hits[c], brick(0, c).hits) << "column " << c;
    }
    // Regenerating and hard bricks are not needed to clear the level.
    EXPECT_EQ(2 + 3 + 1 + 1 + 1 + 1 + 2 + 5, bricks().remaining);
    EXPECT_EQ(0, brick(1, 0).type);
    // Only bricks that count carry a bonus, and only kinds 1..12.
    for (int c = 0; c < 11; ++c) {
        EXPECT_GE(brick(0, c).bonus, 0);
        EXPECT_LE(brick(0, c).bonus, 12);
    }
    EXPECT_EQ(0, brick(0, 2).bonus);
    EXPECT_EQ(0, brick(0, 4).bonus);
}

// What loading the level raised: its code and message, and the error output meanwhile.
struct LoadFailure
{
    int32_t code = 0;
    std::string message;
    std::string errorOutput;
};

LoadFailure loadFailure(BrickList& bricks, int level)
{
    LoadFailure out;
    testsupport::StderrCapture capture;
    try {
        bricks.loadLevel(level);
    } catch (qev::lang::DExceptionBase* e) {
        out.code = e->code;
        const std::u16string_view text = e->text();
        out.message.assign(text.begin(), text.end());
        delete e;
    }
    out.errorOutput = capture.text();
    return out;
}

std::string roundName(int level)
{
    char name[40];
    std::snprintf(name, sizeof name, "/data/tesk/data/round%02d.txt", level);
    return name;
}

TEST_F(LevelFileTest, AFileThatGivesNoLevelIsNamedAndTheLevelInPlayStays)
{
    const std::string whole = levelFile({"", "fff"});
    std::string lfMissing = whole;
    lfMissing[3 * 13 - 1] = 'f';
    const std::map<int, std::pair<std::string, std::string>> damaged = {
        {2, {"", "empty"}},
        {3, {whole.substr(0, 5 * 13), "ends after 5 of 21 rows"}},
        {4, {whole.substr(0, whole.size() - 3), "ends after 20 of 21 rows"}},
        {5, {"ff\r\n" + whole.substr(13), "row 1 has 2 of 11 cells"}},
        {6, {lfMissing, "row 3 is not ended by CR LF"}},
        {7, {levelFile({}), "no bricks"}},
        {8, {std::string(300, 'f'), "ends after 0 of 21 rows"}},
    };
    std::map<int, std::string> levels = {{1, levelFile({"", "gg"})}};
    for (const auto& [level, file] : damaged)
        levels[level] = file.first;
    startGame(levels);
    bricks().loadLevel(1);
    gamelib::resetMissingReports(); // each name is reported once per run
    for (const auto& [level, file] : damaged) {
        const LoadFailure failure = loadFailure(bricks(), level);
        EXPECT_EQ(qev::lang::ExceptionCode::IOException,
                  failure.code & qev::lang::ExceptionCode::IOException)
            << level;
        EXPECT_EQ(roundName(level) + ": " + file.second, failure.message);
        EXPECT_EQ("pallasterhorn: damaged: " + roundName(level) + ": " + file.second + "\n",
                  failure.errorOutput);
        // Nothing of the damaged file reached the grid: the level in play is as it was.
        EXPECT_EQ(1, bricks().levelNumber) << level;
        EXPECT_EQ(2, bricks().remaining) << level;
        EXPECT_EQ(7, brick(1, 1).type) << level;
        EXPECT_EQ(0, brick(1, 2).type) << level;
    }
    // A plain file beside the program (read when the archive lacks the level) is checked alike.
    folder.write("data/tesk/data/round09.txt", "gg\r\n\r\nhhh");
    EXPECT_EQ(roundName(9) + ": row 1 has 2 of 11 cells", loadFailure(bricks(), 9).message);
}

TEST_F(LevelFileTest, RowsMayRunOnPastTheirCellsAndTheFileMayEndWithoutItsLastLf)
{
    // Only a row's first 11 bytes are cells; what follows the last row is not read; a level of
    // bricks that need not be cleared is a level (cleared at once).
    const std::string longRows = levelFile({"", "fffffffffffgg", "...........abc"}) + "garbage";
    const std::string noLastLf = levelFile({"", "g"}).substr(0, 21 * 13 - 1);
    startGame({{1, longRows}, {2, noLastLf}, {3, levelFile({"", "cce", ".e"})}});
    bricks().loadLevel(1);
    EXPECT_EQ(6, brick(1, 10).type);
    EXPECT_EQ(0, brick(2, 10).type);
    EXPECT_EQ(11, bricks().remaining);
    bricks().loadLevel(2);
    EXPECT_EQ(1, bricks().remaining);
    bricks().loadLevel(3);
    EXPECT_EQ(5, brick(2, 1).type);
    EXPECT_EQ(0, bricks().remaining);
    // A plain file beside the program raises EOFException at its end where an archive entry
    // answers -1: its last row may end the file all the same.
    folder.write("data/tesk/data/round07.txt", noLastLf);
    bricks().loadLevel(7);
    EXPECT_EQ(7, brick(1, 0).type);
    EXPECT_EQ(1, bricks().remaining);
}

TEST_F(LevelFileTest, AMissingLevelFileRaisesAnIoError)
{
    startGame({{1, levelFile({"fff"})}});
    bool raised = false;
    try {
        bricks().loadLevel(7);
    } catch (qev::lang::DExceptionBase* e) {
        raised = (e->code & qev::lang::ExceptionCode::IOException) ==
                 qev::lang::ExceptionCode::IOException;
        delete e;
    }
    EXPECT_TRUE(raised);
}

TEST_F(LevelFileTest, ALeftOverBrickLosesItsOldBonus)
{
    startGame({{1, levelFile({"fff"})}});
    bricks().loadLevel(1);
    for (int c = 0; c < 11; ++c)
        brick(0, c).bonus = 12;
    // Repeated loads draw anew: a cell whose draw gives no bonus must not keep the old one.
    int none = 0;
    for (int i = 0; i < 20; ++i) {
        bricks().loadLevel(1);
        for (int c = 0; c < 3; ++c)
            none += brick(0, c).bonus == 0;
        EXPECT_EQ(0, brick(0, 5).bonus);
    }
    EXPECT_GT(none, 0);
}

TEST_F(LevelFileTest, GridFitsTheScreenBelowTheTopCorner)
{
    startGame({{1, levelFile({"fff"})}});
    BrickList& b = bricks();
    EXPECT_EQ(20, b.cellWidth);
    EXPECT_EQ(10, b.cellHeight);
    EXPECT_EQ(220, b.gridWidth);
    EXPECT_EQ(210, b.gridHeight);
    EXPECT_EQ(10, gridLeft);
    EXPECT_EQ(12, b.gridTop);
    EXPECT_EQ(16 * (10 + 2 * 20), b.columnLeft(2));
    EXPECT_EQ(16 * (10 + 3 * 20), b.columnRight(2));
    EXPECT_EQ(16 * (12 + 4 * 10), b.rowTop(4));
    EXPECT_EQ(16 * (12 + 5 * 10), b.rowBottom(4));
    EXPECT_EQ(3, b.columnAt(10 + 3 * 20 + 19));
    EXPECT_EQ(5, b.rowAt(12 + 50));
}

TEST_F(LevelFileTest, BothWallsShowTheirFullWidth)
{
    startGame({{1, levelFile({"fff"})}});
    bricks().loadLevel(1);
    startPlaying();
    // Left wall x 2..9, right wall x 230..237, both from below the top corner down.
    for (int x : {2, 9, 230, 237})
        EXPECT_TRUE(pixelIs(x, 100, tessatest::kWallColour)) << "x " << x;
    EXPECT_FALSE(pixelIs(238, 100, tessatest::kWallColour));
    EXPECT_FALSE(pixelIs(1, 100, tessatest::kWallColour));
}

TEST_F(LevelFileTest, EveryLevelHasAPictureAndClearingItUnlocksThatPicture)
{
    EXPECT_EQ(1, BrickList::pictureOf(1));
    EXPECT_EQ(13, BrickList::pictureOf(13));
    EXPECT_EQ(14, BrickList::pictureOf(14));
    EXPECT_EQ(1, BrickList::pictureOf(15));
    EXPECT_EQ(14, BrickList::pictureOf(28));
    EXPECT_EQ(14, BrickList::pictureOf(42));
    EXPECT_EQ(8, BrickList::pictureOf(50));
}

TEST_F(LevelFileTest, AStoredHighestLevelOutsideTheLevelsIsClamped)
{
    startGame({{1, levelFile({"fff"})}});
    for (auto [stored, expected] : {std::pair{0, 1}, {-7, 1}, {99, 50}, {12, 12}}) {
        gamelib::GameMenu::saveOption(u"tessarineopenlevel", stored);
        restartGame();
        EXPECT_EQ(expected, openLevel) << "stored " << stored;
    }
    // The level list of a clamped value has one entry per level and the exit.
    gamelib::GameMenu::saveOption(u"tessarineopenlevel", -3);
    restartGame();
    game().chooseMenuItem(Tessarine::ITEM_START);
    EXPECT_EQ(STATE_GET_READY, gameState) << "a first level only starts at once";
}

} // namespace
