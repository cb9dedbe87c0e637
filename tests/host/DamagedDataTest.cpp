// The real program on copies of the built game data with one entry missing or damaged: it either
// ends with a box that names the entry or goes on with screens that answer the keys, never
// standing still on a half-made screen.
#include "DamagedDataFixture.h"
#include "PngBytes.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using hosttest::kToMainMenu;

class DamagedData : public hosttest::DamagedDataRun
{
};

TEST_F(DamagedData, AMissingLogoIsNamedInTheBoxAndOnTheErrorOutput)
{
    damage("graphics/logo.png");
    EXPECT_EQ(play("logo", kToMainMenu), 4) << log;
    EXPECT_TRUE(logHas("pallasterhorn: not found: image /graphics/logo.png\n")) << log;
    EXPECT_TRUE(logHas("Run - unhadled exception 0x6000000!\nIOException\r\nno entry "
                       "/graphics/logo.png"))
        << log;
}

TEST_F(DamagedData, AGameWhoseAtlasIsDamagedIsRefusedByNameAndTheMenuAnswers)
{
    const std::string oneByte = "x";
    damage("graphics/qvga/tesk/all.txt", &oneByte);
    // The brick-breaker is chosen; back on the main menu, a key moves its selection.
    const int status = play("tesk", kToMainMenu + "201 press 13\n320 dump back\n321 press 39\n"
                                                  "360 dump moved\n361 end\n");
    EXPECT_EQ(status, 5) << "a box was shown\n" << log;
    EXPECT_TRUE(logHas("Error!: The screen cannot start!\nArrayIndexOutOfBoundsException\r\n"
                       "/tesk/all.txt line 1: fewer than five fields"))
        << log;
    ASSERT_FALSE(dump("tesk", "back").empty()) << log;
    EXPECT_NE(dump("tesk", "back"), dump("tesk", "moved")) << "the key changed nothing";
}

TEST_F(DamagedData, AMainMenuWhoseIconAtlasIsDamagedEndsTheRunNamingIt)
{
    const std::string oneByte = "x";
    damage("graphics/qvga/menu/small_icons.txt", &oneByte);
    EXPECT_EQ(play("menu", kToMainMenu), 4) << log;
    EXPECT_TRUE(logHas("Run - unhadled exception 0x5800001!\nArrayIndexOutOfBoundsException\r\n"
                       "/menu/small_icons.txt line 1: fewer than five fields"))
        << log;
}

TEST_F(DamagedData, AGameWhoseAnimationListIsMissingIsRefusedByName)
{
    damage("corv/anim.txt");
    // The formation shooter is the third entry of the main menu.
    const int status = play("corv", kToMainMenu + "201 press 39\n230 press 39\n260 press 13\n"
                                                  "380 dump back\n381 end\n");
    EXPECT_EQ(status, 5) << log;
    EXPECT_TRUE(logHas("Error!: The screen cannot start!\nIOException\r\ncannot open "
                       "/corv/anim.txt"))
        << log;
    EXPECT_FALSE(dump("corv", "back").empty()) << "the run goes on\n" << log;
}

TEST_F(DamagedData, FontDescriptorsWithBadCountsAreNamedAndTheGameGoesOn)
{
    // A count larger than the glyphs on the second page keeps them all: the language question
    // looks as with the intact fonts. A negative count on the first page reads no glyph of it.
    const std::string script = "49 dump language\n50 end\n";
    ASSERT_EQ(play("intact", script), 0) << log;
    const std::string intact = dump("intact", "language");
    ASSERT_FALSE(intact.empty());
    for (const char* font : {"menu", "menusel"}) {
        for (const auto& [page, count] : {std::pair{0, -128}, std::pair{1, 127}}) {
            const std::string entry =
                std::string("graphics/fonts/") + font + "/font_" + std::to_string(page);
            std::string bytes = entryOf(entry);
            ASSERT_FALSE(bytes.empty());
            ASSERT_LT(bytes[0], 127);
            const int whole = count < 0 ? 0 : bytes[0];
            bytes[0] = static_cast<char>(count);
            damage(entry, &bytes);
            const std::string run = std::string(font) + std::to_string(page);
            ASSERT_EQ(play(run, script), 0) << log;
            if (count > 0) {
                EXPECT_EQ(dump(run, "language"), intact) << entry;
            }
            EXPECT_TRUE(logHas("pallasterhorn: damaged: /" + entry + ": count " +
                               std::to_string(count) + ", " + std::to_string(whole) +
                               " whole glyphs"))
                << log;
        }
    }
}

