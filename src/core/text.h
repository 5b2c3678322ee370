#pragma once

#include <concepts>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

// Text in the libraries below the windows is UTF-8 in std::string: messages, file names (as the
// system spells them) and the words of files such as JASC or GIMP palettes. The windows turn it
// into their own strings where they show it.

// One value put into a message: text as it is, a whole number in decimal.
class TextArg {
public:
    TextArg(std::string_view text) : text_(text) {}
    TextArg(const std::string& text) : text_(text) {}
    TextArg(const char* text) : text_(text) {}
    template <std::integral Number>
        requires(!std::same_as<Number, bool> && !std::same_as<Number, char>)
    TextArg(Number number) : text_(std::to_string(number)) {}

    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// pattern with each marker %1 to %9 replaced by the argument of that number, in one pass: the
// text an argument brings in is never searched for markers again, so a file named "50%1.png"
// stays as it is named. A marker without an argument, and a % not followed by a digit, stay as
// they are.
std::string Substitute(std::string_view pattern, std::initializer_list<TextArg> args);

// ASCII case only: file extensions, option words, palette keywords. Other bytes are kept as they
// are.
std::string ToLowerAscii(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool EndsWithNoCase(std::string_view text, std::string_view end);
bool StartsWithNoCase(std::string_view text, std::string_view start);

// text without the white space at either end: ASCII's (space, tab, CR, LF, FF, VT) and Unicode's
// separators (U+0085, no-break space U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F,
// U+205F, U+3000), as the windows trim what is typed or pasted into them, so a number or a list
// pasted with a no-break space reads the same here as there. Bytes that are not valid UTF-8 are
// no space.
std::string_view Trimmed(std::string_view text);

// bytes as valid UTF-8: every sequence that is valid stays as it is; a byte that starts none
// (a stray continuation byte, an overlong form, a surrogate, a value past U+10FFFF, a sequence cut
// short) becomes one U+FFFD, and the bytes after it are looked at afresh: the text the windows
// show for such bytes, so words read from a file and written again come out as they were shown.
std::string ValidUtf8(std::string_view bytes);

// The parts of text between the separators, empty parts kept ("a,,b" gives three).
std::vector<std::string> Split(std::string_view text, char separator);
std::string Join(const std::vector<std::string>& parts, std::string_view separator);

}  // namespace quarn
