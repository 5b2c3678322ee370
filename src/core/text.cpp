/*
 * Fills in message patterns and compares, trims, repairs, splits and joins text held as UTF-8
 * bytes. Trimmed and ValidUtf8 step through text by ValidSequenceLength, whose result CodePoint
 * needs to decode a character. The case functions all go through LowerAscii. Trimmed returns a
 * view into the caller's bytes, which must outlive it; the functions that build text return
 * strings of their own.
 */
#include "core/text.h"

#include <algorithm>

namespace quarn {

std::string Substitute(std::string_view pattern, std::initializer_list<TextArg> args) {
    std::string out;
    out.reserve(pattern.size() + 16 * args.size());
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        const char c = pattern[at];
        if (c == '%' && at + 1 < pattern.size() && pattern[at + 1] >= '1' &&
            pattern[at + 1] <= '9') {
            // Markers count from 1, arguments from 0. Only one digit is read, so "%12" gives the
            // first argument followed by "2".
            const auto number = static_cast<std::size_t>(pattern[at + 1] - '1');
            if (number < args.size()) {
                out += std::data(args)[number].text();
                // Steps over the digit; the loop's own step covers the other character of the
                // marker.
                ++at;
                continue;
            }
        }
        out += c;
    }
    return out;
}

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at the start of s; 0 when none starts there.
std::size_t ValidSequenceLength(std::string_view s) {
    // Reads s[0] unchecked, so s must not be empty.
    const auto lead = static_cast<unsigned char>(s[0]);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    char32_t smallest = 0;
    char32_t value = 0;
    if (lead < 0xC2) {
        return 0;  // a continuation byte, or a lead that only starts overlong forms
    } else if (lead < 0xE0) {
        length = 2;
        smallest = 0x80;
        value = lead & 0x1F;
    } else if (lead < 0xF0) {
        length = 3;
        smallest = 0x800;
        value = lead & 0x0F;
    } else if (lead < 0xF5) {
        length = 4;
        smallest = 0x10000;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (s.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (!IsContinuation(b)) return 0;
        // Each continuation byte adds six bits: C2 A0 starts as 0x02 and becomes 0xA0.
        value = (value << 6) | (b & 0x3F);
    }
    // The lead byte alone cannot rule these out: E0 80 80 decodes to 0, below 0x800, and F4 90 80
    // 80 to 0x110000.
    if (value < smallest || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return 0;
    return length;
}

bool IsSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// The code point of the valid UTF-8 sequence of `length` bytes at the start of s.
char32_t CodePoint(std::string_view s, std::size_t length) {
    const auto lead = static_cast<unsigned char>(s[0]);
    if (length == 1) return lead;
    // The shift leaves the lead's payload bits: 0x1F for length 2, 0x0F for 3, 0x07 for 4.
    char32_t value = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        value = (value << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    return value;
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string ToLowerAscii(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), LowerAscii);
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

bool EndsWithNoCase(std::string_view text, std::string_view end) {
    // The size test comes first because the unsigned subtraction would wrap for a shorter text.
    return text.size() >= end.size() && EqualsNoCase(text.substr(text.size() - end.size()), end);
}

bool StartsWithNoCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && EqualsNoCase(text.substr(0, start.size()), start);
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = ValidSequenceLength(text);
        if (length == 0 || !IsSpace(CodePoint(text, length))) break;
        text.remove_prefix(length);
    }
    while (!text.empty()) {
        std::size_t start = text.size() - 1;
        // Steps back over at most three continuation bytes, as a sequence has at most four bytes.
        while (start > 0 && text.size() - start < 4 &&
               IsContinuation(static_cast<unsigned char>(text[start])))
            --start;
        const std::string_view last = text.substr(start);
        const std::size_t length = ValidSequenceLength(last);
        // The sequence must fill last exactly. For "a" and a stray A0, last is both bytes but the
        // valid length is 1, so trimming stops. A length of 0 also differs, so CodePoint never
        // sees it.
        if (length != last.size() || !IsSpace(CodePoint(last, length))) break;
        text.remove_suffix(length);
    }
    return text;
}

std::string ValidUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t length = ValidSequenceLength(bytes);
        if (length == 0) {
            out += kReplacement;
            // Drops one byte only, so E2 82 41 gives two replacements and then "A".
            bytes.remove_prefix(1);
        } else {
            out.append(bytes.substr(0, length));
            bytes.remove_prefix(length);
        }
    }
    return out;
}

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.emplace_back(text.substr(0, at));
        // Tested before the step below, as npos + 1 wraps to 0 and the loop would not end. Empty
        // text gives one empty part.
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The separator goes only between parts, so joining what Split returned with the same
        // separator restores the text.
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

}  // namespace quarn
