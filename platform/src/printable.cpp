#include "platform/printable.h"

#include "platform/text.h"

namespace platform {

namespace {

constexpr char kHex[] = "0123456789abcdef";

bool isSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// The escape for a character that must not reach the output as it is, or "" for one that may.
std::string escapeFor(char32_t c)
{
    switch (c) {
    case u'\n':
        return "\\n";
    case u'\r':
        return "\\r";
    case u'\t':
        return "\\t";
    default:
        break;
    }
    if (c < 0x20 || c == 0x7F)
        return {'\\', 'x', kHex[c >> 4], kHex[c & 0xF]};
    const bool unsafe = (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029 ||
                        (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
                        isSurrogate(c);
    if (!unsafe)
        return {};
    return {'\\',         'u', kHex[(c >> 12) & 0xF], kHex[(c >> 8) & 0xF], kHex[(c >> 4) & 0xF],
            kHex[c & 0xF]};
}

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

std::u16string printable(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A whole surrogate pair is one character beyond the escaped ranges.
        if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            out.push_back(c);
            out.push_back(text[++i]);
            continue;
        }
        const std::string escape = escapeFor(c);
        if (escape.empty())
            out.push_back(c);
        else
            out.append(escape.begin(), escape.end());
    }
    return out;
}

std::string printable(std::string_view utf8)
{
    std::u16string wide;
    if (utf8ToUtf16(utf8, wide)) {
        std::string out;
        utf16ToUtf8(printable(wide), out);
        return out;
    }
    // Malformed: each byte on its own, the ASCII characters as above and every other byte as its
    // value, so that nothing the terminal could read as a sequence gets through.
    std::string out;
    for (const char byte : utf8) {
        const auto b = static_cast<unsigned char>(byte);
        std::string escape =
            b < 0x80 ? escapeFor(b) : std::string{'\\', 'x', kHex[b >> 4], kHex[b & 0xF]};
        if (escape.empty())
            out.push_back(byte);
        else
            out += escape;
    }
    return out;
}

} // namespace platform
