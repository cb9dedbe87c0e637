/*
 * Checks the sprite atlas. loadAtlas reads a list of name;x;y;w;h lines plus a sheet picture, and
 * GameImage::fromAtlas returns a piece, with a suffix such as _mr, _lv, _dn or _up selecting a
 * turned copy by transform. Drawing copies the piece's pixels onto screenGraphics under the
 * caller's clip. sheetCode gives every sheet pixel its own 565 colour, so expectBlock can check
 * both position and orientation from the canvas. Damaged lists, pieces outside the sheet and
 * missing pieces must raise exceptions that name the list, line and piece, and must write a
 * damaged report. The Animations fixture reuses the same atlas to check frame stepping.
 */
#include "gamelib/SpriteAtlas.h"
#include "GamelibTestSupport.h"
#include "ShellFixture.h"
#include "StderrCapture.h"
#include "gamelib/Animation.h"
#include "gamelib/GameLib.h"
#include "gamelib/MissingReport.h"
#include "gamelib/ScreenCanvas.h"

#include <functional>

using namespace gamelib;
using namespace gamelibtest;
using namespace qev::lang;
using qev::microedition::lcdui::DGraphics;
using qev::microedition::lcdui::DGraphicsPtr;
using qev::microedition::lcdui::DImage;
using qev::microedition::lcdui::DImagePtr;

namespace {

// The sheet is 100x50, so sheetCode runs from 1 to 5000 and never equals 0 or kWhite.
constexpr int kSheetW = 100;
constexpr int kSheetH = 50;
constexpr uint16_t kWhite = 0xFFFF;

// Every sheet pixel has its own colour, so a drawn pixel tells where in the sheet it came from.
uint16_t sheetCode(int x, int y)
{
    // The added 1 keeps every code above 0. For example, (3, 2) gives 1 + 3 + 100 * 2 = 204.
    return static_cast<uint16_t>(1 + x + kSheetW * y);
}

class SpriteAtlases : public shelltest::ShellTest
{
  protected:
    // graphicsSet is set to "gs" so that loadAtlas finds the files under graphics/gs/. The atlas
    // and the missing reports are global and survive between tests, so both are cleared here. The
    // 60x60 canvas's graphics become screenGraphics, which is where GameImage draws.
    SpriteAtlases()
    {
        graphicsSet = u"gs";
        releaseAtlas();
        resetMissingReports();
        canvas = DImage::createImage(60, 60);
        g = canvas->getGraphics();
        screenGraphics = g;
    }
    // Clears the global state again, so the next test sees neither this atlas nor the graphics of
    // a canvas that is gone.
    ~SpriteAtlases() override
    {
        releaseAtlas();
        resetMissingReports();
        screenGraphics = nullptr;
    }

    // Writes the list and the sheet as plain files of the program folder. Each colour goes through
    // rgbOf565, so every pixel reads back as its sheetCode.
    void writeAtlas(const std::string& list)
    {
        writeFile("graphics/gs/tesk/sheet.txt", list);
        writeFile("graphics/gs/tesk/sheet.png",
                  pngOf(kSheetW, kSheetH, [](int x, int y) { return rgbOf565(sheetCode(x, y)); }));
    }

    static std::vector<int> rect(const GameImagePtr& image)
    {
        // Gives a piece's position, size and transform as one vector, compared in a single check.
        return {image->x, image->y, image->w, image->h, image->transform};
    }

    // Checks the w x h block at (x0, y0) of the canvas against the sheet pixel that source(i, j)
    // names, and that the pixels around the block stayed white.
    void expectBlock(int x0, int y0, int w, int h,
                     const std::function<std::pair<int, int>(int, int)>& source)
    {
        // Scans the whole canvas so that pixels drawn outside the block are caught too. ASSERT
        // stops at the first mismatch rather than reporting thousands.
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 60; ++x) {
                const int i = x - x0, j = y - y0;
                // When w or h is 0 the block is empty and source is never called, so callers may
                // pass nullptr to check that the canvas is untouched.
                if (i >= 0 && i < w && j >= 0 && j < h) {
                    auto [sx, sy] = source(i, j);
                    ASSERT_EQ(sheetCode(sx, sy), pixelAt(canvas, x, y))
                        << "at " << x << "," << y << " from " << sx << "," << sy;
                } else {
                    ASSERT_EQ(kWhite, pixelAt(canvas, x, y)) << "outside at " << x << "," << y;
                }
            }
        }
    }

    DImagePtr canvas;
    DGraphicsPtr g;
};

} // namespace

