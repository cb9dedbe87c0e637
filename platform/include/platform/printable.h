// Text read from outside the program (entry names, values and messages built from the game data)
// made safe to print on a terminal, in a log line or in a message box: characters that move the
// cursor, end a line, start a terminal command or reorder the text become visible escapes, so one
// report stays one line and shows what the data holds.
//
// \n, \r and \t stand for themselves; other C0 controls and DEL become \xHH; C1 controls, the
// line and paragraph separators, the bidirectional embedding, override and isolate controls and
// unpaired surrogates become \uHHHH. A backslash is left as it is: names use it as a separator.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::u16string printable(std::u16string_view text);
// The same for UTF-8 text; a byte that is not part of a well-formed sequence becomes \xHH.
std::string printable(std::string_view utf8);

} // namespace platform
