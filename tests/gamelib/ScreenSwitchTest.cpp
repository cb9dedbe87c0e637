/*
 * Checks what happens when the shown screen changes. showMainMenu stops the current GameInterface
 * and starts a menu from the shell's makeMainMenu factory. Showing the canvas restarts the frame
 * clock, and a size change re-reads the configuration and clears input. On an unsupported screen,
 * a tap ends the run. The file-scope counters record how many Menu objects were made, started and
 * stopped; SetUp resets them because they outlive each test. SetUp also starts the display and
 * makes the canvas before it installs the factory.
 */
#include "ShellFixture.h"

#include "gamelib/GameLib.h"
#include "gamelib/ScreenCanvas.h"

#include "lang/DExceptionBase.h"
#include "lang/DSystem.h"
#include "microedition/lcdui/DeviceKeys.h"
#include "platform/testing/FakeClock.h"

using qev::microedition::lcdui::kKeySoftLeft;

using gamelib::GameInterface;
using gamelib::GameInterfacePtr;
using gamelib::GameLib;
using gamelib::ScreenCanvas;

namespace {

// These counters live at file scope so the factory lambda, which captures nothing, can still
// report to the tests.
int made = 0;
int starts = 0;
int stops = 0;
bool failStart = false;

class Menu : public GameInterface
{
  public:
    // Each new Menu takes the next number. The one a test makes itself is 1, and the one
    // showMainMenu makes is 2.
    Menu() : id(++made) {}
    void start() override
    {
        ++starts;
        // The counter goes up before the throw, so a failing start still shows in starts.
        if (failStart)
            qev::lang::throwException(qev::lang::ExceptionCode::IOException);
    }
    void stop() override { ++stops; }
    const int id;
};

class ScreenSwitch : public shelltest::ShellDisplayTest
{
  protected:
    void SetUp() override
    {
        made = starts = stops = 0;
        failStart = false;
        startDisplay();
        makeCanvas();
        gamelib::shellScreens().makeMainMenu = [] { return GameInterfacePtr(new Menu); };
    }
};

TEST_F(ScreenSwitch, ShowMainMenuStopsTheCurrentScreenAndStartsAFreshMenu)
{
    gamelib::currentScreen = new Menu;
    // Fire is set as if it had chosen the exit. Up is also set, to show that only fire gets
    // cleared.
    gamelib::keyFire = 1;
    gamelib::keyUp = 1;
    GameLib::showMainMenu();
    EXPECT_EQ(1, stops);
    EXPECT_EQ(1, starts);
    auto* menu = dynamic_cast<Menu*>(gamelib::currentScreen.get());
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(2, menu->id) << "a new menu, not the old one";
    EXPECT_EQ(0, gamelib::keyFire) << "the fire that chose the exit does not reach the menu";
    EXPECT_EQ(1, gamelib::keyUp);
}

TEST_F(ScreenSwitch, AMenuThatFailsToStartEndsTheRunWithItsError)
{
    // A main menu that did not start would stand still and ignore every key: its error reaches
    // the host, which names it in its box.
    failStart = true;
    int32_t code = 0;
    try {
        GameLib::showMainMenu();
    } catch (qev::lang::DExceptionBase* e) {
        code = e->code;
        delete e;
    }
    EXPECT_EQ(qev::lang::ExceptionCode::IOException, code);
    EXPECT_EQ(1, starts);
}

TEST_F(ScreenSwitch, WithoutAMainMenuMakerNoScreenIsLeft)
{
    // With no factory, the old screen is still stopped, and currentScreen is left empty rather
    // than kept.
    gamelib::shellScreens().makeMainMenu = nullptr;
    gamelib::currentScreen = new Menu;
    GameLib::showMainMenu();
    EXPECT_EQ(1, stops);
    EXPECT_FALSE(gamelib::currentScreen);
}

TEST_F(ScreenSwitch, ShowingTheCanvasRestartsTheFrameTimer)
{
    // Moves the fake clock forward so the restarted frameClock is no longer 0.
    platform::FakeClock::step(5000);
    gamelib::frameClock = 0;
    display->setCurrent(gamelib::screenCanvas);
    EXPECT_EQ(qev::lang::DSystem::currentTimeMillis(), gamelib::frameClock);
}

TEST_F(ScreenSwitch, ASizeChangeTakesTheScreenAgainAndChecksTheConfiguration)
{
    openArchive({{"240x320", "graphics=big\r\n"}, {"graphics/big/menu/back.jpg", "picture"}});
    // Queues a key and a pointer press and sets a soft-key flag; sizeChanged must discard all of
    // them.
    gamelib::screenCanvas->keyPressed('5');
    gamelib::screenCanvas->pointerPressed(3, 4);
    gamelib::keySoftLeft = 1;
    // Cleared first, so the 1 read back can only come from the configuration check inside
    // sizeChanged.
    gamelib::screenSupported = 0;
    gamelib::screenCanvas->sizeChanged(240, 320);
    EXPECT_EQ(1, gamelib::screenSupported);
    EXPECT_TRUE(gamelib::graphicsSet->equals(u"big"));
    EXPECT_EQ(0, ScreenCanvas::queuedEvents());
    EXPECT_EQ(0, gamelib::pointerPressed);
    EXPECT_EQ(0, gamelib::keySoftLeft);
    EXPECT_EQ(240, gamelib::screenWidth);
}

TEST_F(ScreenSwitch, OnAnUnsupportedScreenATapEndsTheApplication)
{
    gamelib::screenSupported = 0;
    gamelib::currentScreen = new Menu;
    // A tick without a tap keeps the run going.
    lib->tick();
    EXPECT_TRUE(lib->keepRunning());
    // The tap stops the current screen, and the next tick ends the run.
    gamelib::screenCanvas->pointerPressed(10, 10);
    lib->tick();
    EXPECT_EQ(1, stops);
    EXPECT_FALSE(lib->keepRunning());
}

TEST_F(ScreenSwitch, OnAnUnsupportedScreenWithoutScreenTheSoftKeyDoesNothingMore)
{
    gamelib::screenSupported = 0;
    // With no current screen, the soft key only sets its flag.
    gamelib::screenCanvas->keyPressed(kKeySoftLeft);
    lib->tick();
    EXPECT_EQ(1, gamelib::keySoftLeft);
    EXPECT_TRUE(lib->keepRunning()) << "start-up already ended the run in this case";
}

} // namespace
