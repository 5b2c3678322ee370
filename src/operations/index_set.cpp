#include "operations/index_set.h"

#include <string>
#include <string_view>

#include "core/errors.h"
#include "core/text.h"

namespace quarn {

namespace {

// The white space allowed around items and dashes, as code points: the ASCII kind, and the
// Unicode separators (next line, no-break space, the typographic spaces, line and paragraph
// separators, ideographic space) that a text pasted into the entry editor may bring.
constexpr char32_t kSpaces[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,
                                0xA0,   0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004,
                                0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028,
                                0x2029, 0x202F, 0x205F, 0x3000};

// The UTF-8 bytes of a code point below 0x10000 (every space is).
std::string Utf8Of(char32_t c) {
    auto byte = [](char32_t bits) { return static_cast<char>(bits); };
    if (c < 0x80) return {byte(c)};
    if (c < 0x800) return {byte(0xC0 | c >> 6), byte(0x80 | (c & 0x3F))};
    return {byte(0xE0 | c >> 12), byte(0x80 | (c >> 6 & 0x3F)), byte(0x80 | (c & 0x3F))};
}

// The length in bytes of the white space character text starts (atEnd: ends) with, or 0. The
// text is compared with each space's own bytes, so a broken or overlong sequence is no space.
std::size_t SpaceAt(std::string_view text, bool atEnd) {
    for (const char32_t space : kSpaces) {
        const std::string bytes = Utf8Of(space);
        if (atEnd ? text.ends_with(bytes) : text.starts_with(bytes)) return bytes.size();
    }
    return 0;
}

// text without the white space at either end.
std::string_view TrimSpaces(std::string_view text) {
    while (const std::size_t n = SpaceAt(text, false)) text.remove_prefix(n);
    while (const std::size_t n = SpaceAt(text, true)) text.remove_suffix(n);
    return text;
}

// One index of an item: decimal digits only, 0 to 255. Leading zeros are accepted ("007").
int ParseIndex(std::string_view digits, std::string_view item) {
    bool allDigits = !digits.empty();
    for (const char c : digits) allDigits = allDigits && c >= '0' && c <= '9';
    if (!allDigits) {
        throw EditorError(Substitute(
            "'%1' is not a palette index or a range of them (such as 7 or 240-255)", {item}));
    }
    int value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
        if (value > 255) {
            throw EditorError(
                Substitute("'%1' is outside the palette: indices run from 0 to 255", {item}));
        }
    }
    return value;
}

}  // namespace

IndexSet ParseIndexList(const std::string& text) {
    IndexSet set;
    if (TrimSpaces(text).empty()) return set;
    for (const std::string& rawItem : Split(text, ',')) {
        const std::string_view item = TrimSpaces(rawItem);
        if (item.empty()) {
            throw EditorError(Substitute(
                "'%1' has an empty item: put an index or a range between commas", {text}));
        }
        const std::size_t dash = item.find('-');
        if (dash == std::string_view::npos) {
            set.set(static_cast<std::size_t>(ParseIndex(item, item)));
            continue;
        }
        // A dash in first place would be a sign, which no index has: ParseIndex refuses the
        // empty first half.
        const int first = ParseIndex(TrimSpaces(item.substr(0, dash)), item);
        const int last = ParseIndex(TrimSpaces(item.substr(dash + 1)), item);
        if (first > last) {
            throw EditorError(
                Substitute("'%1' runs backwards: write the lower index first", {item}));
        }
        for (int i = first; i <= last; ++i) set.set(static_cast<std::size_t>(i));
    }
    return set;
}

std::string IndexListText(const IndexSet& indices) {
    std::string text;
    int i = 0;
    while (i < 256) {
        if (!indices.test(static_cast<std::size_t>(i))) {
            ++i;
            continue;
        }
        int last = i;
        while (last + 1 < 256 && indices.test(static_cast<std::size_t>(last + 1))) ++last;
        auto add = [&text](const std::string& item) {
            if (!text.empty()) text += ',';
            text += item;
        };
        if (last - i >= 2) {
            add(std::to_string(i) + '-' + std::to_string(last));
        } else {
            for (int k = i; k <= last; ++k) add(std::to_string(k));
        }
        i = last + 1;
    }
    return text;
}

}  // namespace quarn
