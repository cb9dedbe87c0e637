// The game's flow through GameLib: starting, the get-ready wait, losing lives, game over,
// clearing levels with the picture and the highest level kept, pause and continue, and the
// hidden level select.
#include "TessarineFixture.h"

#include "../profile/MediaTestSupport.h"
#include "gallery/Gallery.h"
#include "gamelib/GameMenu.h"
#include "gamelib/GameStatics.h"
#include "gamelib/MainMenu.h"
#include "gamelib/ScreenCanvas.h"
#include "gamelib/SoundBank.h"
#include "tessarine/Enemy.h"

#include "platform/testing/HeadlessBackend.h"
#include "platform/window/WindowSystem.h"
#include "util/DRandom.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace tessarine;
using tessatest::levelFile;

namespace {

// One 'f' brick at row 5, column 5; the tests read its type as 6 while it stands.
const std::string kOneBrick = levelFile({"", "", "", "", "", ".....f....."});

class FlowTest : public tessatest::TessarineTest
{
  protected:
    // Sends ball 0 out below the paddle.
    void dropBall()
    {
        Ball& b = ball(0);
        // A released ball with dx 0 and dy 16 at y 330 falls out below the paddle on the next
        // step.
        b.released = 1;
        b.dx = 0;
        b.dy = 16;
        b.setPosition(20, 330);
    }
    // Destroys the level's only brick with the ball and lets play see it.
    void clearLevel()
    {
        Ball& b = ball(0);
        // Kind 1 destroys an 'f' brick in one hit, so the level's last brick falls.
        b.setKind(1);
        brick(5, 5).hit(&b);
        step();
        ASSERT_EQ(STATE_LEVEL_CLEARED, gameState);
    }
    void pressAnyKeyAfterWait()
    {
        // Lets 21 steps pass before setting anyKey, as a key press that the next step reads.
        steps(21);
        gamelib::anyKey = 1;
        step();
    }
};

TEST_F(FlowTest, StartPlaysLevelOneAfterTheGetReadyWaitWithTheBallOnThePaddle)
{
    startGame({{1, kOneBrick}});
    EXPECT_EQ(STATE_MENU, gameState);
    game().chooseMenuItem(Tessarine::ITEM_START);
    EXPECT_EQ(STATE_GET_READY, gameState);
    EXPECT_EQ(1, game().level);
    EXPECT_EQ(5, game().lives);
    // 60 steps still wait; the 61st starts play.
    steps(60);
    EXPECT_EQ(STATE_GET_READY, gameState) << "1.5 s have not passed yet";
    step();
    EXPECT_EQ(STATE_PLAYING, gameState);
    step();
    Ball& b = ball(0);
    EXPECT_TRUE(b.active);
    EXPECT_FALSE(b.released);
    // A ball waiting on the paddle sits one radius to the right of the paddle's x.
    EXPECT_EQ(paddle().x + b.radius, b.x);
    // The brick, the paddle and the ball are on the screen.
    EXPECT_TRUE(pixelIs(cellX(5), cellY(5), tessatest::kPlain6));
    EXPECT_TRUE(pixelIs(paddle().x, paddle().y + 2, tessatest::kPaddleColour));
    EXPECT_TRUE(pixelIs(b.x, b.y, tessatest::kBallColour));
    // Fire launches it upward.
    launch();
    // Three steps after fire the ball is off the paddle and more than 4 pixels above it.
    steps(3);
    EXPECT_TRUE(b.released);
    EXPECT_LT(b.y, paddle().y - 4);
}

TEST_F(FlowTest, ALostBallCostsALifeAndTheNextBallWaitsOnThePaddle)
{
    startGame({{1, kOneBrick}});
    startPlaying();
    launch();
    dropBall();
    // The step that loses the ball takes one of the five lives and returns to the get-ready wait.
    step();
    EXPECT_EQ(4, game().lives);
    EXPECT_EQ(STATE_GET_READY, gameState);
    // 61 steps, as at the start, bring play back with a fresh ball.
    steps(61);
    EXPECT_EQ(STATE_PLAYING, gameState);
    EXPECT_TRUE(ball(0).active);
    EXPECT_FALSE(ball(0).released);
    EXPECT_EQ(6, brick(5, 5).type) << "the level goes on";
}

TEST_F(FlowTest, TheLastLifeLostShowsGameOverThenTheMenu)
{
    startGame({{1, kOneBrick}});
    startPlaying();
    // With one life left, the lost ball is the last.
    game().lives = 1;
    launch();
    dropBall();
    step();
    EXPECT_EQ(0, game().lives);
    EXPECT_EQ(STATE_GET_READY, gameState);
    // After the same 61-step wait the game ends: lives and score reset and no game stays paused.
    steps(61);
    EXPECT_EQ(STATE_MENU, gameState);
    EXPECT_EQ(5, game().lives);
    EXPECT_EQ(0, game().score());
    EXPECT_FALSE(gameInProgress);
}

TEST_F(FlowTest, AClearedLevelUnlocksItsPictureAndOpensTheNextLevelForGood)
{
    gallery::Gallery::forgetMask();
    startGame({{1, kOneBrick}, {2, levelFile({"", "ggg"})}});
    startPlaying();
    clearLevel();
    // The one brick is worth one point.
    EXPECT_EQ(1, game().score());
    steps(5);
    EXPECT_EQ(STATE_LEVEL_CLEARED, gameState) << "waits for a key";
    pressAnyKeyAfterWait();
    EXPECT_EQ(STATE_GET_READY, gameState);
    EXPECT_EQ(2, game().level);
    // openLevel follows the highest level reached.
    EXPECT_EQ(2, openLevel);
    EXPECT_EQ(7, brick(1, 0).type);
    EXPECT_TRUE(gallery::Gallery::isUnlocked(0));
    EXPECT_FALSE(gallery::Gallery::isUnlocked(1));
    // A new game screen reads the stored level and lists both levels, highest first.
    gallery::Gallery::forgetMask();
    restartGame();
    EXPECT_EQ(2, openLevel);
    EXPECT_TRUE(gallery::Gallery::isUnlocked(0));
    game().chooseMenuItem(Tessarine::ITEM_START);
    EXPECT_EQ(STATE_LEVEL_CHOICE, gameState);
    // Two levels plus EXIT make three lines.
    ASSERT_EQ(3, gameMenu->lines->length);
    EXPECT_EQ("LEVEL 2", gamelibtest::ascii(gameMenu->lines[0]));
    EXPECT_EQ("LEVEL 1", gamelibtest::ascii(gameMenu->lines[1]));
    EXPECT_EQ("EXIT", gamelibtest::ascii(gameMenu->lines[2]));
    // Item 1 is LEVEL 1, since the list runs highest first.
    game().chooseLevelItem(1);
    EXPECT_EQ(1, game().level);
    EXPECT_EQ(STATE_GET_READY, gameState);
}

TEST_F(FlowTest, ClearingLevelFourteenUnlocksPictureThirteen)
{
    gallery::Gallery::forgetMask();
    // Pictures count from 0 and level n unlocks picture n - 1: level 1 gave picture 0, level 14
    // gives 13.
    startGame({{1, kOneBrick}, {14, kOneBrick}, {15, kOneBrick}});
    startPlaying();
    // Sets the level and loads its bricks directly, skipping the levels between.
    game().level = 14;
    bricks().loadLevel(14);
    clearLevel();
    pressAnyKeyAfterWait();
    EXPECT_EQ(15, game().level);
    EXPECT_TRUE(gallery::Gallery::isUnlocked(13));
}

TEST_F(FlowTest, ABombStillCountingWhenTheLastBrickFallsDoesNotHoldTheClearedScreen)
{
    // Destroying the detonator lights the bomb: the level's points are gone while the bomb's
    // countdown stands still on the cleared screen.
    startGame({{1, levelFile({"", "", "", ".....h.....", "", ".....d....."})}, {2, kOneBrick}});
    startPlaying();
    Ball& b = ball(0);
    b.setKind(1);
    // The detonator at (5, 5) falls and lights the bomb at (3, 5).
    brick(5, 5).hit(&b);
    EXPECT_EQ(Brick::TYPE_BOMB_COUNTDOWN, brick(3, 5).type);
    // The next step clears the screen while the bomb is still counting.
    step();
    ASSERT_EQ(STATE_LEVEL_CLEARED, gameState);
    pressAnyKeyAfterWait();
    EXPECT_EQ(STATE_GET_READY, gameState);
    EXPECT_EQ(2, game().level);
}

TEST_F(FlowTest, AClearedScreenWithBricksStillStandingGoesBackToPlay)
{
    startGame({{1, kOneBrick}});
    startPlaying();
    // remaining is zeroed by hand while the brick stands, so the step sees a cleared screen.
    bricks().remaining = 0;
    step();
    ASSERT_EQ(STATE_LEVEL_CLEARED, gameState);
    pressAnyKeyAfterWait();
    EXPECT_EQ(STATE_PLAYING, gameState);
    // After the key the standing brick counts again: remaining 1, and the level stays 1.
    EXPECT_EQ(1, bricks().remaining);
    EXPECT_EQ(1, game().level);
}

TEST_F(FlowTest, TheLastLevelClearedEndsTheGameAfterThreeSeconds)
{
    startGame({{1, kOneBrick}, {50, kOneBrick}});
    startPlaying();
    // Clearing level 50 leads to the all-done state instead of a next level.
    game().level = 50;
    bricks().loadLevel(50);
    clearLevel();
    pressAnyKeyAfterWait();
    EXPECT_EQ(STATE_ALL_DONE, gameState);
    // 120 steps keep the all-done screen and the 121st opens the menu, twice the 60 and 61 of the
    // 1.5 s get-ready wait.
    steps(120);
    EXPECT_EQ(STATE_ALL_DONE, gameState);
    step();
    EXPECT_EQ(STATE_MENU, gameState);
}

TEST_F(FlowTest, ATapOnThePauseIconPausesAndContinueResumes)
{
    startGame({{1, kOneBrick}});
    startPlaying();
    launch();
    steps(4);
    // The ball's height after four steps of flight, to compare after the pause.
    const int y = ball(0).y;
    game().setScore(7);
    // A tap at (235, 5), the pause icon, opens the menu with the game kept.
    tap(235, 5);
    EXPECT_EQ(STATE_MENU, gameState);
    // gameInProgress marks the paused game while the menu shows; Continue clears it again.
    EXPECT_TRUE(gameInProgress);
    steps(5);
    EXPECT_EQ(y, ball(0).y) << "nothing moves while paused";
    game().chooseMenuItem(Tessarine::ITEM_CONTINUE);
    EXPECT_EQ(STATE_PLAYING, gameState);
    EXPECT_FALSE(gameInProgress);
    // One step after Continue the ball has risen further, and score and level are kept.
    step();
    EXPECT_LT(ball(0).y, y);
    EXPECT_EQ(7, game().score());
    EXPECT_EQ(1, game().level);
}

TEST_F(FlowTest, ContinueWithoutAPausedGameStartsAtTheHighestLevel)
{
    // Stores 3 as the opened level before the game starts, so Continue with no paused game starts
    // there.
    gamelib::GameMenu::saveOption(u"tessarineopenlevel", 3);
    startGame({{1, kOneBrick}, {3, levelFile({"", "fff"})}});
    game().chooseMenuItem(Tessarine::ITEM_CONTINUE);
    EXPECT_EQ(STATE_GET_READY, gameState);
    EXPECT_EQ(3, game().level);
    // Level 3's 'fff' row is row 1, so (1, 2) is one of its bricks.
    EXPECT_EQ(6, brick(1, 2).type);
}

TEST_F(FlowTest, TheMenuMovesWithKeysAndTheEffectsLevelCycles)
{
    startGame({{1, kOneBrick}});
    steps(9);
    // Key '8' moves the selection from item 0 to 1, '2' moves it back to 0, and '5' fires on the
    // selected item.
    press('8');
    EXPECT_EQ(1, gameMenu->selected);
    const int32_t before = gamelib::getSfxLevel();
    for (int i = 0; i < 4; ++i) {
        game().chooseMenuItem(Tessarine::ITEM_SFX);
        // The effects level cycles through 0..3 and is stored each time: from 2 it goes 3, 0, 1,
        // 2.
        EXPECT_EQ((before + i + 1) % 4, gamelib::getSfxLevel());
        EXPECT_EQ((before + i + 1) % 4, gamelib::GameMenu::loadOption(u"tessarinesfx_level", -1));
    }
    steps(9);
    press('2');
    EXPECT_EQ(0, gameMenu->selected);
    steps(9);
    press('5');
    EXPECT_EQ(STATE_GET_READY, gameState) << "fire on \"start\"";
}

TEST_F(FlowTest, TheHiddenLevelSelectTakesOnlyLevelsThatExist)
{
    startGame({{1, kOneBrick}, {3, levelFile({"", "fff"})}});
    startPlaying();
    // Fills digits 3 and 4 of the jump sequence, the number d1 * 10 + d2 and the flag that the
    // next step acts on.
    auto jump = [](int d1, int d2) {
        (*gamelib::levelJumpSequence)[3] = d1;
        (*gamelib::levelJumpSequence)[4] = d2;
        gamelib::levelJumpNumber = d1 * 10 + d2;
        gamelib::levelJumpFlag = 1;
    };
    // These give the numbers 0, 51, 99, -5, 43 and 10; none is a level this data has.
    const std::pair<int, int> bad[] = {{0, 0}, {5, 1}, {9, 9}, {-1, 5}, {0, 43}, {2, -10}};
    for (auto [d1, d2] : bad) {
        jump(d1, d2);
        step();
        // Each refused jump still clears the flag and leaves level 1 in play.
        EXPECT_EQ(0, gamelib::levelJumpFlag);
        EXPECT_EQ(STATE_PLAYING, gameState) << d1 << " " << d2;
        EXPECT_EQ(1, game().level);
        EXPECT_EQ(6, brick(5, 5).type);
    }
    EXPECT_EQ(1, openLevel);
    // Lives are lowered to 2 to show that a jump starts with all five.
    game().lives = 2;
    jump(0, 3);
    step();
    EXPECT_EQ(STATE_GET_READY, gameState);
    EXPECT_EQ(3, game().level);
    EXPECT_EQ(5, game().lives);
    EXPECT_EQ(3, openLevel);
    EXPECT_EQ(3, gamelib::GameMenu::loadOption(u"tessarineopenlevel", -1));
    EXPECT_EQ(6, brick(1, 0).type);
    // The jump's step is a play step of the new level: each monster gets its one chance in
    // 2001 to come. A generator is chosen whose draws after those of the jump itself (resetting
    // the actors, loading the level) give the first monster its chance.
    auto drawsOf = [](const std::function<void()>& work) {
        gamelib::sharedRandom = new qev::util::DRandom(1);
        work();
        const int32_t a = gamelib::sharedRandom->next(32);
        const int32_t b = gamelib::sharedRandom->next(32);
        qev::util::DRandomPtr replay = new qev::util::DRandom(1);
        // Finds the two draws in a fresh seed-1 sequence: a is draw number k, so the work used k
        // draws; -1 if they are not within 100000.
        for (int k = 0, previous = replay->next(32); k < 100000; ++k) {
            const int32_t current = replay->next(32);
            if (previous == a && current == b)
                return k;
            previous = current;
        }
        return -1;
    };
    const int jumpDraws = drawsOf([this] {
        game().resetActors();
        bricks().loadLevel(3);
    });
    ASSERT_GE(jumpDraws, 0);
    // Tries seeds from 1 until the draw after jumpDraws draws is a multiple of 2001 by absolute
    // value, the first monster's chance.
    int64_t seed = 1;
    for (;; ++seed) {
        qev::util::DRandomPtr r = new qev::util::DRandom(seed);
        for (int k = 0; k < jumpDraws; ++k)
            r->next(32);
        if (std::llabs(static_cast<int64_t>(r->next(32))) % 2001 == 0)
            break;
    }
    // The good jump above left the game in get-ready, so play is set again before the second jump.
    game().setState(STATE_PLAYING);
    // The chosen seed goes in just before the jump, so its draws line up with those counted.
    gamelib::sharedRandom = new qev::util::DRandom(seed);
    jump(0, 3);
    step();
    ASSERT_EQ(STATE_GET_READY, gameState);
    EXPECT_TRUE((*game().enemies)[0]->active) << "a monster comes in the jump's step";
}

// The message boxes shown so far.
const std::vector<platform::MessageBoxRecord>& boxes()
{
    // dynamic_cast to a reference throws std::bad_cast when the backend is not the headless one.
    return dynamic_cast<platform::HeadlessBackend&>(platform::WindowSystem::backend())
        .messageBoxes();
}

// A level the data cannot give, whether jumped to or next after a cleared one, ends the game for
// the main menu with a box that names its file, and is not stored as opened.
TEST_F(FlowTest, ALevelTheDataCannotGiveEndsTheGameAndIsNotOpened)
{
    gallery::Gallery::forgetMask();
    // levelFile({}) gives level 2 a file with no bricks.
    startGame({{1, kOneBrick}, {2, levelFile({})}});
    startPlaying();
    (*gamelib::levelJumpSequence)[3] = 0;
    (*gamelib::levelJumpSequence)[4] = 7;
    // Level 7 has no data here; unlike the refused numbers above, this jump is taken and fails
    // when the level loads.
    gamelib::levelJumpNumber = 7;
    gamelib::levelJumpFlag = 1;
    step();
    EXPECT_TRUE(current<gamelib::MainMenu>()) << "back on the main menu";
    ASSERT_EQ(1u, boxes().size());
    // find returning 0 means the text begins with this heading.
    EXPECT_EQ(0u, boxes()[0].text.find("The screen cannot start!\nIOException\r\n"))
        << boxes()[0].text;
    EXPECT_NE(std::string::npos, boxes()[0].text.find("/data/tesk/data/round07.txt"));
    // -1, the default, means no opened level was stored.
    EXPECT_EQ(-1, gamelib::GameMenu::loadOption(u"tessarineopenlevel", -1));
    steps(10);

    // Level 1 cleared unlocks its picture; level 2 has no bricks and is not opened.
    restartGame();
    startPlaying();
    clearLevel();
    pressAnyKeyAfterWait();
    EXPECT_TRUE(current<gamelib::MainMenu>());
    // The second box names level 2's file and why it failed.
    ASSERT_EQ(2u, boxes().size());
    EXPECT_EQ("The screen cannot start!\nIOException\r\n/data/tesk/data/round02.txt: no bricks",
              boxes()[1].text);
    EXPECT_TRUE(gallery::Gallery::isUnlocked(0));
    EXPECT_EQ(-1, gamelib::GameMenu::loadOption(u"tessarineopenlevel", -1));
    steps(10);
}

} // namespace