TEST_F(SpriteAtlases, SuffixesSelectTheTurnedPiece)
{
    // ship is the 20x30 piece at (10, 0) of the 100x50 sheet.
    writeAtlas("ship.png;10;0;20;30\r\nrock.png;50;10;5;5\r\n");
    loadAtlas(u"/tesk/sheet");
    EXPECT_EQ(kSheetW, atlasWidth);
    EXPECT_EQ(kSheetH, atlasHeight);
    EXPECT_EQ((std::vector<int>{10, 0, 20, 30, 0}), rect(GameImage::fromAtlas(u"ship.png")));
    // _mr gives transform 2 and mirrors x: 100 - 10 - 20 = 70, while y stays the same.
    EXPECT_EQ((std::vector<int>{70, 0, 20, 30, 2}), rect(GameImage::fromAtlas(u"ship.png_mr")));
    // _lv gives transform 3 and leaves the rectangle as it is.
    EXPECT_EQ((std::vector<int>{10, 0, 20, 30, 3}), rect(GameImage::fromAtlas(u"ship.png_lv")));
    // _dn gives transform 5 and swaps the sides. x becomes 50 - 0 - 30 = 20 (the sheet height less
    // y and h), and y becomes the old x, 10.
    EXPECT_EQ((std::vector<int>{20, 10, 30, 20, 5}), rect(GameImage::fromAtlas(u"ship.png_dn")));
    // _up gives transform 6. x becomes the old y, 0, and y becomes 100 - 10 - 20 = 70.
    EXPECT_EQ((std::vector<int>{0, 70, 30, 20, 6}), rect(GameImage::fromAtlas(u"ship.png_up")));
    EXPECT_EQ((std::vector<int>{50, 10, 5, 5, 0}), rect(GameImage::fromAtlas(u"rock.png")));
    // An unknown name, an unknown suffix, or a suffix with no name before it each give null rather
    // than throwing.
    EXPECT_EQ(nullptr, GameImage::fromAtlas(u"wreck.png"));
    EXPECT_EQ(nullptr, GameImage::fromAtlas(u"ship.png_xx"));
    EXPECT_EQ(nullptr, GameImage::fromAtlas(u"_up"));
}

