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

// text without the white space (space, tab, CR, LF, FF, VT) at either end.
std::string_view Trimmed(std::string_view text);

// The parts of text between the separators, empty parts kept ("a,,b" gives three).
std::vector<std::string> Split(std::string_view text, char separator);
std::string Join(const std::vector<std::string>& parts, std::string_view separator);

}  // namespace quarn
