// The brick-breaker on game data whose round files are damaged or missing: the real program names
// the file, shows "The screen cannot start!", goes back to the main menu and keeps the records as
// they were (no picture unlocked, no round opened by a round it could not play).
#include "DamagedDataFixture.h"

#include <fstream>
#include <random>
#include <string>

namespace {

using hosttest::kToMainMenu;

constexpr const char* kRoundOne = "data/tesk/data/round01.txt";
constexpr const char* kRoundSeven = "data/tesk/data/round07.txt";

// Into the brick-breaker (the main menu's first entry), the records once its menu is up, then
// "start".
const std::string kToStart = kToMainMenu + "201 press 13\n320 records before\n321 press 13\n";
// The hidden level select during play of round 1: hash, star, hash, 0, 7.
const std::string kJumpToSeven =
    "400 press 195\n402 press 194\n404 press 195\n406 press 48\n408 press 55\n";
// Once the main menu is up again, a key moves its selection; then the records.
const std::string kBackOnTheMenu =
    "480 dump back\n481 press 39\n520 dump moved\n521 records after\n522 end\n";

class DamagedRound : public hosttest::DamagedDataRun
{
  protected:
    // The run ended with the box only, on a main menu that answers, with the records as they
    // were when the game's menu was up.
    void expectBackOnTheMenuWithRecordsKept(const std::string& run, int status)
    {
        EXPECT_EQ(status, 5) << run << ": a box, and otherwise a normal end\n" << log;
        ASSERT_FALSE(dump(run, "back").empty()) << run << "\n" << log;
        EXPECT_NE(dump(run, "back"), dump(run, "moved")) << run << ": the menu is stuck";
        const std::string after = records(run, "after");
        ASSERT_FALSE(records(run, "before").empty()) << run;
        EXPECT_EQ(records(run, "before"), after) << run;
        EXPECT_EQ(after.find("op_openimgs"), std::string::npos) << run << ": a picture unlocked";
        EXPECT_EQ(after.find("op_tessarineopenlevel"), std::string::npos)
            << run << ": a round opened";
    }
};

TEST_F(DamagedRound, ARoundThatGivesNoLevelIsNamedAndNeitherPlayedNorCounted)
{
    std::mt19937 random(39);
    std::string noise(3000, '\0');
    for (char& c : noise)
        c = static_cast<char>(random() & 0xFF);
    struct Case
    {
        std::string run;
        std::string bytes;
        // What the damaged line and the box say after the file's name.
        std::string why;
    };
    const Case cases[] = {{"empty", "", "empty"}, {"noise", noise, ""}};
    for (const Case& c : cases) {
        damage(kRoundOne, &c.bytes);
        // A level cleared at once would wait for a key, and then count.
        const int status = play(c.run, kToStart + "440 press 81\n" + kBackOnTheMenu);
        const std::string named = std::string("/") + kRoundOne + ": " + c.why;
        EXPECT_TRUE(logHas("pallasterhorn: damaged: " + named)) << c.run << "\n" << log;
        EXPECT_TRUE(logHas("Error!: The screen cannot start!\nIOException\r\n" + named))
            << c.run << "\n"
            << log;
        expectBackOnTheMenuWithRecordsKept(c.run, status);
    }
}

TEST_F(DamagedRound, ARoundTheDataLacksIsNeitherOpenedByTheLevelSelectNorPlayedFromTheList)
{
    // On whole data the level select opens round 7 for good.
    ASSERT_EQ(play("opened", kToStart + kJumpToSeven + "460 records after\n461 end\n"), 0) << log;
    ASSERT_NE(records("opened", "after").find("op_tessarineopenlevel 1 00000007"),
              std::string::npos)
        << records("opened", "after");

    damage(kRoundSeven);
    const std::string named = std::string("/") + kRoundSeven;
    const std::string box = "Error!: The screen cannot start!\nIOException\r\ncannot open " + named;
    int status = play("jump", kToStart + kJumpToSeven + kBackOnTheMenu);
    EXPECT_TRUE(logHas("pallasterhorn: not found: resource " + named + "\n")) << log;
    EXPECT_TRUE(logHas(box)) << log;
    expectBackOnTheMenuWithRecordsKept("jump", status);

    // Records that hold round 7 as opened: "start" lists it first, and choosing it goes back to
    // the main menu the same way.
    {
        std::ifstream from(folder.path() + "/opened.sqlite", std::ios::binary);
        std::ofstream(folder.path() + "/list.sqlite", std::ios::binary) << from.rdbuf();
    }
    status = play("list", kToStart + "360 press 13\n" + kBackOnTheMenu);
    EXPECT_TRUE(logHas(box)) << log;
    EXPECT_EQ(status, 5) << log;
    EXPECT_NE(dump("list", "back"), dump("list", "moved")) << "the menu is stuck";
    EXPECT_EQ(records("list", "before"), records("list", "after"));
}

} // namespace
