// Start-up from startApp to the main menu, on the fake clock, with small screens in place of the
// shell's language, sound and main menus. Every tick is one 25 ms step and paints.
#include "ShellFixture.h"

#include "gamelib/GameLib.h"
#include "gamelib/GameMenu.h"
#include "gamelib/GameStatics.h"
#include "gamelib/ImageFont.h"
#include "gamelib/ScreenCanvas.h"
#include "gamelib/TextTable.h"

#include "io/D7zipInputStream.h"
#include "lang/DSystem.h"
#include "platform/testing/FakeClock.h"

#include <filesystem>
#include <unistd.h>

using gamelib::GameInterface;
using gamelib::GameInterfacePtr;
using gamelib::GameLib;
using platform::FakeClock;
using qev::lang::DString;
using qev::lang::DStringPtr;

namespace {

// What the stand-in screens did.
struct Journal
{
    int langMenus = 0;
    int soundMenus = 0;
    int mainMenus = 0;
    int mainStarts = 0;
    int mainStops = 0;
    int mainPaints = 0;
    // The language index that the language menu's update writes when fire is pressed.
    int32_t chosenLanguage = 0;
    std::vector<std::string> prefixes;
} journal;

// Narrows UTF-16 to char one unit at a time; a null string gives an empty result.
std::string narrow(const DStringPtr& s)
{
    std::string out;
    for (int32_t i = 0; s && i < s->length(); ++i)
        out.push_back(static_cast<char>(s->charAt(i)));
    return out;
}

// Fills the whole screen with one colour, so a sampled pixel tells which screen painted last.
void fill(int32_t colour)
{
    gamelib::screenGraphics->setColor(colour);
    gamelib::screenGraphics->fillRect(0, 0, gamelib::screenWidth, gamelib::screenHeight);
}

// Reads the language list and waits for fire, as the language menu does.
class StandInLangMenu : public GameInterface
{
  public:
    void start() override
    {
        // Starts at -1 and stays there, meaning the question is asked, unless the check below
        // fixes it.
        gamelib::languageIndex = -1;
        gamelib::loadTextFile(u"/txt/lang", true);
        auto names = gamelib::splitText(gamelib::getText(u"LANGS"), u';');
        auto shortNames = gamelib::splitText(gamelib::getText(u"SNAMES"), u';');
        gamelib::languageNames = new qev::util::DVector();
        gamelib::languageShortNames = new qev::util::DVector();
        for (int32_t i = 0; i < names->length; ++i)
            gamelib::languageNames->addElement(qev::lang::DObjectPtr(DStringPtr(names[i])));
        for (int32_t i = 0; i < shortNames->length; ++i)
            gamelib::languageShortNames->addElement(
                qev::lang::DObjectPtr(DStringPtr(shortNames[i])));
        gamelib::languageCount = names->length;
        // A single language, or name lists of different lengths, fix index 0 so that no question
        // is needed.
        if (names->length != shortNames->length || names->length == 1)
            gamelib::languageIndex = 0;
    }
    void update() override
    {
        if (gamelib::keyFire) {
            // Fire records the chosen language and calls startApp again, which carries start-up on
            // to the sound question.
            gamelib::languageIndex = journal.chosenLanguage;
            gamelib::screenCanvas->flushGraphics();
            gamelib::gameLib->startApp();
        }
        // Keys are cleared after every update, so one press is handled only once.
        gamelib::ScreenCanvas::clearKeys();
    }
    void paint() override { fill(0x0000FF); }
};

class StandInSoundMenu : public GameInterface
{
  public:
    void update() override
    {
        if (gamelib::keyFire) {
            // Marks the sound question as answered before startApp runs again.
            gamelib::soundAnswered = 1;
            gamelib::gameLib->startApp();
        }
        gamelib::ScreenCanvas::clearKeys();
    }
    void paint() override { fill(0x00FF00); }
};

class StandInMainMenu : public GameInterface
{
  public:
    void start() override { ++journal.mainStarts; }
    void stop() override { ++journal.mainStops; }
    // A corner mark only, so that what start-up drew stays visible around it.
    void paint() override
    {
        ++journal.mainPaints;
        gamelib::screenGraphics->setColor(0xFFFF00);
        gamelib::screenGraphics->fillRect(0, 0, 10, 10);
    }
};

class StartUp : public shelltest::ShellDisplayTest
{
  protected:
    StartUp()
    {
        // journal lives at file scope, so each test starts from a fresh copy. The factories below
        // replace the shell's own screens with these recording ones.
        journal = Journal{};
        gamelib::ShellScreens& screens = gamelib::shellScreens();
        screens.makeLangMenu = [] {
            ++journal.langMenus;
            return GameInterfacePtr(new StandInLangMenu);
        };
        // Records the prefixes that start-up hands to the sound menu.
        screens.startSoundMenu = [](qev::lang::DStringArrayPtr prefixes) {
            ++journal.soundMenus;
            for (int32_t i = 0; i < prefixes->length; ++i)
                journal.prefixes.push_back(narrow(prefixes[i]));
            return GameInterfacePtr(new StandInSoundMenu);
        };
        screens.makeMainMenu = [] {
            ++journal.mainMenus;
            return GameInterfacePtr(new StandInMainMenu);
        };
    }
    // One 25 ms step that paints.
    void step()
    {
        // Advances the fake clock by exactly one step before ticking, so time and ticks stay in
        // step.
        FakeClock::step(GameLib::kStepMillis);
        lib->tick();
    }
    void pressFire()
    {
        // The key '5' is pressed and released, and then two steps run.
        gamelib::screenCanvas->keyPressed('5');
        gamelib::screenCanvas->keyReleased('5');
        step();
        step();
    }
    template <class T> bool current() const
    {
        return dynamic_cast<T*>(gamelib::currentScreen.get()) != nullptr;
    }
    bool screenIs(uint16_t colour)
    {
        // Samples a point near the top-left and one near the far corner of 240x320, so only a
        // full-screen fill passes.
        return windowPixel(3, 3) == colour && windowPixel(200, 300) == colour;
    }
    // A program folder with a small archive of everything start-up reads.
    void smallArchive(const std::string& langs = "English;Deutsch",
                      const std::string& snames = "en;de")
    {
        // Language texts are records of a two-byte big-endian length followed by the text, which
        // utf builds. The configuration and key files use CR LF lines.
        openArchive({{"240x320", "graphics=big\r\nmenu=large\r\n"},
                     {"graphics/big/menu/back.jpg", shelltest::png(24, 32, 0x00FF00)},
                     {"graphics/logo.png", shelltest::png(100, 60, 0x0000FF)},
                     {"txt/lang.txt", utf({"LANGS=" + langs, "SNAMES=" + snames})},
                     {"txt/res_en.txt", utf({"start=Start", "exit=Exit"})},
                     {"txt/res_de.txt", utf({"start=Los", "exit=Ende"})},
                     {"data/keys.txt", "KEY_LEFT_SOFT2=112\r\nKEY_RIGHT_SOFT2=113\r\n"}});
    }
    static std::string utf(std::initializer_list<std::string> records)
    {
        std::string out;
        for (const std::string& r : records) {
            // Writes a big-endian 16-bit length, so a 12-character record begins with the bytes 0
            // and 12.
            out.push_back(static_cast<char>(r.size() >> 8));
            out.push_back(static_cast<char>(r.size()));
            out += r;
        }
        return out;
    }
};

TEST_F(StartUp, AskForLanguageThenSoundThenShowTheLogoAndHandOverToTheMainMenu)
{
    smallArchive();
    startDisplay(240, 320);
    // Here startApp runs up to the language question, and the configuration, fonts and random
    // source already exist.
    lib->startApp();
    EXPECT_TRUE(lib->keepRunning());
    EXPECT_EQ(1, gamelib::screenSupported);
    EXPECT_TRUE(gamelib::graphicsSet->equals(u"big"));
    EXPECT_TRUE(current<StandInLangMenu>());
    EXPECT_EQ(0, journal.soundMenus);
    ASSERT_TRUE(gamelib::imageFonts);
    EXPECT_EQ(7, gamelib::imageFonts->length);
    ASSERT_TRUE(gamelib::sharedRandom);

    step();
    // 0x001F is the 565 form of the language menu's blue, 0x0000FF.
    EXPECT_TRUE(screenIs(0x001F)) << "the language question is painted";
    step();
    EXPECT_TRUE(current<StandInLangMenu>()) << "it waits for an answer";

    journal.chosenLanguage = 1;
    // Index 1 is the second language of smallArchive, whose texts give "Los" below.
    pressFire();
    EXPECT_TRUE(current<StandInSoundMenu>());
    // The sound menu gets three prefixes from start-up.
    EXPECT_EQ((std::vector<std::string>{"tessarine", "mirrowfen", "corvantine"}), journal.prefixes);
    EXPECT_EQ(1, journal.langMenus) << "the second pass makes no second canvas or language menu";
    // 0x07E0 is the 565 form of the sound menu's green, 0x00FF00.
    EXPECT_TRUE(screenIs(0x07E0));

    gamelib::screenCanvas->keyPressed('5');
    gamelib::screenCanvas->keyReleased('5');
    step();
    // The answer ran the rest of start-up inside that step: logo, bar, keys, texts, menu.
    EXPECT_TRUE(current<StandInMainMenu>());
    // One main menu is made during loading and a fresh one afterwards, so two are made and
    // started, and the first is stopped.
    EXPECT_EQ(2, journal.mainMenus) << "the loading menu is replaced by a fresh one";
    EXPECT_EQ(2, journal.mainStarts);
    EXPECT_EQ(1, journal.mainStops);
    EXPECT_EQ(100, gamelib::GameMenu::progressValue());
    // The soft-key codes come from data/keys.txt.
    EXPECT_EQ(112, gamelib::softKeyLeftCode);
    EXPECT_EQ(113, gamelib::softKeyRightCode);
    EXPECT_EQ("Los", narrow(gamelib::getText(u"start")));
    EXPECT_EQ(0, gamelib::keyFire);

    // The step painted the new main menu over what start-up left: the logo centred on white,
    // and the full red loading bar.
    EXPECT_EQ(1, journal.mainPaints);
    // The main menu's yellow corner mark, 0xFFFF00, in 565 form.
    EXPECT_EQ(0xFFE0, windowPixel(3, 3));
    // The bar sits an eighth of the height above the bottom edge: 320 - 40 = 280.
    const int barY = 320 - (320 >> 3);
    EXPECT_EQ(0x001F, windowPixel(120, 160)) << "logo";
    EXPECT_EQ(0xFFFF, windowPixel(20, 160)) << "white around the logo";
    // The full bar reaches at least 50 pixels either side of the centre column, 120.
    EXPECT_EQ(0xF800, windowPixel(120 - 50, barY + 4)) << "progress bar, left end";
    EXPECT_EQ(0xF800, windowPixel(120 + 50, barY + 4)) << "progress bar, right end";
    EXPECT_EQ(0x0000, windowPixel(120, barY)) << "the bar's frame";
    // destroyApp drops the current screen and closes the archive.
    lib->destroyApp(true);
    EXPECT_FALSE(gamelib::currentScreen);
    EXPECT_FALSE(qev::io::D7zipInputStream::isArchiveOpen());
}

TEST_F(StartUp, ASingleLanguageIsTakenWithoutAsking)
{
    // With one language, the language menu's start fixes index 0, so startApp goes straight on to
    // the sound question.
    smallArchive("English", "en");
    startDisplay(240, 320);
    lib->startApp();
    EXPECT_TRUE(current<StandInSoundMenu>());
    pressFire();
    EXPECT_TRUE(current<StandInMainMenu>());
    EXPECT_EQ("Start", narrow(gamelib::getText(u"start")));
}

TEST_F(StartUp, MissingKeyAndTextFilesAreNoError)
{
    openArchive({{"240x320", "graphics=big\r\n"},
                 {"graphics/big/menu/back.jpg", shelltest::png(24, 32, 0x00FF00)},
                 {"graphics/logo.png", shelltest::png(10, 10, 0x0000FF)},
                 {"txt/lang.txt", utf({"LANGS=English", "SNAMES=en"})}});
    startDisplay(240, 320);
    // With soundAnswered already at 1, startApp skips the sound question and reaches the main menu
    // at once.
    gamelib::soundAnswered = 1;
    lib->startApp();
    EXPECT_TRUE(current<StandInMainMenu>());
    // Without keys.txt the soft-key codes stay 0, and without res_en.txt getText returns the key
    // itself.
    EXPECT_EQ(0, gamelib::softKeyLeftCode);
    EXPECT_EQ("start", narrow(gamelib::getText(u"start")));
}

TEST_F(StartUp, AnUnsupportedResolutionShowsTheMessageForTwoSecondsAndEnds)
{
    smallArchive();
    // The archive has no configuration entry for 320x240.
    startDisplay(320, 240);
    lib->startApp();
    // The start returns at once: the loop runs on and keeps the page on the screen.
    EXPECT_TRUE(lib->keepRunning());
    EXPECT_TRUE(lib->startFailed()) << "however the run ends now, it did not start";
    EXPECT_EQ(0, gamelib::screenSupported);
    EXPECT_EQ(0, journal.langMenus);
    EXPECT_EQ(0, journal.soundMenus);
    // textTable is still unset.
    EXPECT_FALSE(gamelib::textTable) << "no shared data was made";
    // Black text on white in the middle of the screen.
    auto darkIn = [this](int left, int top, int right, int bottom) {
        int dark = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                dark += windowPixel(x, y) == 0;
        return dark;
    };
    // More than 30 dark pixels in the centre band show that text was drawn there.
    EXPECT_GT(darkIn(80, 90, 240, 150), 30);
    EXPECT_EQ(0xFFFF, windowPixel(5, 5));
    // Each tick draws the message with "Exit"; the run ends once two seconds have passed.
    for (int i = 1; i < 80; ++i) {
        step();
        ASSERT_TRUE(lib->keepRunning()) << "ended after " << i * 25 << " ms";
    }
    EXPECT_GT(darkIn(80, 90, 240, 150), 30);
    // The bottom-left corner holds the Exit label.
    EXPECT_GT(darkIn(0, 215, 40, 240), 5);
    step();
    EXPECT_FALSE(lib->keepRunning());
}

TEST_F(StartUp, TheExitKeyEndsTheUnsupportedPageAtOnce)
{
    smallArchive();
    startDisplay(320, 240);
    lib->startApp();
    step();
    // A key press after the first tick ends the run without waiting out the two seconds.
    gamelib::screenCanvas->keyPressed(10000);
    step();
    EXPECT_FALSE(lib->keepRunning());
}

TEST_F(StartUp, ApplicationProperties)
{
    startDisplay(240, 320);
    EXPECT_EQ("Pallasterhorn", narrow(lib->getAppProperty(u"app.name")));
    // screen.scale2x gives an empty string, not null, unlike an unknown key or a null key.
    EXPECT_TRUE(lib->getAppProperty(u"screen.scale2x")->equals(u""));
    EXPECT_FALSE(lib->getAppProperty(u"app.version"));
    EXPECT_FALSE(lib->getAppProperty(nullptr));
    EXPECT_EQ("v1.4", narrow(GameLib::getVersion()));
    gamelib::screenHeight = 0; // no canvas yet
    EXPECT_EQ("/ppc", narrow(lib->getAppProperty(u"image.path")))
        << "the display's 320 before the canvas";
    // Height 240 still gives /ppc, and 239 gives an empty prefix.
    gamelib::screenHeight = 240;
    EXPECT_EQ("/ppc", narrow(lib->getAppProperty(u"image.path")));
    gamelib::screenHeight = 239;
    EXPECT_EQ("", narrow(lib->getAppProperty(u"image.path")));
    gamelib::screenHeight = 208;
    DStringPtr path = lib->getAppProperty(u"image.path");
    ASSERT_TRUE(path) << "an empty prefix, not null";
    EXPECT_EQ(0, path->length());
}

TEST_F(StartUp, ImagesAreLookedForUnderTheImagePathFirst)
{
    // Two pictures under the same name, one with the ppc prefix and one without, told apart by
    // width.
    openArchive({{"ppc/graphics/pic.png", shelltest::png(4, 4, 0)},
                 {"graphics/pic.png", shelltest::png(2, 2, 0)}});
    startDisplay(240, 320);
    // DImage::createImage tries the image-path prefix first. A 320-high screen gives the 4-wide
    // ppc copy, and a 176-high one the 2-wide plain copy.
    gamelib::screenHeight = 320;
    EXPECT_EQ(4, qev::microedition::lcdui::DImage::createImage(u"/graphics/pic.png")->getWidth());
    gamelib::screenHeight = 176;
    EXPECT_EQ(2, qev::microedition::lcdui::DImage::createImage(u"/graphics/pic.png")->getWidth());
}

TEST_F(StartUp, PauseWithoutCanvasQueuesNothing)
{
    startDisplay(240, 320);
    gamelib::keyFire = 1;
    // pauseApp clears the input state, and since no canvas was made, it queues no event.
    lib->pauseApp();
    EXPECT_EQ(0, gamelib::keyFire) << "the input is reset";
    EXPECT_EQ(0, gamelib::ScreenCanvas::queuedEvents());
}

// The archive that the data generator makes, beside the host in the build tree.
std::string generatedArchive()
{
    char exe[4096] = {};
    // Finds the test binary through /proc/self/exe, then looks three folders up for host/game.dat.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    // If the link cannot be read the path is empty, which makes the test skip.
    if (n <= 0)
        return {};
    const std::filesystem::path dat =
        std::filesystem::path(exe).parent_path().parent_path().parent_path() / "host" / "game.dat";
    return std::filesystem::exists(dat) ? dat.string() : std::string();
}

TEST_F(StartUp, TheGeneratedGameDataCarriesStartUpToTheMainMenu)
{
    const std::string dat = generatedArchive();
    if (dat.empty())
        GTEST_SKIP() << "game.dat is not built (target game_data)";
    // Copied into the fixture's program folder, where startApp then finds it.
    std::filesystem::copy_file(dat, folder.path() + "/game.dat");
    startDisplay(240, 320);
    lib->startApp();
    ASSERT_TRUE(lib->keepRunning()) << "240x320 is supported by the generated data";
    ASSERT_TRUE(current<StandInLangMenu>()) << "two languages: the question is asked";
    EXPECT_EQ(2, gamelib::languageCount);
    // Each of the seven fonts must have a positive height and at least one page.
    for (int32_t f = 0; f < 7; ++f) {
        EXPECT_GT(gamelib::imageFonts[f]->getHeight(), 0) << "font " << f;
        EXPECT_GT(gamelib::imageFonts[f]->pageCount, 0) << "font " << f;
    }
    step();
    journal.chosenLanguage = 1;
    pressFire();
    ASSERT_TRUE(current<StandInSoundMenu>());
    pressFire();
    ASSERT_TRUE(current<StandInMainMenu>());
    EXPECT_EQ(2, journal.mainStarts);
    EXPECT_TRUE(gamelib::arrowUpImage && gamelib::arrowDownImage && gamelib::pauseImage &&
                gamelib::selectedImage)
        << "the shared menu images are in the data";
    // Each key must have a translation, because getText returns the key itself when none exists.
    for (const char16_t* key : {u"start", u"exit", u"yes", u"no", u"enable_sound", u"Lives"})
        EXPECT_FALSE(gamelib::getText(key)->equals(key)) << narrow(DStringPtr(key));
    // The generated data gives 3 lives; -1 is passed as the fallback value.
    EXPECT_EQ(3, gamelib::getTextInt(u"Lives", -1));
    step();
    EXPECT_GT(journal.mainPaints, 0);
}

} // namespace
