// Gallery pictures: a background with overlays, composed from the picture list "/img/all.txt"
// as its plan says.
#include "gamelib/GameLib.h"
#include "gamelib/GameMenu.h"
#include "gamelib/MissingReport.h"
#include "gamelib/PicturePlan.h"
#include "gamelib/ScreenCanvas.h"
#include "gamelib/TextTable.h"

#include "lang/DInteger.h"

#include <string>
#include <vector>

namespace gamelib {

using qev::lang::DInteger;
using qev::lang::DStringArrayPtr;
using qev::lang::DStringPtr;
using qev::microedition::lcdui::DGraphics;
using qev::microedition::lcdui::DGraphicsPtr;
using qev::microedition::lcdui::DImagePtr;

namespace {

// An overlay position from the list may be any number: it wraps as on the device instead of
// overflowing.
int32_t wrappingSum(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// The list's lines, and the entry they were read from, named when they cannot make a picture.
struct PictureList
{
    std::vector<DStringPtr> lines;
    DStringPtr entry;

    void damaged(int32_t index, const char* what) const
    {
        reportDamaged(entry, "line " + std::to_string(index + 1) + ": " + what);
    }
};

PictureList readPictureList()
{
    PictureList list;
    qev::io::DInputStreamPtr in = GameLib::openGraphicsStream(u"/img/all.txt", &list.entry);
    for (DStringPtr line; (line = readTextLine(in, false));)
        list.lines.push_back(line);
    in->close();
    return list;
}

void compose(int32_t n, const DGraphicsPtr& g)
{
    const PictureList list = readPictureList();
    // Every picture of the screens that show one comes from this list: without lines they
    // would all stay blank without a word.
    if (list.lines.empty())
        reportDamaged(list.entry, "no pictures");
    const PicturePlan plan = planPicture(list.lines, n);
    if (plan.background < 0)
        return;
    DStringPtr backgroundName;
    if (!tolerant([&] { backgroundName = picturePayload(list.lines[size_t(plan.background)]); })) {
        list.damaged(plan.background, "no picture name");
        return;
    }
    DImagePtr background = GameLib::loadImage(u"/img/" + backgroundName + u".jpg", 0);
    // A background smaller than the screen (176x220 shows the 176x208 set) is framed in black.
    GameMenu::clearAround(*g, background);
    g->drawImage(background, screenWidth / 2, screenHeight / 2,
                 DGraphics::HCENTER | DGraphics::VCENTER);
    const int32_t left = (screenWidth - background->getWidth()) / 2;
    const int32_t top = (screenHeight - background->getHeight()) / 2;
    for (int32_t d : plan.overlays) {
        DStringPtr name;
        int32_t x = 0, y = 0;
        if (!tolerant([&] {
                DStringArrayPtr fields = splitText(picturePayload(list.lines[size_t(d)]), u';');
                x = DInteger::parseInt(fields[1]);
                y = DInteger::parseInt(fields[2]);
                name = fields[0];
            })) {
            // The picture ends with the overlays drawn so far, as the list cannot say more.
            list.damaged(d, "not an overlay \"name;x;y\"");
            return;
        }
        DImagePtr overlay = GameLib::loadImage(u"/img/dress/" + name + u".png", 0);
        g->drawImage(overlay, wrappingSum(x, left), wrappingSum(y, top),
                     DGraphics::TOP | DGraphics::LEFT);
    }
}

} // namespace

void GameLib::drawPicture(int32_t n, DGraphicsPtr g)
{
    tolerant([&] { compose(n, g); });
}

} // namespace gamelib
