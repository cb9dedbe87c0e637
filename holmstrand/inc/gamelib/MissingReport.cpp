/*
 * Prints each missing or damaged resource to stderr once, escaped and in UTF-8. Missing ones are
 * remembered by kind and name, damaged ones by name alone. Both are kept in function-local sets
 * that resetMissingReports empties, so the names can be reported again.
 */
#include "gamelib/MissingReport.h"

#include "gamelib/GameLib.h"

#include "platform/printable.h"
#include "platform/text.h"

#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace gamelib {

namespace {

// Keyed by kind as well, so a name missing both as Image and as PlainImage prints twice, both
// times as an image.
std::set<std::pair<Missing, std::u16string>>& reported()
{
    static std::set<std::pair<Missing, std::u16string>> names;
    return names;
}

std::set<std::u16string>& damaged()
{
    static std::set<std::u16string> names;
    return names;
}

// A null name keys as the empty string, so it shares one report with an empty name.
std::u16string keyOf(const qev::lang::DStringPtr& name)
{
    return name ? std::u16string(name->chars(), static_cast<size_t>(name->length()))
                : std::u16string();
}

// Names, keys and messages come from the data: they are printed escaped, so that no byte of it
// reaches the terminal as a control.
std::string printableUtf8(const qev::lang::DStringPtr& text)
{
    if (!text)
        return "null";
    std::string out;
    platform::utf16ToUtf8(platform::printable(std::u16string_view(
                              text->chars(), static_cast<size_t>(text->length()))),
                          out);
    return out;
}

const char* kindName(Missing kind)
{
    switch (kind) {
    case Missing::Resource:
        return "resource";
    case Missing::Image:
    case Missing::PlainImage:
        return "image";
    case Missing::AtlasPiece:
        return "atlas piece";
    case Missing::Text:
        return "text";
    }
    return "resource";
}

} // namespace

void reportMissing(Missing kind, const qev::lang::DStringPtr& name)
{
    if (!reported().emplace(kind, keyOf(name)).second)
        return;
    std::string where;
    // Only Missing::Image names the graphics set; that is the kind loadImage reports, and its
    // lookup goes through the set.
    if (kind == Missing::Image)
        where = " (graphics set " + printableUtf8(graphicsSet) + ")";
    std::fprintf(stderr, "pallasterhorn: not found: %s %s%s\n", kindName(kind),
                 printableUtf8(name).c_str(), where.c_str());
    std::fflush(stderr);
}

namespace {

// `what` is escaped already.
void printDamaged(const qev::lang::DStringPtr& name, const std::string& what)
{
    // Keyed by name alone, so a later report of the same entry with another cause is dropped.
    if (!damaged().insert(keyOf(name)).second)
        return;
    std::fprintf(stderr, "pallasterhorn: damaged: %s: %s\n", printableUtf8(name).c_str(),
                 what.c_str());
    std::fflush(stderr);
}

} // namespace

void reportDamaged(const qev::lang::DStringPtr& name, const std::string& what)
{
    // Both overloads escape the cause before printDamaged, which takes it as already escaped.
    printDamaged(name, platform::printable(what));
}

void reportDamaged(const qev::lang::DStringPtr& name, const qev::lang::DStringPtr& what)
{
    printDamaged(name, printableUtf8(what));
}

void resetMissingReports()
{
    reported().clear();
    damaged().clear();
}

} // namespace gamelib
