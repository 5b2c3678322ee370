/*
 * Checks the text form of a set of palette indices in both directions. ParseIndexList turns a
 * comma-separated list of numbers and ranges into a set or throws an EditorError, and
 * IndexListText writes a set back as text. Expected sets are built by two small helpers,
 * independently of the parser.
 */
#include "operations/index_set.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "core/errors.h"

using namespace quarn;
using ::testing::HasSubstr;

namespace {

IndexSet SetOf(const std::vector<int>& indices) {
    IndexSet set;
    for (int i : indices) set.set(static_cast<std::size_t>(i));
    return set;
}

// Both ends are included, as in the text form, so RangeOf(240, 255) holds 16 indices. A `first`
// above `last` gives an empty set.
IndexSet RangeOf(int first, int last) {
    IndexSet set;
    for (int i = first; i <= last; ++i) set.set(static_cast<std::size_t>(i));
    return set;
}

TEST(IndexList, ReadsIndicesAndRangesWithSpacesAround) {
    struct Case {
        const char* text;
        IndexSet expected;
    };
    // Spaces are allowed around numbers, commas and dashes, a range may start and end at the same
    // index, and blank text means the empty set rather than an error.
    const Case cases[] = {
        {"0,240-255", SetOf({0}) | RangeOf(240, 255)},
        {" 0 , 240 - 255 ", SetOf({0}) | RangeOf(240, 255)},
        {"7", SetOf({7})},
        {"255", SetOf({255})},
        {"0-255", RangeOf(0, 255)},
        {"5-5", SetOf({5})},
        {"3,1,2-4,007", SetOf({1, 2, 3, 4, 7})},  // overlaps join; leading zeros are decimal
        {"", IndexSet()},
        {"   ", IndexSet()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseIndexList(std::string(c.text)), c.expected) << c.text;
}

TEST(IndexList, RefusesAnythingElseWithAMessageNamingIt) {
    // 256 is the first number past the range. A backward range such as 5-3 is refused rather than
    // swapped, and an empty item beside a comma is refused even though wholly blank text is
    // accepted. The last entry is a digit outside ASCII.
    const char* bad[] = {"256",   "0,256", "1000", "-1",  "+3",    "3-", "-",
                         "1-2-3", "5-3",   "0,,2", "0,",  ",0",    "a",  "0x10",
                         "1 2",   "1;2",   "1.5",  "12a", "240 -", "٣"};
    for (const char* text : bad) {
        try {
            ParseIndexList(std::string(text));
            ADD_FAILURE() << "'" << text << "' was accepted";
        } catch (const EditorError& error) {
            EXPECT_FALSE(error.message().empty()) << text;
        }
    }
    try {
        ParseIndexList("1, 300");
    } catch (const EditorError& error) {
        // The quotes sit directly around the number, so the message has to name the one bad item,
        // without the space before it, and not just the whole text.
        EXPECT_THAT(error.message(), HasSubstr("'300'")) << error.what();
    }
}

TEST(IndexList, TextFormReadsBackToTheSameSet) {
    struct Case {
        IndexSet set;
        const char* text;
    };
    // Items come out in ascending order, and a dash is used from three neighbours on: 7, 8, 9
    // becomes 7-9. Reading the text back has to restore the same set, the empty one included.
    const Case cases[] = {
        {SetOf({0}) | RangeOf(240, 255), "0,240-255"},
        {SetOf({0, 2, 3}), "0,2,3"},  // a run of two stays two items
        {RangeOf(0, 255), "0-255"},
        {IndexSet(), ""},
        {SetOf({1, 3, 5}) | RangeOf(7, 9), "1,3,5,7-9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IndexListText(c.set), std::string(c.text));
        EXPECT_EQ(ParseIndexList(IndexListText(c.set)), c.set) << c.text;
    }
}

}  // namespace
