// A level file read and checked before the grid takes any of it: a file that cannot give a
// level is damaged data, named as such, never played as a few stray bricks or as an empty level
// that counts as cleared at once.
#pragma once

#include "io/DInputStream.h"
#include "lang/DString.h"

#include <string>
#include <vector>

namespace tessarine {

// The rows of a level file from the top, each its first 11 bytes (its cells), read up to the
// end of the last row; `fault` says why the file gives no level, empty when it does: the file
// is empty or ends before its last row, a row holds fewer than 11 cells or is not ended by CR LF
// (the last row's LF may be missing at the very end), or no cell holds a brick.
struct LevelRows
{
    std::vector<std::string> rows;
    std::string fault;
};
LevelRows readLevelRows(qev::io::DInputStream& in);

// The rows of the level file `name`. IOException when the data has no such file or the file
// gives no level; a damaged file is also named on the error output.
std::vector<std::string> readLevelFile(const qev::lang::DStringPtr& name);

} // namespace tessarine
