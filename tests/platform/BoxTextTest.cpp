#include "platform/window/BoxText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

size_t characters(const std::string& line)
{
    size_t n = 0;
    for (char c : line)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// Every line within the width, and the text itself unchanged but for breaks: each in the place
// of a space, or after a slash of a path.
void expectWrapped(const std::string& text, const std::string& wrapped, size_t width)
{
    for (const std::string& line : linesOf(wrapped))
        EXPECT_LE(characters(line), width) << line;
    size_t i = 0;
    for (size_t j = 0; j < wrapped.size(); ++j) {
        ASSERT_LT(i, text.size()) << wrapped;
        if (wrapped[j] == '\n' && text[i] == ' ')
            ++i;
        else if (wrapped[j] == '\n')
            EXPECT_EQ(wrapped[j - 1], '/') << wrapped;
        else
            ASSERT_EQ(wrapped[j], text[i++]) << wrapped;
    }
    EXPECT_EQ(i, text.size());
}

bool hasLine(const std::string& wrapped, const std::string& line)
{
    for (const std::string& l : linesOf(wrapped))
        if (l.find(line) != std::string::npos)
            return true;
    return false;
}

TEST(BoxText, TheDamagedRecordsNoticeKeepsTheNameItWasMovedToReadable)
{
    const std::string folder = "/home/annemarie-vandenberghe-kowalczyk/.local/share/pallasterhorn/";
    const std::string moved = "registry.sqlite.damaged-20261213-054601";
    const std::string text = "The records file " + folder +
                             "registry.sqlite is damaged (database disk image is malformed). It "
                             "was moved to " +
                             folder + moved + " and a new one is started.";
    ASSERT_GT(text.size(), 250u);
    const std::string wrapped = platform::wrapBoxText(text);
    expectWrapped(text, wrapped, platform::kBoxLineWidth);
    EXPECT_GE(linesOf(wrapped).size(), 5u);
    // The folders break after their slashes; the file's new name stays in one piece.
    EXPECT_TRUE(hasLine(wrapped, moved)) << wrapped;
    EXPECT_TRUE(hasLine(wrapped, "/home/annemarie-vandenberghe-kowalczyk/")) << wrapped;
}

TEST(BoxText, BreaksBetweenWordsKeepingLineBreaksAndCutsOnlyWhatCannotFit)
{
    EXPECT_EQ(platform::wrapBoxText("short text", 64), "short text");
    EXPECT_EQ(platform::wrapBoxText("one two three four", 9), "one two\nthree\nfour");
    EXPECT_EQ(platform::wrapBoxText("first line\nsecond   line", 11), "first line\nsecond line");
    // A word without a slash longer than a line is cut at the width.
    EXPECT_EQ(platform::wrapBoxText("abcdefghij", 4), "abcd\nefgh\nij");
    // A path goes to its own line, broken after a slash.
    EXPECT_EQ(platform::wrapBoxText("at /usr/share/games/x now", 10),
              "at\n/usr/\nshare/\ngames/x\nnow");
    // Characters, not bytes, fill a line.
    const std::string accented = "\xc3\xa9t\xc3\xa9 \xc3\xa0 l'\xc3\xa9t\xc3\xa9";
    EXPECT_EQ(platform::wrapBoxText(accented, 5),
              "\xc3\xa9t\xc3\xa9 \xc3\xa0\nl'\xc3\xa9t\xc3\xa9");
    EXPECT_EQ(platform::wrapBoxText("\xc3\xa9\xc3\xa9\xc3\xa9", 2), "\xc3\xa9\xc3\xa9\n\xc3\xa9");
}

} // namespace
