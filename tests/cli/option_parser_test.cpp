// quarn-kiv's own reading of a command line: the forms of options and values scripts use, and the
// usage error each wrong command line gives; and the whole numbers of its words.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/argument_text.h"
#include "cli/option_parser.h"
#include "core/text.h"

using namespace quarn;
using cli::Option;

namespace {

using Arguments = std::vector<std::string>;

const Option kRaw{{"raw"}, "", "layout"};
const Option kJobs{{"j", "jobs"}, "", "n"};
const Option kForce{{"force"}, ""};

// Two arguments taken as plain ones though they start with a dash.
bool TwoPlaces(std::string_view argument) {
    return argument == "-8,-8" || argument == "-1,1";
}

TEST(OptionParser, ReadsEveryFormOfAnOptionAndRefusesWrongOnesWithTheirMessage) {
    struct Case {
        Arguments arguments;
        std::string error = {};  // empty for a command line that is read
        Arguments positional = {};
        std::string raw = {}, jobs = {};
        bool force = false;
        bool places = false;  // read with TwoPlaces
    };
    const Case cases[] = {
        {{"a", "--raw", "8x8", "b"}, "", {"a", "b"}, "8x8"},
        {{"--raw=8x8", "a"}, "", {"a"}, "8x8"},
        {{"-raw", "8x8"}, "", {}, "8x8"},
        {{"-raw=a=b"}, "", {}, "a=b"},
        {{"--raw="}, "", {}, ""},
        {{"-j", "4"}, "", {}, "", "4"},
        {{"--j=4"}, "", {}, "", "4"},
        {{"-jobs", "4"}, "", {}, "", "4"},
        {{"--jobs", "-1"}, "", {}, "", "-1"},
        {{"--raw", "--force"}, "", {}, "--force"},   // a value is taken whatever it looks like
        {{"--raw", "a", "-raw", "b"}, "", {}, "b"},  // the last one given
        {{"--force", "-force"}, "", {}, "", "", true},
        {{"a", "--", "--force", "-j"}, "", {"a", "--force", "-j"}},
        {{"--raw", "--", "--", "x"}, "", {"x"}, "--"},
        {{"-", "--force", ""}, "", {"-", ""}, "", "", true},
        {{"-8,-8", "--raw", "-1,1", "-1,1"}, "", {"-8,-8", "-1,1"}, "-1,1", "", false, true},
        {{"-j4"}, "Unknown option 'j4'."},
        {{"-8,-8"}, "Unknown option '8,-8'."},
        {{"--=1"}, "Unknown option ''."},
        {{"--bogus", "-x", "a", "---bogus"}, "Unknown options: bogus, x, -bogus."},
        {{"--force=1"}, "Unexpected value after '--force'."},
        {{"-force="}, "Unexpected value after '-force'."},
        {{"a", "-j"}, "Missing value after '-j'."},
        // The value's fault is told before unknown names, and of two the last.
        {{"--bogus", "--raw"}, "Missing value after '--raw'."},
        {{"--force=1", "--bogus", "--raw"}, "Missing value after '--raw'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Join(c.arguments, " "));
        try {
            const cli::ParsedArguments parsed = cli::ParseArguments(
                c.arguments, {&kRaw, &kJobs, &kForce}, c.places ? TwoPlaces : nullptr);
            EXPECT_EQ(c.error, "") << "read";
            EXPECT_EQ(parsed.positional(), c.positional);
            EXPECT_EQ(parsed.value(kRaw), c.raw);
            EXPECT_EQ(parsed.value(kJobs), c.jobs);
            EXPECT_EQ(parsed.isSet(kForce), c.force);
        } catch (const cli::UsageError& error) {
            EXPECT_EQ(error.message, c.error);
        }
    }
}

// An option is known by its names: another Option of one of them (slice's --out-dir beside the
// batch's) reads the same option.
TEST(OptionParser, AnOptionIsFoundByAnyOfItsNames) {
    const cli::ParsedArguments parsed =
        cli::ParseArguments({"-j", "3", "--raw=a"}, {&kRaw, &kJobs});
    EXPECT_TRUE(parsed.isSet(Option{{"jobs"}, "", "n"}));
    EXPECT_EQ(parsed.value(Option{{"jobs"}, "", "n"}), "3");
    EXPECT_TRUE(parsed.isSet(Option{{"raw"}, "another line", "x"}));
    EXPECT_FALSE(parsed.isSet(kForce));  // not known, not given
    EXPECT_EQ(parsed.value(kForce), "");
}

TEST(ArgumentText, WholeNumbersAsTheToolHasAlwaysReadThem) {
    constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();
    struct Case {
        const char* text;
        std::optional<std::int64_t> number;
    };
    const Case cases[] = {
        {"3", 3},
        {" 3", 3},
        {"\t3\n", 3},
        {"+3", 3},
        {"-3", -3},
        {"-0", 0},
        {"0003", 3},
        {"9223372036854775807", kMost},
        {"-9223372036854775808", kLeast},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"+", std::nullopt},
        {"+ 3", std::nullopt},
        {"++3", std::nullopt},
        {"3 4", std::nullopt},
        {"0x3", std::nullopt},
        {"3.0", std::nullopt},
        {"1e1", std::nullopt},
        {"\xc2\xa0"
         "3",
         std::nullopt},              // a no-break space is not around a number
        {"\xd9\xa3", std::nullopt},  // ARABIC-INDIC DIGIT THREE
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cli::WholeNumber(c.text), c.number);
    }
    EXPECT_EQ(cli::WholeInt("2147483647"), 2147483647);
    EXPECT_EQ(cli::WholeInt("-2147483648"), std::numeric_limits<int>::min());
    EXPECT_EQ(cli::WholeInt("2147483648"), std::nullopt);
    EXPECT_EQ(cli::WholeInt("-2147483649"), std::nullopt);
}

}  // namespace
