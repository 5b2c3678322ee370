// Substitute fills a message's markers in one pass: what an argument brings in is never searched
// for markers again (a file named "50%1.png" keeps its name), and markers it has no argument for
// stay as they are.

#include "core/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

using namespace quarn;

namespace {

TEST(Substitute, FillsEachMarkerOnceAndLeavesTheRestAsItIs) {
    const struct {
        const char* what;
        std::string filled;  // Substitute's result, worked out in the table
        std::string expected;
    } cases[] = {
        {"a file name holding a marker",
         Substitute("Cannot open \"%1\": %2", {"50%1.png", "No such file"}),
         "Cannot open \"50%1.png\": No such file"},
        {"a later argument's marker inside an earlier argument",
         Substitute("%1 and %2", {"%2", "x"}), "%2 and x"},
        {"an argument that is a whole marker of its own", Substitute("<%1>", {"%1"}), "<%1>"},
        {"markers in any order, one of them twice",
         Substitute("%2 before %1, %2 again", {"a", "b"}), "b before a, b again"},
        {"markers past the arguments", Substitute("%1 %2 %9", {"a"}), "a %2 %9"},
        {"no arguments at all", Substitute("%1 of %2", {}), "%1 of %2"},
        {"%0 is no marker", Substitute("%0%1", {"a"}), "%0a"},
        {"a lone % at the end", Substitute("100%", {"a"}), "100%"},
        {"a % before a marker", Substitute("%%1", {"a"}), "%a"},
        {"a marker at the very end", Substitute("done: %1", {"yes"}), "done: yes"},
        {"a % before a letter", Substitute("%s and %1", {"a"}), "%s and a"},
        {"text outside ASCII, byte for byte", Substitute("«%1» — %2", {"Ünïcødé", "日本"}),
         "«Ünïcødé» — 日本"},
        {"whole numbers in decimal",
         Substitute("%1 x %2 (%3 bytes)", {-5, std::uint64_t{18446744073709551615u},
                                           std::numeric_limits<std::int64_t>::min()}),
         "-5 x 18446744073709551615 (-9223372036854775808 bytes)"},
        {"an empty argument", Substitute("[%1]", {""}), "[]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.filled, c.expected);
    }
}

}  // namespace
