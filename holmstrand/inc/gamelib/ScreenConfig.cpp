// The configuration of the screen resolution: which graphics set it uses, and so whether the
// resolution is supported at all.
#include "gamelib/GameLib.h"
#include "gamelib/MissingReport.h"
#include "gamelib/ResourceNames.h"
#include "gamelib/ScreenCanvas.h"
#include "gamelib/TextTable.h"

#include "io/D7zipInputStream.h"
#include "io/DFileInputStream.h"
#include "lang/DInteger.h"
#include "platform/files.h"

namespace gamelib {

using qev::io::D7zipInputStream;
using qev::lang::DExceptionBase;
using qev::lang::DInteger;
using qev::lang::DObjectPtr;
using qev::lang::DStringPtr;
using qev::util::DHashtablePtr;

namespace {

// The entry every start needs whatever the resolution: an archive without it is not this game's
// data, and a missing configuration then says nothing about the screen.
constexpr const char16_t* kAlwaysRead = u"/graphics/logo.png";

// What the data did wrong when the configuration `name` could not be read; null when the data is
// this game's and simply has no configuration for the resolution.
DStringPtr dataFault(const DStringPtr& name, const DExceptionBase& e)
{
    if (!D7zipInputStream::isArchiveOpen())
        return DStringPtr();
    if (D7zipInputStream::holds(name))
        return messageOf(e);
    if (!D7zipInputStream::holds(kAlwaysRead))
        return u"not this game's data: no entry " + name + u" and no entry " + kAlwaysRead;
    return DStringPtr();
}

// Whether the data has pictures for the set: an archive folder (also under the prefix that
// images are first looked for under on this screen), or a folder of plain files in the program's
// folder, where lookups end when the archive lacks a name.
bool holdsGraphicsSet(const DStringPtr& set)
{
    // An empty name would be the folder of all sets.
    if (set->length() == 0)
        return false;
    const DStringPtr folder = u"/graphics/" + set;
    if (D7zipInputStream::holdsUnder(folder) ||
        D7zipInputStream::holdsUnder(imagePathFor(screenHeight) + folder))
        return true;
    const DWORD attributes = GetFileAttributesW(qev::io::programFilePath(folder, true)->chars());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// What makes the configuration `name`, read from the archive, unusable, or null: it sets
// nothing, or the data has neither the graphics set it leads to (the key's own name when it
// names none) nor the common set, so that no picture of the game could be found.
DStringPtr unusableConfig(const DStringPtr& name, const DHashtablePtr& config)
{
    if (!D7zipInputStream::holds(name))
        return DStringPtr();
    if (config->size() == 0)
        return u"no settings";
    if (holdsGraphicsSet(graphicsSet) || holdsGraphicsSet(u"common"))
        return DStringPtr();
    if (!config->containsKey(DObjectPtr(DStringPtr(u"graphics"))))
        return u"no graphics setting";
    return u"graphics set \"" + graphicsSet + u"\" is not in the data";
}

} // namespace

bool GameLib::loadScreenConfig(DStringPtr* fault)
{
    const DStringPtr name =
        u"/" + DInteger::toString(screenWidth) + u"x" + DInteger::toString(screenHeight);
    try {
        DHashtablePtr config = loadTextTable(getResourceAsStream(name), false);
        graphicsSet = getTextFrom(config, u"graphics");
        if (const DStringPtr unusable = unusableConfig(name, config)) {
            reportDamaged(name, unusable);
            if (fault)
                *fault = name + u": " + unusable;
            return false;
        }
        loadFolderAliases(graphicsSet, aliasedFolders(shellScreens().games));
        return true;
    } catch (DExceptionBase* e) {
        if (!e->isException())
            throw;
        if (fault)
            *fault = dataFault(name, *e);
        delete e;
    }
    return false;
}

} // namespace gamelib
