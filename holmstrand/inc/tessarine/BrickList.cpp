/*
 * Lays out and draws the brick field of the game: the constructor fetches every atlas piece the
 * field needs, sizes the cells and grid to the screen and the paddle, and makes the bricks and two
 * off-screen layers. loadLevel reads a round file, rebuilds the walls layer through
 * buildBackground and drawWalls, copies it into the bricks layer, paints each brick there and
 * deals out bonuses. The shared drawTarget decides where Brick::paint draws: it is pointed at the
 * bricks layer while bricks are painted into it and set back afterwards. The paddle must exist
 * before the constructor runs.
 */
#include "tessarine/BrickList.h"

#include "gamelib/ScreenPicture.h"
#include "tessarine/LevelFile.h"
#include "tessarine/Platform.h"
#include "tessarine/TessarineGlobals.h"

#include "gamelib/GameLib.h"
#include "gamelib/GameStatics.h"
#include "gamelib/ScreenCanvas.h"
#include "gamelib/SpriteAtlas.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace tessarine {

using gamelib::GameImage;
using gamelib::GameImageArray;
using gamelib::GameImageArrayPtr;
using gamelib::GameImagePtr;
using gamelib::screenHeight;
using gamelib::screenWidth;
using qev::lang::DString;
using qev::lang::DStringPtr;
using qev::microedition::lcdui::DGraphics;
using qev::microedition::lcdui::DImage;
using qev::microedition::lcdui::DImagePtr;

namespace {

// requirePiece throws IOException naming the piece when the atlas lacks it, so a missing picture
// stops the screen's start rather than leaving a null.
GameImagePtr piece(const DStringPtr& name)
{
    return gamelib::requirePiece(name);
}

// Fetches count pieces named prefix, number, suffix; ("b1_", 0, 2, ".png") asks for "b1_0.png" and
// "b1_1.png".
GameImageArrayPtr pieces(const char16_t* prefix, int32_t first, int32_t count,
                         const char16_t* suffix)
{
    GameImageArrayPtr out = new GameImageArray(count);
    for (int32_t i = 0; i < count; ++i)
        (*out)[i] = piece(DStringPtr(new DString(prefix)) + (first + i) + suffix);
    return out;
}

// A copy of the picture with the band of columns from..to darkened (negative level) or
// lightened by |level| of 255.
DImagePtr shadeImage(const DImagePtr& source, int32_t level, int32_t from, int32_t to)
{
    const int32_t w = source->getWidth();
    const int32_t h = source->getHeight();
    DImagePtr copy = DImage::createImage(w, h);
    qev::microedition::lcdui::DGraphicsPtr graphics = copy->getGraphics();
    DGraphics& g = *graphics;
    g.drawImageOpaque(source, 0, 0, DGraphics::TOP | DGraphics::LEFT);
    const int32_t n = to - from + 1;
    // An empty or reversed band leaves a plain opaque copy.
    if (n <= 0)
        return copy;
    // Every pixel of the band gets the same ARGB value; level -100 gives alpha 100 over black,
    // about 39% darker.
    const int32_t alpha = std::min(255, level < 0 ? -level : level);
    const int32_t rgb = level > 0 ? 0xFFFFFF : 0;
    qev::lang::DintArrayPtr row = new qev::lang::DintArray(n);
    for (int32_t i = 0; i < n; ++i)
        (*row)[i] = static_cast<int32_t>((static_cast<uint32_t>(alpha) << 24) | rgb);
    for (int32_t yy = 0; yy < h; ++yy)
        g.drawRGB(row, 0, n, from, yy, n, 1, true);
    return copy;
}

} // namespace

