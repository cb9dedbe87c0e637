/*
 * Checks how GameLib turns a resource name into bytes. It covers the large-screen ppc variant for
 * some kinds of file, plain files of the program folder when the archive lacks a name, and the
 * graphics set, folder aliases and common set that the screen configuration chooses. Each test
 * opens an archive with openArchive or writes plain files with writeFile, then sets the screen
 * globals or calls loadScreenConfig, and reads back through the helpers below. The graphics and
 * image lookups run only after loadScreenConfig, because they depend on the graphicsSet and
 * folderAliases globals that it fills.
 */
#include "ShellFixture.h"

#include "gamelib/GameLib.h"
#include "gamelib/ScreenCanvas.h"

#include "lang/DExceptionBase.h"
#include "microedition/lcdui/DImage.h"

using gamelib::GameLib;
using qev::lang::DString;
using qev::lang::DStringPtr;
using qev::lang::ExceptionCode::IOException;

namespace {

class ResourceLookup : public shelltest::ShellTest
{
  protected:
    // Reads the whole stream for an absolute resource name. A failed lookup surfaces as whatever
    // exception GameLib::getResourceAsStream throws.
    std::string resource(const char16_t* name)
    {
        return readAll(GameLib::getResourceAsStream(name));
    }
    // Same as resource, but through the graphics lookup, which also searches the alias folder and
    // the common set.
    std::string graphics(const char16_t* name)
    {
        return readAll(GameLib::openGraphicsStream(name));
    }
    // Looks the folder up in gamelib::folderAliases and narrows each UTF-16 unit to one char,
    // which holds for the ASCII names used here. A missing entry, or one that is not a string,
    // gives the marker "(none)".
    std::string alias(const char16_t* folderName)
    {
        DStringPtr value = qev::lang::dcast<DString>(
            gamelib::folderAliases->get(qev::lang::DObjectPtr(DStringPtr(folderName))));
        if (!value)
            return "(none)";
        std::string out;
        for (int32_t i = 0; i < value->length(); ++i)
            out.push_back(static_cast<char>(value->charAt(i)));
        return out;
    }
};

TEST_F(ResourceLookup, LargeScreensPreferThePpcVariantOfAnimationListsPictureListsAndMenus)
{
    // Each kind of file has a ppc copy and a plain copy, except corv/anim.txt, which shows that
    // the plain copy is used when no ppc copy exists. The ppc level file holds "never" and must
    // never be read.
    openArchive({{"ppc/tesk/anim.txt", "large"},
                 {"tesk/anim.txt", "small"},
                 {"corv/anim.txt", "only small"},
                 {"ppc/img/all.txt", "large list"},
                 {"img/all.txt", "small list"},
                 {"ppc/menu/items.txt", "large menu"},
                 {"menu/items.txt", "small menu"},
                 {"ppc/tesk/level.txt", "never"},
                 {"tesk/level.txt", "level"}});
    // At 240x320 the screen counts as large, so eligible names are read from ppc/ first.
    gamelib::screenWidth = 240;
    gamelib::screenHeight = 320;
    EXPECT_EQ("large", resource(u"/tesk/anim.txt"));
    EXPECT_EQ("only small", resource(u"/corv/anim.txt"));
    EXPECT_EQ("large list", resource(u"/img/all.txt"));
    EXPECT_EQ("large menu", resource(u"/menu/items.txt"));
    // Other names never get the prefix.
    EXPECT_EQ("level", resource(u"/tesk/level.txt"));

    // A square 240x240 screen and a 240x319 one both count as small, so the plain copies are read.
    gamelib::screenHeight = 240;
    EXPECT_EQ("small", resource(u"/tesk/anim.txt"));
    EXPECT_EQ("small list", resource(u"/img/all.txt"));
    EXPECT_EQ("small menu", resource(u"/menu/items.txt"));
    gamelib::screenHeight = 319;
    EXPECT_EQ("small", resource(u"/tesk/anim.txt"));
}

TEST_F(ResourceLookup, HelpTextsTakeThePpcVariantOnEveryScreenButFontsAreNeverRenamed)
{
    // ppc/fonts/odd_help.txt is a trap: its name ends in _help but it sits under fonts, and it
    // must not be chosen.
    openArchive({{"ppc/txt/tesk/en_help.txt", "large help"},
                 {"txt/tesk/en_help.txt", "small help"},
                 {"txt/corv/en_help.txt", "plain help"},
                 {"ppc/fonts/odd_help.txt", "wrong"},
                 {"fonts/odd_help.txt", "font entry"}});
    // 176x208 is smaller than the screens that get the ppc animation lists, yet help texts still
    // take the ppc copy.
    gamelib::screenWidth = 176;
    gamelib::screenHeight = 208;
    EXPECT_EQ("large help", resource(u"/txt/tesk/en_help.txt"));
    EXPECT_EQ("plain help", resource(u"/txt/corv/en_help.txt"));
    EXPECT_EQ("font entry", resource(u"/fonts/odd_help.txt"));
}

TEST_F(ResourceLookup, NamesMissingFromTheArchiveAreReadAsPlainFilesOfTheProgramFolder)
{
    // The same name exists both in the archive and as a plain file, and the archive wins.
    // extra.txt exists only as a plain file, and none.txt exists nowhere.
    openArchive({{"data/keys.txt", "archive"}});
    writeFile("data/keys.txt", "file");
    writeFile("data/extra.txt", "plain file");
    EXPECT_EQ("archive", resource(u"/data/keys.txt"));
    EXPECT_EQ("plain file", resource(u"/data/extra.txt"));
    // A name found in neither place throws IOException rather than giving an empty stream.
    EXPECT_THROWS_CODE(IOException, GameLib::getResourceAsStream(u"/data/none.txt"));
}

TEST_F(ResourceLookup, WithoutAnArchiveEveryNameIsAPlainFile)
{
    writeFile("tesk/anim.txt", "plain anim");
    EXPECT_EQ("plain anim", resource(u"/tesk/anim.txt"));
}

TEST_F(ResourceLookup, ScreenConfigurationChoosesTheGraphicsSetAndReadsFolderAliases)
{
    // The entry named 240x320 is the configuration for the fixture's screen, and graphics=big
    // picks the set. Each graphics/big/<folder>/path entry names that folder's alias by its text
    // up to the first CR.
    openArchive({{"240x320", "graphics=big\r\nmenu=large\r\n"},
                 {"graphics/big/menu/path", "small\r\nignored"},
                 {"graphics/big/tesk/path", "shared"},
                 {"graphics/big/corv/path", "\r\n"}});
    // loadScreenConfig returns true only when a usable set is found. ASSERT stops the test
    // otherwise, since every later check reads what it filled.
    ASSERT_TRUE(GameLib::loadScreenConfig());
    EXPECT_TRUE(gamelib::graphicsSet->equals(u"big"));
    // Only the text before the first CR is kept, so "small\r\nignored" gives small.
    EXPECT_EQ("small", alias(u"menu"));
    // A path file without carriage return is taken whole; an empty one gives no alias.
    EXPECT_EQ("shared", alias(u"tesk"));
    EXPECT_EQ("(none)", alias(u"corv"));
    // Folder img has no path entry at all, so it has no alias either.
    EXPECT_EQ("(none)", alias(u"img"));
}

TEST_F(ResourceLookup, APlainPathFileThatEndsWithoutCarriageReturnKeepsWhatWasRead)
{
    // A plain file raises the end-of-file error where an archive entry reports the end.
    openArchive({{"240x320", "graphics=big\r\n"}});
    // This path file is a plain file with no CR. The lookup must keep "alt" instead of losing it
    // to the end-of-file exception.
    writeFile("graphics/big/img/path", "alt");
    ASSERT_TRUE(GameLib::loadScreenConfig());
    EXPECT_EQ("alt", alias(u"img"));
}

TEST_F(ResourceLookup, AConfigurationWithoutGraphicsKeyUsesTheKeyAsSetName)
{
    // With no graphics= line, the set name comes out as "graphics". The picture under
    // graphics/graphics/ is what lets this configuration pass the usability check.
    openArchive({{"240x320", "menu=large\r\n"}, {"graphics/graphics/menu/back.jpg", "picture"}});
    ASSERT_TRUE(GameLib::loadScreenConfig());
    EXPECT_TRUE(gamelib::graphicsSet->equals(u"graphics"));
}

TEST_F(ResourceLookup, AConfigurationIsUsableOnlyWhereTheDataHasPicturesForIt)
{
    // The set's pictures under the large screens' prefix, in the common set, or as plain files
    // of the program folder: usable.
    for (const char* entry : {"ppc/graphics/big/menu/back.jpg", "graphics/common/menu/back.jpg"}) {
        // Each pass opens a new archive in place of the previous one, with the picture in only one
        // of the accepted places.
        openArchive({{"240x320", "graphics=big\r\n"}, {entry, "picture"}});
        EXPECT_TRUE(GameLib::loadScreenConfig()) << entry;
    }
    // A set named bigger does not count for big: the whole folder name must match, not just a
    // prefix.
    openArchive({{"240x320", "graphics=big\r\n"}, {"graphics/bigger/menu/back.jpg", "picture"}});
    DStringPtr fault;
    // On failure the reason comes back through the optional out-parameter, prefixed with the
    // configuration's resource name.
    EXPECT_FALSE(GameLib::loadScreenConfig(&fault));
    ASSERT_TRUE(fault);
    EXPECT_TRUE(fault->equals(u"/240x320: graphics set \"big\" is not in the data"));
    // The same archive becomes usable once the picture exists as a plain file in the program
    // folder.
    writeFile("graphics/big/menu/back.jpg", "picture");
    EXPECT_TRUE(GameLib::loadScreenConfig());

    // Nothing set at all, whatever the data holds.
    openArchive({{"240x320", "no setting\r\n"}, {"graphics/graphics/menu/back.jpg", "picture"}});
    EXPECT_FALSE(GameLib::loadScreenConfig(&fault));
    ASSERT_TRUE(fault);
    EXPECT_TRUE(fault->equals(u"/240x320: no settings"));
}

TEST_F(ResourceLookup, AResolutionWithoutConfigurationIsUnsupported)
{
    openArchive({{"240x320", "graphics=big\r\n"}});
    // At 320x240 the lookup needs an entry named 320x240, which this archive lacks.
    gamelib::screenWidth = 320;
    gamelib::screenHeight = 240;
    EXPECT_FALSE(GameLib::loadScreenConfig());
    // The plain file of the program folder counts as well.
    writeFile("320x240", "graphics=wide\r\n");
    EXPECT_TRUE(GameLib::loadScreenConfig());
    EXPECT_TRUE(gamelib::graphicsSet->equals(u"wide"));
}

TEST_F(ResourceLookup, GraphicsComeFromTheSetThenTheFolderAliasThenCommon)
{
    // a.txt is in the set itself. b.txt is in the alias folder small and in common, c.txt only in
    // common, and d.txt in common under a folder with no alias.
    openArchive({{"240x320", "graphics=big\r\n"},
                 {"graphics/big/menu/path", "small\r\n"},
                 {"graphics/big/menu/a.txt", "big a"},
                 {"graphics/small/menu/a.txt", "small a"},
                 {"graphics/small/menu/b.txt", "small b"},
                 {"graphics/common/menu/b.txt", "common b"},
                 {"graphics/common/menu/c.txt", "common c"},
                 {"graphics/common/tesk/d.txt", "common d"}});
    ASSERT_TRUE(GameLib::loadScreenConfig());
    EXPECT_EQ("big a", graphics(u"/menu/a.txt"));
    // The alias folder is tried before common, so "small b" shadows "common b".
    EXPECT_EQ("small b", graphics(u"/menu/b.txt"));
    EXPECT_EQ("common c", graphics(u"/menu/c.txt"));
    // No alias for the folder: straight to common.
    EXPECT_EQ("common d", graphics(u"/tesk/d.txt"));
    // A name missing from the set and from common throws IOException.
    EXPECT_THROWS_CODE(IOException, GameLib::openGraphicsStream(u"/tesk/none.txt"));
}

TEST_F(ResourceLookup, ImagesFollowTheSameFallbacksAndAMissingOneFails)
{
    // The widths 3, 5 and 7 tell whether each image came from the set, from the alias folder alt,
    // or from common.
    openArchive({{"240x320", "graphics=big\r\n"},
                 {"graphics/big/img/path", "alt\r\n"},
                 {"graphics/big/img/a.png", shelltest::png(3, 2, 0xFF0000)},
                 {"graphics/alt/img/b.png", shelltest::png(5, 4, 0x00FF00)},
                 {"graphics/common/img/c.png", shelltest::png(7, 6, 0x0000FF)}});
    ASSERT_TRUE(GameLib::loadScreenConfig());
    EXPECT_EQ(3, GameLib::loadImage(u"/img/a.png", 0)->getWidth());
    EXPECT_EQ(5, GameLib::loadImage(u"/img/b.png", 0)->getWidth());
    EXPECT_EQ(7, GameLib::loadImage(u"/img/c.png", 0)->getWidth());
    // The transform is passed on: a quarter turn swaps the sides.
    EXPECT_EQ(6, GameLib::loadImage(u"/img/c.png", 5)->getWidth());
    // loadImage reports a missing image by throwing IOException, not by returning null.
    EXPECT_THROWS_CODE(IOException, GameLib::loadImage(u"/img/none.png", 0));
}

} // namespace