// Dark pixels of the dump in the rectangle: the text drawn there.
int darkPixels(const testsupport::Picture& p, int left, int top, int right, int bottom)
{
    int dark = 0;
    for (int y = top; y < bottom && y < p.height; ++y)
        for (int x = left; x < right && x < p.width; ++x)
            dark += (p.at(x, y) & 0x808080) == 0;
    return dark;
}

// The "not supported" page: three lines of black text in the middle of a white screen, then the
// run's end as a failed start once it has been shown for two seconds (80 passes of 25 ms).
const std::string kWatchThePage = "1 dump first\n40 dump middle\n79 dump last\n81 dump after\n";

void expectThePage(const std::string& run, const std::string& folderPath)
{
    for (const char* name : {"first", "middle", "last"}) {
        const testsupport::Picture page =
            testsupport::readPicture(folderPath + "/" + run + "/" + name + ".png");
        ASSERT_GT(page.width, 0) << run << " " << name << ": no picture";
        const int cx = page.width / 2, cy = page.height / 2;
        EXPECT_GT(darkPixels(page, cx - 50, cy - 30, cx + 50, cy + 30), 100)
            << run << " " << name << ": no text in the middle";
        EXPECT_EQ(page.at(2, 2), 0xFFFFFFu) << run << " " << name;
        EXPECT_EQ(page.at(page.width - 3, 2), 0xFFFFFFu) << run << " " << name;
    }
}

TEST_F(DamagedData, AScreenWithoutConfigurationShowsThePageAndEndsAsAFailedStart)
{
    // A width the data has no configuration for, and the usual size with its configuration gone
    // from otherwise whole data: the screen is the fault, the page says so, no box.
    environment = {{"PH_SCREEN_WIDTH", "241"}};
    EXPECT_EQ(play("narrow", kWatchThePage), 3) << log;
    EXPECT_TRUE(logHas("pallasterhorn: not found: resource /241x320\n")) << log;
    EXPECT_FALSE(logHas("Error!")) << log;
    expectThePage("narrow", folder.path());
    EXPECT_TRUE(dump("narrow", "after").empty()) << "the page stayed beyond its two seconds";

    environment.clear();
    damage("240x320");
    EXPECT_EQ(play("unconfigured", kWatchThePage), 3) << log;
    EXPECT_TRUE(logHas("pallasterhorn: not found: resource /240x320\n")) << log;
    EXPECT_FALSE(logHas("Error!")) << log;
    expectThePage("unconfigured", folder.path());
    EXPECT_TRUE(dump("unconfigured", "after").empty());
}

TEST_F(DamagedData, DataAtFaultShowsThePageAndABoxNamingTheFault)
{
    // The configuration listed but unreadable (encrypted).
    encrypt("240x320");
    EXPECT_EQ(play("locked", kWatchThePage), 3) << log;
    EXPECT_TRUE(logHas("pallasterhorn: damaged: /240x320: cannot read entry\n")) << log;
    EXPECT_TRUE(logHas("Error!: The game data cannot be used!\ncannot read entry /240x320\n"))
        << log;
    EXPECT_FALSE(logHas("not found")) << log;
    expectThePage("locked", folder.path());

    // An archive of other files, plainly and with encrypted contents.
    folder.write("other/notes.txt", "not game data\n");
    for (const char* options : {"", "-pSecret"}) {
        archiveAsGameData("other", options);
        const std::string run = *options ? "other-encrypted" : "other";
        EXPECT_EQ(play(run, kWatchThePage), 3) << log;
        EXPECT_TRUE(logHas("Error!: The game data cannot be used!\nnot this game's data: no "
                           "entry /240x320 and no entry /graphics/logo.png\n"))
            << log;
        expectThePage(run, folder.path());
    }
}

