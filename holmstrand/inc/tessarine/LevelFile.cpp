/*
 * Reads a level file and checks it before any of it reaches the grid. readLevelRows reads each row
 * up to its CR and stops at the first defect, recording the reason in fault. nextByte makes the
 * two ways a stream can end look the same, and holdsBrick asks BrickList::cellOf whether a row has
 * any non-empty cell. readLevelFile opens the named resource, runs that check and closes the
 * stream, then reports a damaged file and throws IOException naming it.
 */
#include "tessarine/LevelFile.h"

#include "tessarine/Brick.h"
#include "tessarine/BrickList.h"
#include "tessarine/TessarineGlobals.h"

#include "gamelib/GameLib.h"
#include "gamelib/MissingReport.h"

#include "lang/DExceptionBase.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

namespace tessarine {

namespace {

// Byte values of CR and LF; every row must end with CR then LF.
constexpr int32_t kCr = 13;
constexpr int32_t kLf = 10;

// A byte, or -1 at the end. Files beside the program raise EOFException at their end where
// archive entries answer -1: both end the file alike.
int32_t nextByte(qev::io::DInputStream& in)
{
    try {
        return in.read();
    } catch (qev::lang::DExceptionBase* e) {
        // Only the end-of-file exception becomes -1; any other is rethrown as it is.
        if (e->code != qev::lang::ExceptionCode::EOFException)
            throw;
        // The caught exception is not rethrown, so it is deleted here.
        delete e;
        return -1;
    }
}

bool holdsBrick(const std::string& cells)
{
    return std::any_of(cells.begin(), cells.end(), [](char cell) {
        int32_t type = 0;
        int32_t hitPoints = 0;
        // The cast through uint8_t hands bytes above 127 to cellOf as 128..255, not as the
        // negative values a signed char would give.
        BrickList::cellOf(static_cast<uint8_t>(cell), type, hitPoints);
        return type != Brick::TYPE_EMPTY;
    });
}

std::string rowName(int32_t r)
{
    return "row " + std::to_string(r + 1);
}

} // namespace

LevelRows readLevelRows(qev::io::DInputStream& in)
{
    LevelRows file;
    bool bricks = false;
    for (int32_t r = 0; r < kRows; ++r) {
        // Only a row's cells are kept: a row without its CR may run on to the end of the file.
        std::string cells;
        // length counts every byte before the CR, even past kColumns: a 14-byte row keeps 11
        // cells, has length 14 and passes.
        int64_t length = 0;
        int32_t b = nextByte(in);
        for (; b >= 0 && b != kCr; b = nextByte(in), ++length)
            if (length < kColumns)
                cells.push_back(static_cast<char>(b));
        // The stream ended before this row's CR: "empty" only if nothing was read at all;
        // otherwise it names the rows completed, e.g. "ends after 3 of …" when the fourth row is
        // cut short.
        if (b < 0) {
            file.fault = r == 0 && length == 0 ? "empty"
                                               : "ends after " + std::to_string(r) + " of " +
                                                     std::to_string(kRows) + " rows";
            return file;
        }
        if (length < kColumns) {
            file.fault = rowName(r) + " has " + std::to_string(length) + " of " +
                         std::to_string(kColumns) + " cells";
            return file;
        }
        const int32_t after = nextByte(in);
        // After the last row's CR the file may simply end; anywhere else the next byte must be LF.
        if (after != kLf && !(after < 0 && r + 1 == kRows)) {
            file.fault = rowName(r) + " is not ended by CR LF";
            return file;
        }
        // Once a brick has been seen, short-circuiting skips holdsBrick for the remaining rows.
        bricks = bricks || holdsBrick(cells);
        file.rows.push_back(std::move(cells));
    }
    if (!bricks)
        file.fault = "no bricks";
    return file;
}

std::vector<std::string> readLevelFile(const qev::lang::DStringPtr& name)
{
    qev::io::DInputStreamPtr in = gamelib::GameLib::getResourceAsStream(name);
    LevelRows file = readLevelRows(*in);
    // The stream is closed on both paths, before any fault is reported.
    in->close();
    if (!file.fault.empty()) {
        gamelib::reportDamaged(name, file.fault);
        // Each byte of the fault text is widened to char16_t so it can be appended to the name.
        const std::u16string fault(file.fault.begin(), file.fault.end());
        gamelib::throwWithMessage(qev::lang::ExceptionCode::IOException,
                                  name + u": " + fault.c_str());
    }
    return std::move(file.rows);
}

} // namespace tessarine
