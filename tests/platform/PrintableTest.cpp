#include "platform/printable.h"

#include <gtest/gtest.h>

#include <string>

using platform::printable;
using namespace std::literals;

TEST(Printable, ControlsBecomeEscapesAndOtherTextStays)
{
    EXPECT_EQ(printable(u"a\nb\rc\td\x1b[31m\x07\x7f\0e"sv),
              u"a\\nb\\rc\\td\\x1b[31m\\x07\\x7f\\x00e");
    // C1 controls (CSI among them), the line separator and a right-to-left override.
    EXPECT_EQ(printable(u"\u009b2J\u0085x\u2028y\u202Ez"), u"\\u009b2J\\u0085x\\u2028y\\u202ez");
    // Letters outside ASCII, a backslash and a whole surrogate pair are text.
    EXPECT_EQ(printable(u"\u00e9\u20ac\\img\U0001F600"), u"\u00e9\u20ac\\img\U0001F600");
    // Surrogates without their partner are no text.
    EXPECT_EQ(printable(std::u16string(u"a") + char16_t(0xD800) + u"b" + char16_t(0xDC01)),
              u"a\\ud800b\\udc01");
}

TEST(Printable, Utf8TextIsEscapedAlikeAndMalformedBytesByValue)
{
    EXPECT_EQ(printable(std::string_view("x\x1b]0;t\x07\xc2\x9b\xc3\xa9")),
              "x\\x1b]0;t\\x07\\u009b\xc3\xa9");
    // A lone continuation byte and a cut sequence: every byte shown by its value.
    EXPECT_EQ(printable(std::string_view("\x1b\x80z\xe2\x82")), "\\x1b\\x80z\\xe2\\x82");
    EXPECT_EQ(printable(std::string_view("plain /graphics/qvga")), "plain /graphics/qvga");
}