TEST_F(DamagedData, AConfigurationWithoutAUsableGraphicsSetIsDataAtFault)
{
    // The configuration's bytes, and how the box and the error output name the fault.
    struct Case
    {
        std::string bytes;
        std::string named;
    };
    const Case cases[] = {
        {"", "/240x320: no settings"},
        {"menu=large\r\n", "/240x320: no graphics setting"},
        {"graphics=vga\r\nmenu=large\r\n", "/240x320: graphics set \"vga\" is not in the data"},
        {"graphics=\r\n", "/240x320: graphics set \"\" is not in the data"},
    };
    int run = 0;
    for (const Case& c : cases) {
        damage("240x320", &c.bytes);
        const std::string name = "config" + std::to_string(run++);
        EXPECT_EQ(play(name, kWatchThePage), 3) << c.named << "\n" << log;
        EXPECT_TRUE(logHas("pallasterhorn: damaged: " + c.named + "\n")) << log;
        EXPECT_TRUE(logHas("Error!: The game data cannot be used!\n" + c.named + "\n")) << log;
        EXPECT_FALSE(logHas("unhadled exception")) << log;
        expectThePage(name, folder.path());
    }
}

TEST_F(DamagedData, ControlCharactersFromTheDataAreEscapedInEveryMessage)
{
    // A configuration value (8-bit text: the byte 0x9B is the character U+009B): the damaged
    // line and the box.
    const std::string config = "graphics=q\x1b[31mv\ng\x07"
                               "a\x7f\x9b\r\n";
    damage("240x320", &config);
    EXPECT_EQ(play("config", kWatchThePage), 3) << log;
    const std::string set = "graphics set \"q\\x1b[31mv\\ng\\x07a\\x7f\\u009b\"";
    EXPECT_TRUE(logHas("pallasterhorn: damaged: /240x320: " + set + " is not in the data\n"))
        << log;
    EXPECT_TRUE(logHas("Error!: The game data cannot be used!\n/240x320: " + set)) << log;
    EXPECT_EQ(log.find_first_of("\x1b\x07\x7f"), std::string::npos) << log;
    EXPECT_EQ(log.find("\xc2\x9b"), std::string::npos) << log;

    // A piece name of an animation list: the not-found line, and the exception's message on the
    // error output and in the box.
    std::string list = entryOf("tesk/anim.txt");
    const size_t at = list.find("bigger=");
    ASSERT_NE(at, std::string::npos);
    list.insert(at + 7, "\x1b]2 title\x07\n\x1b[2K");
    damage("tesk/anim.txt", &list);
    EXPECT_EQ(play("tesk", kToMainMenu + "201 press 13\n320 dump back\n321 end\n"), 5) << log;
    const std::string piece = "\\x1b]2 title\\x07\\n\\x1b[2K";
    EXPECT_TRUE(logHas("pallasterhorn: not found: atlas piece " + piece)) << log;
    const std::string message = "bigger of /tesk/anim.txt: no piece " + piece;
    EXPECT_TRUE(logHas("pallasterhorn: IOException: " + message)) << log;
    EXPECT_TRUE(logHas("Error!: The screen cannot start!\nIOException\r\n" + message)) << log;
    EXPECT_EQ(log.find_first_of("\x1b\x07"), std::string::npos) << log;
}

TEST_F(DamagedData, ADamagedImageIsNamedAsTheEntryReadAndAsDamaged)
{
    const std::string notAPicture = "not a picture";
    damage("graphics/qvga/menu/back.jpg", &notAPicture);
    EXPECT_EQ(play("back", kToMainMenu), 4) << log;
    EXPECT_TRUE(logHas("pallasterhorn: damaged: /graphics/qvga/menu/back.jpg: cannot decode "
                       "image\n"))
        << log;
    EXPECT_TRUE(logHas("IOException\r\ncannot decode image /graphics/qvga/menu/back.jpg")) << log;
    EXPECT_FALSE(logHas("/graphics/common/menu/back.jpg")) << "a name the data never had\n" << log;
    EXPECT_FALSE(logHas("not found")) << log;
}