TEST_F(SpriteAtlases, EachTransformDrawsThePieceTurned)
{
    writeAtlas("ship.png;10;0;20;30\r\n");
    loadAtlas(u"/tesk/sheet");
    struct Case
    {
        const char16_t* name;
        int w, h;
        std::function<std::pair<int, int>(int, int)> source; // canvas (i, j) -> sheet (x, y)
    };
    const Case cases[] = {
        {u"ship.png", 20, 30,
         [](int i, int j) {
             return std::pair{10 + i, j};
         }},
        {u"ship.png_mr", 20, 30,
         [](int i, int j) {
             // Mirrored, the piece's right column x = 29 lands at canvas column i = 0.
             return std::pair{29 - i, j};
         }},
        {u"ship.png_lv", 20, 30,
         [](int i, int j) {
             // Transform 3 reverses both axes, so canvas (0, 0) shows sheet (29, 29), the piece's
             // far corner.
             return std::pair{29 - i, 29 - j};
         }},
        // Quarter turn clockwise: the top row is the left column read upwards.
        {u"ship.png_dn", 30, 20,
         [](int i, int j) {
             return std::pair{10 + j, 29 - i};
         }},
        {u"ship.png_up", 30, 20,
         [](int i, int j) {
             // The other quarter turn: the top row is the right column read downwards, starting at
             // (29, 0).
             return std::pair{29 - j, i};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        // Whitens the whole canvas under a full clip before each case, since the previous case
        // drew there.
        g->setColor(0xFFFFFF);
        g->setClip(0, 0, 60, 60);
        g->fillRect(0, 0, 60, 60);
        // The clip covers the block but differs from the full canvas, so the test can tell whether
        // draw restores it.
        g->setClip(3, 4, 50, 51);
        // Whatever the turn, draw puts the piece's top-left corner at (5, 7).
        GameImage::fromAtlas(c.name)->draw(5, 7);
        expectBlock(5, 7, c.w, c.h, c.source);
        // The caller's clip is back.
        EXPECT_EQ(3, g->getClipX());
        EXPECT_EQ(4, g->getClipY());
        EXPECT_EQ(50, g->getClipWidth());
        EXPECT_EQ(51, g->getClipHeight());
    }
}

TEST_F(SpriteAtlases, AnImageThatNoPointerHoldsDrawsAndLives)
{
    writeAtlas("ship.png;10;0;20;30\r\n");
    loadAtlas(u"/tesk/sheet");
    // Made on the stack, outside any smart pointer. Drawing it must leave its reference count at 0
    // and the object usable.
    GameImage piece(10, 0, 20, 30);
    piece.draw(5, 7);
    expectBlock(5, 7, 20, 30, [](int i, int j) { return std::pair{10 + i, j}; });
    EXPECT_EQ(0, piece.getRefCount());
}

TEST_F(SpriteAtlases, AnUnknownTransformDrawsNothing)
{
    writeAtlas("ship.png;10;0;20;30\r\n");
    loadAtlas(u"/tesk/sheet");
    GameImagePtr ship = GameImage::fromAtlas(u"ship.png");
    // No suffix produces transform 1, yet setTransform stores it anyway.
    ship->setTransform(1);
    EXPECT_EQ((std::vector<int>{10, 0, 20, 30, 1}), rect(ship));
    g->setClip(1, 2, 30, 30);
    // For that transform, drawGameImage leaves the canvas white and still restores the clip.
    drawGameImage(g, 0, 0, ship);
    expectBlock(0, 0, 0, 0, nullptr);
    EXPECT_EQ(1, g->getClipX());
    EXPECT_EQ(30, g->getClipWidth());
}

TEST_F(SpriteAtlases, DamagedListsRaiseTheirExceptions)
{
    // Only four fields, so reading the fifth is out of range.
    writeAtlas("ship.png;10;0;20\r\n");
    EXPECT_THROWS_CODE(ExceptionCode::ArrayIndexOutOfBoundsException, loadAtlas(u"/tesk/sheet"));
    // A field that is not a number throws NumberFormatException.
    writeAtlas("ship.png;10;zero;20;30\r\n");
    EXPECT_THROWS_CODE(ExceptionCode::NumberFormatException, loadAtlas(u"/tesk/sheet"));
    // A new load starts from an empty table: nothing of an earlier atlas survives.
    writeAtlas("a.png;0;0;1;1\r\n\r\nb.png;0;0;1;1\r\n");
    loadAtlas(u"/tesk/sheet");
    EXPECT_NE(nullptr, GameImage::fromAtlas(u"a.png"));
    EXPECT_EQ(nullptr, GameImage::fromAtlas(u"b.png")); // after the empty line
    // Reading stops at the first empty line, so the table holds a single piece.
    EXPECT_EQ(1, atlasPieces->size());
    // No list at all: the stream's exception reaches the caller.
    EXPECT_THROWS_CODE(ExceptionCode::IOException, loadAtlas(u"/tesk/none"));
}

// The code and message of what `body` threw (0 and "" when it threw nothing).
template <class Body> std::pair<int32_t, std::string> failureOf(Body body)
{
    try {
        // Converts the message's UTF-16 units to chars for comparison, and deletes the exception,
        // which the catcher owns.
        body();
    } catch (DExceptionBase* e) {
        const std::pair<int32_t, std::string> out{
            e->code,
            std::string(e->message, e->message + std::char_traits<char16_t>::length(e->message))};
        delete e;
        return out;
    }
    return {0, ""};
}

// Every line that `body` wrote to the error output.
template <class Body> std::string errorOutput(Body body)
{
    // The capture collects what body writes to stderr while it lives, so text() is read before it
    // goes out of scope.
    testsupport::StderrCapture stderrText;
    body();
    return stderrText.text();
}

TEST_F(SpriteAtlases, DamagedListsAndMissingPiecesNameTheListLineAndPiece)
{
    // Line numbers count from 1 and name the damaged line, here the second.
    writeAtlas("a.png;0;0;1;1\r\nship.png;10;0;20\r\n");
    EXPECT_EQ(std::make_pair(ExceptionCode::ArrayIndexOutOfBoundsException,
                             std::string("/tesk/sheet.txt line 2: fewer than five fields")),
              failureOf([] { loadAtlas(u"/tesk/sheet"); }));
    writeAtlas("ship.png;10;zero;20;30\r\n");
    EXPECT_EQ(std::make_pair(ExceptionCode::NumberFormatException,
                             std::string("/tesk/sheet.txt line 1: not a number")),
              failureOf([] { loadAtlas(u"/tesk/sheet"); }));

    // A screen that cannot do without a piece or an animation says which, and where.
    writeAtlas("f0.png;0;0;1;1\r\n");
    loadAtlas(u"/tesk/sheet");
    // requirePiece accepts the same suffixes as fromAtlas, so f0.png_mr has transform 2.
    EXPECT_EQ(2, requirePiece(u"f0.png_mr")->transform);
    EXPECT_EQ(std::make_pair(ExceptionCode::IOException,
                             std::string("no piece ship.png in /tesk/sheet.txt")),
              failureOf([] { requirePiece(u"ship.png"); }));
    // Two frames with the second missing, so requireAnimation must name the animation, its list
    // and the missing piece.
    DStringArrayPtr frames(new DStringArray(2));
    (*frames)[0] = DStringPtr(u"f0.png");
    (*frames)[1] = DStringPtr(u"gone.png");
    EXPECT_EQ(std::make_pair(ExceptionCode::IOException,
                             std::string("fire of /tesk/anim.txt: no piece gone.png in "
                                         "/tesk/sheet.txt")),
              failureOf([&] { requireAnimation(frames, u"fire", u"/tesk/anim.txt"); }));
    EXPECT_EQ(std::make_pair(ExceptionCode::IOException,
                             std::string("fire of /tesk/anim.txt: no frames")),
              failureOf([] {
                  requireAnimation(DStringArrayPtr(new DStringArray(0)), u"fire",
                                   u"/tesk/anim.txt");
              }));
    (*frames)[1] = DStringPtr(u"f0.png_up");
    // Once the missing frame is replaced by a turned valid piece, the animation is made with both
    // frames.
    EXPECT_EQ(2, requireAnimation(frames, u"fire", u"/tesk/anim.txt")->frames->length);
}

TEST_F(SpriteAtlases, TheCommonSetServesEveryGraphicsSet)
{
    // This atlas exists only under graphics/common while graphicsSet is gs, so the common set must
    // be searched as well.
    writeFile("graphics/common/menu/icons.txt", "dot.png;1;1;2;2\r\n");
    writeFile("graphics/common/menu/icons.png",
              pngOf(4, 4, [](int x, int y) { return rgbOf565(sheetCode(x, y)); }));
    loadAtlas(u"/menu/icons");
    GameImage::fromAtlas(u"dot.png")->draw(0, 0);
    // dot.png is the 2x2 block at (1, 1) of the 4x4 sheet and lands at canvas (0, 0).
    expectBlock(0, 0, 2, 2, [](int i, int j) { return std::pair{1 + i, 1 + j}; });
}

TEST_F(SpriteAtlases, PiecesThatDoNotFitTheSheetAreRefusedNamingTheLine)
{
    // Pieces up to the sheet's right and bottom edges, and an empty one in its far corner, fit.
    writeAtlas("edge.png;80;20;20;30\r\nnone.png;100;50;0;0\r\n");
    loadAtlas(u"/tesk/sheet");
    // Mirrored, the edge piece starts at 100 - 80 - 20 = 0.
    EXPECT_EQ((std::vector<int>{0, 20, 20, 30, 2}), rect(GameImage::fromAtlas(u"edge.png_mr")));
    EXPECT_NE(nullptr, GameImage::fromAtlas(u"none.png"));

    // One pixel over an edge, a negative side or corner, sums beyond the 32-bit numbers: the
    // atlas is refused whole (the good first line too), and its entry named as damaged.
    for (const char* piece :
         {"ship.png;81;20;20;30", "ship.png;80;21;20;30", "ship.png;-1;0;5;5", "ship.png;0;-1;5;5",
          "ship.png;5;5;-1;5", "ship.png;5;5;5;-1", "ship.png;1;0;2147483647;1",
          "ship.png;0;1;1;2147483647", "ship.png;2147483647;2147483647;2147483647;2147483647",
          "ship.png;-5;-5;2147483647;2147483647", "ship.png;0;0;-2147483648;-2147483648"}) {
        SCOPED_TRACE(piece);
        writeAtlas(std::string("ok.png;0;0;1;1\r\n") + piece + "\r\n");
        std::pair<int32_t, std::string> failure;
        const std::string out =
            errorOutput([&] { failure = failureOf([] { loadAtlas(u"/tesk/sheet"); }); });
        // Skips the 9 characters of "ship.png;" and formats the numbers as "(a, b, c, d)", the way
        // the message shows them.
        const std::string numbers = std::string(piece).substr(9);
        std::string shown = "(" + numbers + ")";
        for (size_t at; (at = shown.find(';')) != std::string::npos;)
            shown.replace(at, 1, ", ");
        const std::string why = "piece ship.png " + shown + " does not fit the 100x50 sheet";
        EXPECT_EQ(std::make_pair(ExceptionCode::IOException, "/tesk/sheet.txt line 2: " + why),
                  failure);
        // The report names the file by its full path under graphics/gs, while the exception names
        // the list by the name given to loadAtlas.
        EXPECT_EQ("pallasterhorn: damaged: /graphics/gs/tesk/sheet.txt: line 2: " + why + "\n",
                  out);
        EXPECT_EQ(nullptr, GameImage::fromAtlas(u"ok.png"));
        // A refused atlas leaves no sheet loaded.
        EXPECT_EQ(nullptr, atlasSheet.get());
        resetMissingReports();
    }
}

TEST_F(SpriteAtlases, ADamagedLineIsNamedAsDamagedAsItWasRead)
{
    // Same damaged list as in the earlier test; here the check is the stderr line.
    writeAtlas("a.png;0;0;1;1\r\nship.png;10;0;20\r\n");
    const std::string out = errorOutput([] {
        EXPECT_THROWS_CODE(ExceptionCode::ArrayIndexOutOfBoundsException,
                           loadAtlas(u"/tesk/sheet"));
    });
    EXPECT_EQ("pallasterhorn: damaged: /graphics/gs/tesk/sheet.txt: line 2: fewer than five "
              "fields\n",
              out);
}

TEST_F(SpriteAtlases, ExtremeRectanglesAreTurnedAndDrawnWithoutOverflow)
{
    // The list refuses such pieces; the image itself still takes any rectangle a caller makes.
    writeAtlas("ship.png;10;0;20;30\r\n");
    loadAtlas(u"/tesk/sheet");
    auto turned = [](int32_t t) {
        // x is INT32_MAX, y is INT32_MIN and the width is INT32_MAX, so mirroring or turning these
        // overflows in plain int arithmetic.
        GameImagePtr image(new GameImage(2147483647, -2147483647 - 1, 2147483647, 5));
        image->setTransform(t);
        return image;
    };
    // The arithmetic wraps as 32-bit numbers do on the device instead of being undefined.
    EXPECT_EQ((std::vector<int>{102, -2147483648, 2147483647, 5, 2}), rect(turned(2)));
    // Transform 5: x = 50 - (-2147483648) - 5 wraps to -2147483603, y takes the old x, and the
    // sides swap.
    EXPECT_EQ((std::vector<int>{-2147483603, 2147483647, 5, 2147483647, 5}), rect(turned(5)));
    // Draws each transform once at an ordinary spot and once near the limits, and none of these
    // draws may mark the canvas.
    for (int32_t t : {0, 2, 3, 5, 6}) {
        turned(t)->draw(-5, 40);
        turned(t)->draw(2147483647, -2147483647);
    }
    // Nothing of the sheet lies at those places.
    expectBlock(0, 0, 0, 0, nullptr);
}

// Animations: frames of one colour each, told apart by the canvas pixel they leave.
class Animations : public SpriteAtlases
{
  protected:
    Animations()
    {
        // Three 1x1 frames at x 0, 1 and 2 of the top row, with sheetCode 1, 2 and 3, so a pixel's
        // value minus 1 is the frame index.
        writeAtlas("f0.png;0;0;1;1\r\nf1.png;1;0;1;1\r\nf2.png;2;0;1;1\r\n");
        loadAtlas(u"/tesk/sheet");
    }
    // The frame index that one paint at (0, 0) drew.
    int paintOnce(Animation& a)
    {
        a.paint(0, 0);
        return pixelAt(canvas, 0, 0) - 1;
    }
    static DStringArrayPtr names(std::initializer_list<const char16_t*> list)
    {
        // Builds the DStringArray of frame names that Animation takes.
        DStringArrayPtr a(new DStringArray(static_cast<int32_t>(list.size())));
        int32_t i = 0;
        for (const char16_t* n : list)
            (*a)[i++] = DStringPtr(n);
        return a;
    }
};

TEST_F(Animations, FramesAdvanceAfterDrawing)
{
    Animation a(names({u"f0.png", u"f1.png", u"f2.png"}));
    // A new animation steps every two ticks.
    EXPECT_EQ(2, a.ticksPerFrame);
    a.reset();
    std::vector<int> drawn, wrapped;
    for (int i = 0; i < 10; ++i) {
        drawn.push_back(paintOnce(a));
        wrapped.push_back(a.wrapped);
    }
    // After reset, frame 0 is drawn three times, then each frame twice in turn.
    EXPECT_EQ((std::vector<int>{0, 0, 0, 1, 1, 2, 2, 0, 0, 1}), drawn);
    // Set in the one paint where the last frame gave way to frame 0.
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0, 0, 1, 0, 0, 0}), wrapped);
}