BrickList::BrickList(int32_t ballRadius)
{
    // On a 208-pixel-wide screen neighbouring cells overlap by two pixels.
    columnGap = screenWidth == 208 ? -2 : 0;
    rowGap = 0;
    leftWall = new GameImageArray(4);
    rightWall = new GameImageArray(4);
    for (int32_t i = 0; i < 4; ++i) {
        // Names run "t1_L.png" to "t4_L.png"; the right wall uses the same names with "_mr" added.
        DStringPtr name = DStringPtr(new DString(u"t")) + (i + 1) + u"_L.png";
        (*leftWall)[i] = piece(name);
        (*rightWall)[i] = piece(name + u"_mr");
    }
    topBorder = piece(DStringPtr(new DString(u"t1_L.png_dn")));
    brickImages = new GameImageArray(10);
    // By type; a destroyed brick's flash at 0, where no kind has an image.
    (*brickImages)[0] = piece(DStringPtr(new DString(u"b_flash.png")));
    (*brickImages)[Brick::TYPE_REGENERATING] = piece(DStringPtr(new DString(u"b3_0.png")));
    for (int32_t t = Brick::TYPE_DETONATOR; t <= Brick::TYPE_PLAIN_B; ++t)
        (*brickImages)[t] = piece(DStringPtr(new DString(u"b")) + t + u".png");
    (*brickImages)[Brick::TYPE_BOMB] = piece(DStringPtr(new DString(u"b8_0.png")));
    (*brickImages)[Brick::TYPE_FIVE_HIT] = piece(DStringPtr(new DString(u"b9_0.png")));
    twoHitImages = pieces(u"b1_", 0, 2, u".png");
    threeHitImages = pieces(u"b2_", 0, 3, u".png");
    crackImages = pieces(u"b9_p", 0, 4, u".png");
    brickAnimations = new qev::lang::DTypedArray<gamelib::Animation>(4);
    const char16_t* const keys[4] = {u"b3dis", u"b3app", u"iskra", u"detonation"};
    for (int32_t i = 0; i < 4; ++i)
        (*brickAnimations)[i] = requiredAnimation(keys[i]);

    GameImagePtr corner = (*leftWall)[3];
    gridTop = corner ? corner->h : 0;
    GameImagePtr flash = (*brickImages)[0];
    const int32_t w = flash ? flash->w : 1;
    const int32_t h = flash ? flash->h : 1;
    cellWidth = w + 1;
    // Each cell first gets a one-pixel gap; when the grid and both border margins would not fit,
    // the gap is dropped, narrowing the grid by one pixel per column.
    gridWidth = kColumns * (w + columnGap + 1);
    if (screenWidth + 2 < gridWidth + 2 * kBorderMargin) {
        cellWidth = w;
        gridWidth -= kColumns;
    }
    // Centres the grid; an odd leftover pixel goes to the right side.
    gridLeft = (screenWidth - gridWidth) / 2;
    cellHeight = h + 1;
    gridHeight = kRows * (h + rowGap + 1);
    if (screenHeight + 2 < gridHeight + kBottomMargin + gridTop) {
        cellHeight = h;
        gridHeight -= kRows;
    }
    Platform& pad = *paddle;
    // When the paddle, a ball's height and the grid do not fit below gridTop, the grid moves up,
    // with gridTop kept within -2..7, and the paddle's bottom margin takes what is left, at most
    // 12.
    if (screenHeight < pad.bottomMargin + 2 * ballRadius + pad.height + gridHeight + gridTop) {
        gridTop = std::clamp(
            screenHeight - 2 * ballRadius - gridHeight - pad.bottomMargin - pad.height, -2, 7);
        pad.bottomMargin =
            std::min(12, screenHeight - 2 * ballRadius - pad.height - gridHeight - gridTop);
    }
    grid = new BrickArray2d(kRows);
    for (int32_t r = 0; r < kRows; ++r) {
        (*grid)[r] = new BrickArray(kColumns);
        for (int32_t c = 0; c < kColumns; ++c)
            (*grid)[r][c] = new Brick(gridLeft + c * (cellWidth + columnGap),
                                      gridTop + r * (cellHeight + rowGap), c, r);
    }
    // Set again from the final cell sizes so that drawWalls and the top border span exactly the
    // columns and rows built.
    gridWidth = kColumns * (cellWidth + columnGap);
    gridHeight = kRows * (cellHeight + rowGap);
    bricksLayer = DImage::createImage(screenWidth, screenHeight);
    bricksGraphics = bricksLayer->getGraphics();
    wallsLayer = DImage::createImage(screenWidth, screenHeight);
    wallsGraphics = wallsLayer->getGraphics();
}

int32_t BrickList::columnAt(int32_t px)
{
    // Pixel to column; values outside 0..kColumns-1 are possible, and brickAt turns them into
    // null.
    return (px - gridLeft) / (cellWidth + columnGap);
}

int32_t BrickList::rowAt(int32_t py)
{
    return (py - gridTop) / (cellHeight + rowGap);
}

int32_t BrickList::rowTop(int32_t r)
{
    // Scaled by 16: with gridTop 7, cellHeight 9 and rowGap 0, row 2 gives (7 + 18) * 16 = 400.
    return (gridTop + r * (cellHeight + rowGap)) * 16;
}

int32_t BrickList::rowBottom(int32_t r)
{
    // A row's bottom is the next row's top, so it includes the row gap.
    return rowTop(r + 1);
}

