#include "gamelib/SpriteAtlas.h"

#include "gamelib/ClipKeeper.h"
#include "gamelib/GameLib.h"
#include "gamelib/MissingReport.h"
#include "gamelib/ScreenCanvas.h"
#include "gamelib/TextTable.h"

#include "lang/DInteger.h"
#include "lang/DintArray.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace gamelib {

using namespace qev::lang;
using qev::microedition::lcdui::DGraphics;
using qev::microedition::lcdui::DGraphicsPtr;
using qev::microedition::lcdui::DImage;
using qev::microedition::lcdui::DImagePtr;

qev::util::DHashtablePtr atlasPieces;
DImagePtr atlasSheet;
DImagePtr atlasMirrored;
DImagePtr atlasHalfTurned;
DImagePtr atlasQuarterTurned;
DImagePtr atlasThreeQuarterTurned;
int32_t atlasWidth = 0;
int32_t atlasHeight = 0;
DStringPtr atlasListName;

namespace {

constexpr int32_t kFields = 5;

void dropSheet()
{
    atlasSheet = atlasMirrored = atlasHalfTurned = atlasQuarterTurned = atlasThreeQuarterTurned =
        nullptr;
    atlasWidth = atlasHeight = 0;
}

// A piece as its line gave it, kept until the sheet is there to check it against.
struct ListedPiece
{
    DStringPtr name;
    DintArrayPtr rect;
    int32_t line;
};

// Where a list was read from: its name for messages, and the entry named as damaged.
struct PieceList
{
    DStringPtr name;
    DStringPtr entry;

    // The list's name and line go into the message, and the entry read is named as damaged, so
    // that a damaged list can be found.
    [[noreturn]] void fail(int32_t code, int32_t line, const DStringPtr& what) const
    {
        reportDamaged(entry, DStringPtr(u"line ") + line + u": " + what);
        throwWithMessage(code, name + u" line " + line + u": " + what);
    }
};

std::vector<ListedPiece> readPieces(const qev::io::DInputStreamPtr& in, const PieceList& list)
{
    std::vector<ListedPiece> pieces;
    int32_t lineNumber = 0;
    for (DStringPtr line = readTextLine(in, false); line; line = readTextLine(in, false)) {
        ++lineNumber;
        DStringArrayPtr f = splitText(line, u';');
        if (f->length < kFields)
            list.fail(ExceptionCode::ArrayIndexOutOfBoundsException, lineNumber,
                      u"fewer than five fields");
        DintArrayPtr rect(new DintArray(4));
        try {
            for (int32_t i = 0; i < 4; ++i)
                (*rect)[i] = DInteger::parseInt((*f)[i + 1]);
        } catch (DExceptionBase* e) {
            if (e->code != ExceptionCode::NumberFormatException)
                throw;
            delete e;
            list.fail(ExceptionCode::NumberFormatException, lineNumber, u"not a number");
        }
        pieces.push_back({(*f)[0], rect, lineNumber});
    }
    return pieces;
}

// Whether the rectangle lies within the loaded sheet, without negative sides; the sums are
// taken wide, as the numbers come from the list.
bool fitsSheet(const DintArray& r)
{
    return r[0] >= 0 && r[1] >= 0 && r[2] >= 0 && r[3] >= 0 && int64_t(r[0]) + r[2] <= atlasWidth &&
           int64_t(r[1]) + r[3] <= atlasHeight;
}

// A piece is drawn by clipping to its rectangle in the sheet: one that reaches outside the
// sheet, or has a negative size, is damaged data, and its numbers would reach the drawing
// arithmetic of the games unchecked.
void checkPiece(const ListedPiece& piece, const PieceList& list)
{
    const DintArray& r = *piece.rect;
    if (fitsSheet(r))
        return;
    list.fail(ExceptionCode::IOException, piece.line,
              u"piece " + piece.name + u" (" + r[0] + u", " + r[1] + u", " + r[2] + u", " + r[3] +
                  u") does not fit the " + atlasWidth + u"x" + atlasHeight + u" sheet");
}

int32_t clampToInt(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

} // namespace

void loadAtlas(DStringPtr name)
{
    if (!atlasPieces)
        atlasPieces = new qev::util::DHashtable(11, 75);
    atlasPieces->clear();
    dropSheet();
    PieceList list{name + u".txt", nullptr};
    atlasListName = list.name;
    qev::io::DInputStreamPtr in = GameLib::openGraphicsStream(list.name, &list.entry);
    std::vector<ListedPiece> pieces;
    try {
        pieces = readPieces(in, list);
    } catch (...) {
        in->close();
        throw;
    }
    in->close();
    DImagePtr sheet = GameLib::loadImage(name + u".png", DImage::TRANS_NONE);
    if (!sheet)
        throwWithMessage(ExceptionCode::IOException, u"no atlas sheet " + name + u".png");
    atlasWidth = sheet->getWidth();
    atlasHeight = sheet->getHeight();
    try {
        for (const ListedPiece& piece : pieces)
            checkPiece(piece, list);
    } catch (...) {
        // No piece of a damaged list is drawn.
        dropSheet();
        throw;
    }
    for (const ListedPiece& piece : pieces)
        atlasPieces->put(DObjectPtr(piece.name.get()), DObjectPtr(piece.rect));
    atlasThreeQuarterTurned = DImage::createImage(sheet, DImage::TRANS_ROT270);
    atlasQuarterTurned = DImage::createImage(sheet, DImage::TRANS_ROT90);
    atlasHalfTurned = DImage::createImage(sheet, DImage::TRANS_ROT180);
    atlasMirrored = DImage::createImage(sheet, DImage::TRANS_MIRROR);
    atlasSheet = sheet;
}

void releaseAtlas()
{
    atlasPieces = nullptr;
    atlasListName = nullptr;
    dropSheet();
}

GameImagePtr requirePiece(DStringPtr pieceName)
{
    GameImagePtr piece = GameImage::fromAtlas(pieceName);
    if (!piece)
        throwWithMessage(ExceptionCode::IOException,
                         u"no piece " + pieceName + u" in " + atlasListText());
    return piece;
}

DStringPtr atlasListText()
{
    return atlasListName ? atlasListName : DStringPtr(u"the atlas");
}

void drawGameImage(int32_t x, int32_t y, GameImagePtr image)
{
    drawGameImage(screenGraphics, x, y, image);
}

void drawGameImage(DGraphicsPtr graphics, int32_t x, int32_t y, GameImagePtr image)
{
    drawGameImage(*graphics, x, y, *image);
}

void drawGameImage(DGraphics& g, int32_t x, int32_t y, const GameImage& piece)
{
    DImagePtr copy;
    int64_t left = int64_t(x) - piece.x;
    int64_t top = int64_t(y) - piece.y;
    switch (piece.transform) {
    case 0:
        copy = atlasSheet;
        break;
    case 2:
        copy = atlasMirrored;
        break;
    case 5:
        copy = atlasQuarterTurned;
        break;
    case 6:
        copy = atlasThreeQuarterTurned;
        break;
    case 3:
        // The rectangle is the sheet's: its corner in the half-turned copy is far from (x, y).
        copy = atlasHalfTurned;
        left = int64_t(x) + piece.x + piece.w - atlasWidth;
        top = int64_t(y) + piece.y + piece.h - atlasHeight;
        break;
    default:
        return;
    }
    if (!copy)
        return;
    ClipKeeper keep(g);
    g.setClip(x, y, piece.w, piece.h);
    g.drawImage(copy, clampToInt(left), clampToInt(top), DGraphics::TOP | DGraphics::LEFT);
}

} // namespace gamelib
