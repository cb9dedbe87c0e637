#include "platform/window/BoxText.h"

#include <algorithm>

namespace platform {

namespace {

bool continuesCharacter(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Characters, not bytes: a multi-byte character is one.
size_t characters(std::string_view text)
{
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !continuesCharacter(c); }));
}

// The bytes of the first `count` characters of `text`.
size_t bytesOf(std::string_view text, size_t count)
{
    size_t at = 0;
    for (size_t seen = 0; at < text.size(); ++at) {
        if (!continuesCharacter(text[at]) && seen++ == count)
            break;
    }
    return at;
}

// The bytes of the first piece of a word longer than `width`: up to its last '/' that fits, so
// that a path breaks between its folders, or else `width` characters.
size_t firstPiece(std::string_view word, size_t width)
{
    const size_t fits = bytesOf(word, width);
    const size_t slash = word.substr(0, fits).rfind('/');
    return slash != std::string_view::npos && slash > 0 ? slash + 1 : fits;
}

void wrapLine(std::string_view line, size_t width, std::string& out)
{
    size_t used = 0; // characters on the current output line
    size_t at = 0;
    while (at < line.size()) {
        const size_t space = line.find(' ', at);
        const size_t end = space == std::string_view::npos ? line.size() : space;
        std::string_view word = line.substr(at, end - at);
        at = end + 1;
        if (word.empty())
            continue;
        size_t length = characters(word);
        if (used > 0 && used + 1 + length <= width) {
            out += ' ';
            out += word;
            used += 1 + length;
            continue;
        }
        if (used > 0)
            out += '\n';
        while (length > width) {
            const size_t piece = firstPiece(word, width);
            out += word.substr(0, piece);
            out += '\n';
            word.remove_prefix(piece);
            length = characters(word);
        }
        out += word;
        used = length;
    }
}

} // namespace

std::string wrapBoxText(std::string_view text, size_t width)
{
    width = std::max<size_t>(width, 1);
    std::string out;
    for (;;) {
        const size_t end = text.find('\n');
        wrapLine(text.substr(0, end), width, out);
        if (end == std::string_view::npos)
            return out;
        out += '\n';
        text.remove_prefix(end + 1);
    }
}

} // namespace platform