int32_t BrickList::columnLeft(int32_t c)
{
    return (gridLeft + c * (cellWidth + columnGap)) * 16;
}

int32_t BrickList::columnRight(int32_t c)
{
    return columnLeft(c + 1);
}

Brick* BrickList::brickAt(int32_t r, int32_t c)
{
    if (r < 0 || r >= kRows || c < 0 || c >= kColumns)
        return nullptr;
    // Returns a raw pointer into the grid; it stays valid while this list's grid exists.
    return (*grid)[r][c].operator->();
}

void BrickList::repaintNeighbours(int32_t r, int32_t c)
{
    // Brick::paint draws to drawTarget, so the neighbours are redrawn into the bricks layer and
    // the caller's target is restored.
    qev::microedition::lcdui::DGraphicsPtr saved = drawTarget;
    drawTarget = bricksGraphics;
    for (int32_t side = -1; side <= 1; side += 2)
        if (Brick* b = brickAt(r, c + side))
            b->paint();
    drawTarget = saved;
}

// Sums the hits left on bricks that count, the same measure loadLevel starts remaining with.
int32_t BrickList::standingHitPoints()
{
    int32_t sum = 0;
    for (int32_t r = 0; r < kRows; ++r)
        for (int32_t c = 0; c < kColumns; ++c) {
            Brick* b = brickAt(r, c);
            if (b->counts())
                sum += b->hits;
        }
    return sum;
}

void BrickList::cellOf(int32_t byte, int32_t& type, int32_t& hitPoints)
{
    struct Kind
    {
        int32_t type;
        int32_t hitPoints;
    };
    // By the letter's place in the alphabet ("i" is a second two-hit letter).
    static constexpr Kind kKinds[] = {{Brick::TYPE_TWO_HIT, 2},      {Brick::TYPE_THREE_HIT, 3},
                                      {Brick::TYPE_REGENERATING, 1}, {Brick::TYPE_DETONATOR, 1},
                                      {Brick::TYPE_HARD, 1},         {Brick::TYPE_PLAIN, 1},
                                      {Brick::TYPE_PLAIN_B, 1},      {Brick::TYPE_BOMB, 1},
                                      {Brick::TYPE_TWO_HIT, 2},      {Brick::TYPE_FIVE_HIT, 5}};
    // The cell's letter in the shared brick alphabet; a byte outside it is an empty cell.
    const int32_t i = byte >= 0 && byte <= 0xFF
                          ? gamelib::brickLetters->indexOf(static_cast<char16_t>(byte))
                          : -1;
    // A letter past the table's ten kinds is also an empty cell.
    if (i < 0 || i >= static_cast<int32_t>(std::size(kKinds))) {
        type = Brick::TYPE_EMPTY;
        hitPoints = 0;
        return;
    }
    type = kKinds[i].type;
    hitPoints = kKinds[i].hitPoints;
}

int32_t BrickList::pictureOf(int32_t level)
{
    // Pictures cycle through 1..14: level 15 gives 1, and level 0 gives -1 % 14 = -1, then 13 + 1
    // = 14.
    const int32_t m = (level - 1) % 14;
    return (m < 0 ? m + 14 : m) + 1;
}

void BrickList::buildBackground()
{
    DImagePtr plain = gamelib::blankScreenPicture();
    gamelib::GameLib::drawPicture(pictureOf(levelNumber), plain->getGraphics());
    // The whole width of the picture is darkened before the walls go on it, so the walls stay at
    // full brightness.
    picture = shadeImage(plain, -100, 0, screenWidth - 1);
    DGraphics& g = *wallsGraphics;
    g.setClip(0, 0, screenWidth, screenHeight);
    g.setColor(0);
    g.fillRect(0, 0, screenWidth, screenHeight);
    g.drawImageOpaque(picture, screenWidth / 2, 0, DGraphics::TOP | DGraphics::HCENTER);
    drawWalls();
    // drawWalls narrows the clip to the walls; the full screen is restored for later drawing to
    // this layer.
    g.setClip(0, 0, screenWidth, screenHeight);
}