TEST_F(DamagedData, GamesWhoseDataLacksTheirPiecesAreRefusedByName)
{
    // The entry damaged, the main menu's entry of the game, and what the box must name.
    struct Case
    {
        std::string entry;
        std::string bytes;
        int rightPresses;
        std::string named;
    };
    std::string noShip;
    {
        std::string list = entryOf("graphics/qvga/mirf/all.txt");
        for (size_t at = 0, end; at < list.size(); at = end) {
            end = list.find('\n', at);
            end = end == std::string::npos ? list.size() : end + 1;
            if (list.compare(at, 9, "spaceship") != 0)
                noShip += list.substr(at, end - at);
        }
    }
    std::string noPaddle;
    {
        std::string list = entryOf("tesk/anim.txt");
        const size_t at = list.find("bigger=");
        ASSERT_NE(at, std::string::npos);
        noPaddle = list.substr(0, at) + list.substr(list.find('\n', at) + 1);
    }
    const Case cases[] = {
        {"graphics/qvga/tesk/all.txt", "", 0, "no piece lifeIcon.png in /tesk/all.txt"},
        {"tesk/anim.txt", noPaddle, 0, "bigger of /tesk/anim.txt: missing"},
        {"graphics/qvga/mirf/all.txt", noShip, 1, "no piece spaceship1 in /mirf/all.txt"},
        {"graphics/qvga/mirf/all.txt", "x", 1, "/mirf/all.txt line 1: fewer than five fields"},
    };
    int run = 0;
    for (const Case& c : cases) {
        damage(c.entry, &c.bytes);
        std::string script = kToMainMenu;
        for (int i = 0; i < c.rightPresses; ++i)
            script += std::to_string(201 + 30 * i) + " press 39\n";
        script += "260 press 13\n400 dump back\n401 press 39\n440 dump moved\n441 end\n";
        const std::string name = "game" + std::to_string(run++);
        EXPECT_EQ(play(name, script), 5) << c.named << "\n" << log;
        EXPECT_TRUE(logHas("Error!: The screen cannot start!\n")) << log;
        EXPECT_TRUE(logHas(c.named + "\n")) << c.named << "\n" << log;
        ASSERT_FALSE(dump(name, "back").empty()) << log;
        EXPECT_NE(dump(name, "back"), dump(name, "moved")) << c.named << ": the menu is stuck";
    }
}

// The fields of an atlas line ("name;x;y;w;h") as numbers.
std::vector<long long> rectangleOf(const std::string& line)
{
    std::vector<long long> numbers;
    for (size_t at = line.find(';'); at != std::string::npos; at = line.find(';', at + 1))
        numbers.push_back(std::stoll(line.substr(at + 1)));
    return numbers;
}

TEST_F(DamagedData, AtlasPiecesThatDoNotFitTheirSheetAreRefusedByName)
{
    // The game's atlas, the piece, its new numbers (or empty: one pixel past the sheet's right
    // edge), and the main menu's entry of the game.
    struct Case
    {
        std::string game;
        std::string piece;
        std::string numbers;
        int rightPresses;
    };
    const Case cases[] = {
        {"mirf", "spaceship1", "-5;-5;2147483647;2147483647", 1},
        {"mirf", "spaceship1", "0;0;-22;22", 1},
        {"tesk", "lifeIcon.png", "2147483647;2147483647;2147483647;2147483647", 0},
        {"corv", "ship.png", "", 2},
    };
    int run = 0;
    for (const Case& c : cases) {
        const std::string entry = "graphics/qvga/" + c.game + "/all.txt";
        const std::string list = entryOf(entry);
        const size_t at = list.find("\n" + c.piece + ";");
        ASSERT_NE(at, std::string::npos) << c.piece;
        const size_t end = list.find('\r', at + 1);
        const int line =
            static_cast<int>(std::count(list.begin(), list.begin() + at + 1, '\n')) + 1;
        std::string numbers = c.numbers;
        if (numbers.empty()) {
            const std::vector<long long> r = rectangleOf(list.substr(at + 1, end - at - 1));
            ASSERT_EQ(r.size(), 4u);
            entryOf("graphics/qvga/" + c.game + "/all.png");
            const int sheetWidth = testsupport::readPicture(folder.path() + "/entry").width;
            ASSERT_GT(sheetWidth, 0);
            numbers = std::to_string(sheetWidth - r[2] + 1) + ";" + std::to_string(r[1]) + ";" +
                      std::to_string(r[2]) + ";" + std::to_string(r[3]);
        }
        const std::string damaged =
            list.substr(0, at + 1) + c.piece + ";" + numbers + list.substr(end);
        damage(entry, &damaged);
        std::string script = kToMainMenu;
        for (int i = 0; i < c.rightPresses; ++i)
            script += std::to_string(201 + 30 * i) + " press 39\n";
        script += "260 press 13\n400 dump back\n401 press 39\n440 dump moved\n441 end\n";
        const std::string name = "piece" + std::to_string(run++);
        SCOPED_TRACE(c.piece + ";" + numbers);
        EXPECT_EQ(play(name, script), 5) << log;
        std::string shown = numbers;
        for (size_t comma; (comma = shown.find(';')) != std::string::npos;)
            shown.replace(comma, 1, ", ");
        const std::string why = "line " + std::to_string(line) + ": piece " + c.piece + " (" +
                                shown + ") does not fit the ";
        EXPECT_TRUE(logHas("pallasterhorn: damaged: /" + entry + ": " + why)) << log;
        EXPECT_TRUE(logHas("Error!: The screen cannot start!\nIOException\r\n/" + c.game +
                           "/all.txt " + why))
            << log;
        ASSERT_FALSE(dump(name, "back").empty()) << log;
        EXPECT_NE(dump(name, "back"), dump(name, "moved")) << "the menu is stuck";
    }

    // The main menu's own icons: the program cannot go on, and says which piece.
    std::string icons = entryOf("graphics/qvga/menu/small_icons.txt");
    icons = "exit.png;0;0;-1;-1\r\n" + icons;
    damage("graphics/qvga/menu/small_icons.txt", &icons);
    EXPECT_EQ(play("menu", kToMainMenu), 4) << log;
    EXPECT_TRUE(logHas("pallasterhorn: damaged: /graphics/qvga/menu/small_icons.txt: line 1: "
                       "piece exit.png (0, 0, -1, -1) does not fit the "))
        << log;
}

