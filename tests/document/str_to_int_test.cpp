// The conversion of typed text to a whole number: strict decimal with white space allowed around
// it, signed 32-bit, and the message that names the text as typed when it is refused.

#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/str_to_int.h"

using namespace quarn;

namespace {

struct Accepted {
    const char* text;
    int value;
};

TEST(StrToInt, AcceptsSignedDecimalsAcrossTheWholeRange) {
    const Accepted cases[] = {{"0", 0},
                              {"640", 640},
                              {"+480", 480},
                              {"-1", -1},
                              {"-0", 0},
                              {"007", 7},
                              {"2147483647", 2147483647},
                              {"-2147483648", -2147483647 - 1},
                              {"00000000000000000000000012", 12},
                              // White space around the number, as pasted or typed by habit.
                              {" 1", 1},
                              {"1 ", 1},
                              {" 640 ", 640},
                              {"\t-7\n", -7}};
    for (const Accepted& c : cases) EXPECT_EQ(StrToInt(std::string(c.text)), c.value) << c.text;
}

TEST(StrToInt, RefusesEverythingElseNamingTheText) {
    const char* cases[] = {
        "",    "   ", "1 2",        "+ 1",         "- 1",          "+",
        "-",   "1.5", "1e3",        "0x10",        "$10",          "12a",
        "--1", "+-1", "2147483648", "-2147483649", " 2147483648 ", "99999999999999999999",
        "１２"};  // full-width digits are not decimal digits here
    for (const char* text : cases) {
        const std::string typed = std::string(text);
        try {
            StrToInt(typed);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const EditorError& error) {
            EXPECT_EQ(error.message(), "'" + typed + "' is not a valid integer value");
        }
    }
}

}  // namespace