void BrickList::drawWalls()
{
    DGraphics& g = *wallsGraphics;
    GameImagePtr tile = (*leftWall)[0];
    GameImagePtr corner = (*leftWall)[3];
    if (!tile || tile->h <= 0)
        return;
    const int32_t tw = tile->w;
    // Both walls stand inside the clip: the grid and a tile's width on either side.
    g.setClip(gridLeft - tw, 0, gridWidth + 2 * tw, screenHeight);
    // Corners are drawn only when the grid starts low enough to leave their height above it.
    const bool cornered = corner && gridTop >= corner->h;
    int32_t top = 0;
    if (cornered) {
        gamelib::drawGameImage(g, gridLeft - tw, 0, *corner);
        if (GameImagePtr rc = (*rightWall)[3])
            gamelib::drawGameImage(g, gridLeft + gridWidth, 0, *rc);
        top = corner->h;
    }
    // Wall tiles repeat pieces 0, 1, 2 down the screen; piece 3 is used only as the corner.
    for (int32_t i = 0; top + i * tile->h < screenHeight; ++i) {
        const int32_t yy = top + i * tile->h;
        if (GameImagePtr l = (*leftWall)[i % 3])
            gamelib::drawGameImage(g, gridLeft - tw, yy, *l);
        if (GameImagePtr r = (*rightWall)[i % 3])
            gamelib::drawGameImage(g, gridLeft + gridWidth, yy, *r);
    }
    if (cornered && topBorder && topBorder->w > 0) {
        const int32_t bw = topBorder->w;
        int32_t n = gridWidth / bw;
        // f is how far n + 1 whole tiles would overrun the grid, spread across the tiles by
        // shifting tile i left by i * f / (n + 1). With gridWidth 96 and bw 12, n = 8 and f = 12,
        // a whole tile, so n becomes 7 and eight tiles meet edge to edge.
        int32_t f = (n + 1) * bw - gridWidth;
        if (f == bw) {
            n -= 1;
            f = 0;
        }
        for (int32_t i = 0; i <= n; ++i)
            gamelib::drawGameImage(g, i * bw + gridLeft - (i * f) / (n + 1), 0, *topBorder);
    }
}

void BrickList::loadLevel(int32_t level)
{
    // Levels below 10 get a leading zero: level 7 reads "/data/tesk/data/round07.txt".
    DStringPtr name = DStringPtr(new DString(u"/data/tesk/data/round")) + (level < 10 ? u"0" : u"");
    name = name + level + u".txt";
    // Read and checked before anything is redrawn: when the file is missing or damaged the level
    // in play keeps its picture, walls and bricks as they are shown.
    const std::vector<std::string> rows = readLevelFile(name);
    levelNumber = level;
    buildBackground();
    remaining = 0;
    DGraphics& g = *bricksGraphics;
    g.setClip(0, 0, screenWidth, screenHeight);
    // The bricks layer starts as a copy of the walls, and the bricks are painted on top of it.
    g.drawImageOpaque(wallsLayer, 0, 0, DGraphics::TOP | DGraphics::LEFT);
    drawTarget = bricksGraphics;
    for (int32_t r = 0; r < kRows; ++r) {
        // Rows and cells are indexed without checks, so the rows returned must hold at least kRows
        // lines of kColumns bytes.
        const std::string& cells = rows[static_cast<size_t>(r)];
        for (int32_t c = 0; c < kColumns; ++c) {
            int32_t type = 0;
            int32_t hitPoints = 0;
            cellOf(static_cast<uint8_t>(cells[static_cast<size_t>(c)]), type, hitPoints);
            Brick& b = *(*grid)[r][c];
            b.init(type, hitPoints);
            if (Brick::counts(type))
                remaining += hitPoints;
            b.animation = nullptr;
            b.paint();
        }
    }
    // Later painting, such as animateBricks, goes to the screen again.
    drawTarget = gamelib::screenGraphics;
    // Every cell is cleared first: a brick of an unfinished level must not keep its bonus.
    for (int32_t r = 0; r < kRows; ++r)
        for (int32_t c = 0; c < kColumns; ++c) {
            Brick& b = *(*grid)[r][c];
            b.bonus = 0;
            if (b.counts()) {
                // Only bricks that count get a bonus: draws 1 to 12 become the bonus, higher draws
                // give none.
                const int32_t draw = randomRange(1, 16);
                if (draw < 13)
                    b.bonus = draw;
            }
        }
    playSoundOnce(SOUND_RESPAWN);
}

void BrickList::animateBricks()
{
    for (int32_t r = 0; r < kRows; ++r)
        for (int32_t c = 0; c < kColumns; ++c) {
            Brick& b = *(*grid)[r][c];
            // Empty cells are skipped; each other brick draws its animation to the current
            // drawTarget.
            if (b.type != Brick::TYPE_EMPTY)
                b.paintAnimation();
        }
}

} // namespace tessarine