// A game over stops every sound, and the menu it returns to stays quiet (the menu's tune starts
// when the game's screen starts, after a pause and after the gallery); nothing is left playing
// or turned down, and the next game is heard again.
TEST_F(FlowTest, AGameOverLeavesNoSoundPlayingAndTheNextGameIsHeard)
{
    // Turns generated bytes into the string contents the file map takes.
    auto bytes = [](const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); };
    std::map<std::string, std::string> sounds;
    for (const char* name : {"Respawn", "die", "boom", "HitBrick", "HitPlatform",
                             "HitUndestroyBrick", "HitRegenBrick", "shoot", "HitWall"})
        sounds[std::string("data/tesk/sound/") + name + ".wav"] = bytes(mediatest::wavBytes(30000));
    sounds["data/tesk/sound/menu.mod"] = bytes(mediatest::modBytes());
    sounds["data/tesk/sound/game.mod"] = bytes(mediatest::modBytes());
    startGame({{1, kOneBrick}}, sounds);
    // Nonzero levels, which the checks below expect to stay unchanged after the game over.
    gamelib::setSfxLevel(1);
    gamelib::setMusicLevel(1);
    auto playing = [](int index) { return (*gamelib::soundBank)[index]->isPlaying(); };
    ASSERT_TRUE(gamelib::soundBank);
    EXPECT_TRUE(playing(SOUND_MENU));

    startPlaying();
    EXPECT_TRUE(playing(SOUND_GAME));
    EXPECT_FALSE(playing(SOUND_MENU));
    game().lives = 1;
    launch();
    dropBall();
    step();
    EXPECT_TRUE(playing(SOUND_DIE)) << "the last life's sound";
    steps(61);
    ASSERT_EQ(STATE_MENU, gameState);
    // Every sound index, tunes and effects alike, must be stopped once the menu shows.
    for (int i = 0; i < SOUND_COUNT; ++i)
        EXPECT_FALSE(playing(i)) << "sound " << i << " after the game over";
    // Unchanged levels show nothing was turned down.
    EXPECT_EQ(1, gamelib::getSfxLevel());
    EXPECT_EQ(1, gamelib::getMusicLevel());

    // A new game plays the game tune and the respawn effect again.
    game().chooseMenuItem(Tessarine::ITEM_START);
    EXPECT_TRUE(playing(SOUND_GAME));
    EXPECT_TRUE(playing(SOUND_RESPAWN));
    EXPECT_EQ(1, gamelib::getMusicLevel());
}
