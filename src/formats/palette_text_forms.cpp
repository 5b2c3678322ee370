// The text palette forms, JASC-PAL and GIMP: reading them line by line and writing them.

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/text.h"
#include "formats/palette_forms.h"

namespace quarn {

namespace {

constexpr std::string_view kJascMagic = "JASC-PAL";
constexpr std::string_view kGimpMagic = "GIMP Palette";

// The lines of a text palette, LF or CRLF, one at a time, numbered from 1 for messages.
class LineReader {
public:
    explicit LineReader(std::string_view text) : rest_(text) {}
    bool next(std::string_view& line) {
        if (rest_.empty()) return false;
        const std::size_t end = rest_.find('\n');
        line = rest_.substr(0, end);
        rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ++number_;
        return true;
    }
    int number() const { return number_; }

private:
    std::string_view rest_;
    int number_ = 0;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The next blank-separated word of s, removed from s; empty when none is left.
std::string_view TakeWord(std::string_view& s) {
    s = TrimBlanks(s);
    std::size_t end = 0;
    while (end < s.size() && !IsBlank(s[end])) ++end;
    const std::string_view word = s.substr(0, end);
    s.remove_prefix(end);
    return word;
}

// A component written as decimal digits, 0 to 255; -1 for anything else.
int ComponentValue(std::string_view word) {
    if (word.empty() || word.size() > 3) return -1;
    int value = 0;
    for (const char c : word) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value <= 255 ? value : -1;
}

// Three components at the start of line; false when it does not start with three numbers 0 to
// 255. What follows them is left in line.
bool TakeColor(std::string_view& line, PackedColor& color) {
    int c[3];
    for (int& v : c) {
        v = ComponentValue(TakeWord(line));
        if (v < 0) return false;
    }
    color = PackColor(c[0], c[1], c[2]);
    return true;
}

std::string LineProblem(int line, const char* what) {
    return Substitute("line %1 %2", {line, what});
}

void PutText(std::vector<std::uint8_t>& out, std::string_view text) {
    // Byte by byte: GCC 12 takes a range insert into a vector that may be empty for an overflow.
    for (const char c : text) out.push_back(static_cast<std::uint8_t>(c));
}

int ClampedCount(const PaletteFile& palette) {
    return std::clamp(palette.count, 1, 256);
}

std::string ColorLine(PackedColor c, const char* format) {
    char line[32];
    const int n = std::snprintf(line, sizeof line, format, RedOf(c), GreenOf(c), BlueOf(c));
    return std::string(line, static_cast<std::size_t>(std::max(n, 0)));
}

}  // namespace

bool StartsAsJasc(std::string_view text) {
    return text.starts_with(kJascMagic);
}

bool StartsAsGimp(std::string_view text) {
    return text.starts_with(kGimpMagic);
}

PaletteFile ReadJasc(std::string_view text, const std::string& name) {
    LineReader lines(WithoutByteOrderMark(text));
    std::string_view line;
    lines.next(line);
    if (TrimBlanks(line) != kJascMagic)
        RefusePalette(name, LineProblem(1, "should read \"JASC-PAL\""));
    if (!lines.next(line) || TrimBlanks(line) != "0100")
        RefusePalette(name, LineProblem(lines.number(), "should be the version 0100"));
    if (!lines.next(line)) RefusePalette(name, "the entry count is missing");
    std::string_view countText = TrimBlanks(line);
    int count = 0;
    if (countText.empty() || countText.size() > 3 ||
        !std::all_of(countText.begin(), countText.end(),
                     [](char c) { return c >= '0' && c <= '9'; }))
        RefusePalette(name, LineProblem(lines.number(), "should be the entry count"));
    for (const char c : countText) count = count * 10 + (c - '0');
    if (count < 1 || count > 256)
        RefusePalette(name, Substitute("it holds %1 entries; a palette holds 1 to 256", {count}));

    PaletteFile palette;
    palette.form = PaletteForm::Jasc;
    palette.count = count;
    for (int i = 0; i < count; ++i) {
        if (!lines.next(line))
            RefusePalette(name, Substitute("it ends after %1 of its %2 entries", {i, count}));
        PackedColor color = kBlack;
        if (!TakeColor(line, color) || !TrimBlanks(line).empty())
            RefusePalette(name, LineProblem(lines.number(), "should be three numbers 0 to 255"));
        palette.colors[static_cast<std::size_t>(i)] = color;
    }
    while (lines.next(line))
        if (!TrimBlanks(line).empty())
            RefusePalette(name, Substitute("it holds more entries than its count of %1", {count}));
    return palette;
}

PaletteFile ReadGimp(std::string_view text, const std::string& name) {
    LineReader lines(WithoutByteOrderMark(text));
    std::string_view line;
    lines.next(line);  // starts with the magic, as the caller checked
    if (!TrimBlanks(line.substr(kGimpMagic.size())).empty())
        RefusePalette(name, LineProblem(1, "should read \"GIMP Palette\""));

    PaletteFile palette;
    palette.form = PaletteForm::Gimp;
    palette.count = 0;
    while (lines.next(line)) {
        const std::string_view trimmed = TrimBlanks(line);
        if (trimmed.empty() || trimmed.front() == '#') continue;
        if (palette.count == 0 && trimmed.starts_with("Name:")) {
            // The name as the editor has always read it: a byte order mark right after "Name:"
            // dropped, invalid bytes as U+FFFD, Unicode's white space trimmed as well.
            const std::string value = ValidUtf8(WithoutByteOrderMark(trimmed.substr(5)));
            palette.name = Trimmed(value);
            continue;
        }
        if (palette.count == 0 && trimmed.starts_with("Columns:")) continue;
        PackedColor color = kBlack;
        std::string_view rest = line;
        if (!TakeColor(rest, color))
            RefusePalette(name,
                          LineProblem(lines.number(), "should start with three numbers 0 to 255"));
        if (palette.count == 256) RefusePalette(name, "it holds more than 256 entries");
        palette.colors[static_cast<std::size_t>(palette.count++)] = color;
    }
    if (palette.count == 0) RefusePalette(name, "it holds no entries");
    return palette;
}

std::vector<std::uint8_t> WriteJascPalette(const PaletteFile& palette) {
    const int count = ClampedCount(palette);
    std::vector<std::uint8_t> out;
    PutText(out, "JASC-PAL\r\n0100\r\n");
    PutText(out, std::to_string(count) + "\r\n");
    for (int i = 0; i < count; ++i)
        PutText(out, ColorLine(palette.colors[static_cast<std::size_t>(i)], "%d %d %d\r\n"));
    return out;
}

std::vector<std::uint8_t> WriteGimpPalette(const PaletteFile& palette) {
    const int count = ClampedCount(palette);
    std::vector<std::uint8_t> out;
    PutText(out, "GIMP Palette\n");
    // One line: a line break would end the name early.
    std::string name = ValidUtf8(palette.name);
    std::replace(name.begin(), name.end(), '\n', ' ');
    const std::string_view trimmed = Trimmed(name);
    if (!trimmed.empty()) {
        PutText(out, "Name: ");
        PutText(out, trimmed);
        PutText(out, "\n");
    }
    PutText(out, "Columns: 16\n#\n");
    for (int i = 0; i < count; ++i) {
        PutText(out, ColorLine(palette.colors[static_cast<std::size_t>(i)], "%3d %3d %3d"));
        PutText(out, "\tIndex " + std::to_string(i) + "\n");
    }
    return out;
}

}  // namespace quarn
