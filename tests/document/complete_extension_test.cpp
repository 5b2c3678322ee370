// CompleteExtension looks at the fourth character from the end of a name: characters as the user
// sees them, not the bytes of their UTF-8 spelling. (Names in ASCII: raw_format_test.cpp.)

#include "io/file_names.h"

#include <gtest/gtest.h>

#include <string>

using namespace quarn;

namespace {

TEST(CompleteExtension, CountsCharactersNotBytes) {
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        // Three letters outside ASCII after the dot: an extension, though the byte four from the
        // end is the first of the two of "ö".
        {"bild.äöü", "bild.äöü"},
        // Two characters after the dot, but the three bytes of "€" put a dot four bytes from the
        // end: no extension.
        {"ab.€", "ab.€.pal"},
        {"日本語", "日本語.pal"},
        {"日本語.pal", "日本語.pal"},
        // Shorter than four characters, the first a dot; in bytes the name is seven long.
        {".日本", ".日本"},
        {"naïve.p", "naïve.p.pal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CompleteExtension(c.name, ".pal"), c.expected);
    }
}

}  // namespace