TEST_F(Animations, AStoppedAnimationKeepsItsFrame)
{
    Animation a(names({u"f0.png", u"f1.png"}));
    a.reset();
    for (int i = 0; i < 3; ++i)
        paintOnce(a);
    // After three paints the two-frame animation shows frame 1, and with playing at 0 it keeps
    // showing it.
    a.playing = 0;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(1, paintOnce(a));
    EXPECT_EQ(0, a.wrapped);
    // toString gives null for an Animation.
    EXPECT_EQ(nullptr, a.toString());
}

TEST_F(Animations, ACounterLeftRunningForAgesWraps)
{
    Animation a(names({u"f0.png", u"f1.png"}));
    // At the largest counter, one more paint wraps it to INT32_MIN, and frame 0 is drawn.
    a.counter = 2147483647;
    EXPECT_EQ(0, paintOnce(a));
    EXPECT_EQ(-2147483647 - 1, a.counter);
    EXPECT_EQ(0, a.frame);
}

TEST_F(Animations, AMissingPieceIsANullFrame)
{
    // A name missing from the atlas leaves a null entry rather than failing the construction.
    Animation a(names({u"f0.png", u"gone.png"}));
    EXPECT_NE(nullptr, (*a.frames)[0].get());
    EXPECT_EQ(nullptr, (*a.frames)[1].get());
    a.frame = 1;
    // Painting the null frame throws NullPointerException, and so does painting a default-made
    // Animation.
    EXPECT_THROWS_CODE(ExceptionCode::NullPointerException, a.paint(0, 0));
    Animation empty;
    EXPECT_THROWS_CODE(ExceptionCode::NullPointerException, empty.paint(0, 0));
}
