// A desktop message box is as wide as its longest line: a long notice in one line (a records
// file's full path and the name it was moved to) runs off the screen. Its text is broken into
// lines first.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// How many characters a message box line holds at most.
constexpr size_t kBoxLineWidth = 64;

// `text` (UTF-8) with line breaks put in so that no line holds more than `width` characters:
// between words; a word longer than a line (a path) after a '/' where it has one, else at the
// width. Line breaks of the text stay; spaces at a break go.
std::string wrapBoxText(std::string_view text, size_t width = kBoxLineWidth);

} // namespace platform