// 3000 bytes that are no picture, sound or list.
std::string garbage()
{
    std::minstd_rand random(39);
    std::string bytes(3000, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random() & 0xFF);
    return bytes;
}

TEST_F(DamagedData, AnEmptyPictureListIsNamedAndThePlayGoesOnBeforeABlankPicture)
{
    const std::string empty;
    damage("graphics/qvga/img/all.txt", &empty);
    // The brick-breaker's first round, whose backdrop is a gallery picture.
    EXPECT_EQ(play("pictures", kToMainMenu + "201 press 13\n381 press 13\n500 dump play\n"
                                             "501 end\n"),
              0)
        << log;
    EXPECT_TRUE(logHas("pallasterhorn: damaged: /graphics/qvga/img/all.txt: no pictures\n")) << log;
    EXPECT_FALSE(dump("pictures", "play").empty()) << log;
}

TEST_F(DamagedData, ASoundThatDoesNotDecodeIsNamedAsDamagedAndAMissingOneAsNotFound)
{
    // The brick-breaker loads its sounds when it starts.
    const std::string script = kToMainMenu + "201 press 13\n380 dump tesk\n381 end\n";
    const std::string bytes = garbage();
    for (const char* entry : {"data/tesk/sound/menu.mod", "data/tesk/sound/boom.wav"}) {
        damage(entry, &bytes);
        EXPECT_EQ(play("sound", script), 0) << log;
        EXPECT_TRUE(
            logHas("pallasterhorn: damaged: /" + std::string(entry) + ": cannot decode sound\n"))
            << log;
        EXPECT_FALSE(logHas("not found")) << log;
    }
    damage("data/tesk/sound/menu.mod");
    EXPECT_EQ(play("nosound", script), 0) << log;
    EXPECT_TRUE(logHas("pallasterhorn: not found: resource /data/tesk/sound/menu.wav or .mod\n"))
        << log;
    EXPECT_FALSE(logHas("damaged")) << log;
}

TEST_F(DamagedData, ADamagedLanguageListIsNamedWhenAGameNeedsItsTexts)
{
    const std::string garbage = "garbage";
    damage("txt/lang.txt", &garbage);
    // The space-rock game reads its ship's lives from the language's texts when play begins.
    const int status = play("lang", kToMainMenu + "201 press 39\n230 press 13\n381 press 13\n"
                                                  "420 press 13\n500 end\n");
    EXPECT_EQ(status, 4) << log;
    EXPECT_TRUE(logHas("pallasterhorn: damaged: /txt/lang.txt: no list SNAMES\n")) << log;
    EXPECT_TRUE(logHas("IOException\r\nno text Lives: no list SNAMES in /txt/lang.txt")) << log;
    EXPECT_FALSE(logHas("of /txt/res_SNAMES.txt")) << log;
}

} // namespace
