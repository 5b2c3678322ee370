#include "formats/palette_formats.h"

#include <QFile>
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "formats/raw_format.h"
#include "io/file_io.h"

namespace quarn {

namespace {

constexpr std::string_view kJascMagic = "JASC-PAL";
constexpr std::string_view kGimpMagic = "GIMP Palette";
constexpr std::size_t kActWithCountBytes = 772;
constexpr unsigned kActNoTransparent = 0xFFFF;
constexpr unsigned kRiffPaletteVersion = 0x0300;

std::string_view AsText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

unsigned Le16At(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<unsigned>(b[at]) | static_cast<unsigned>(b[at + 1]) << 8;
}
std::uint32_t Le32At(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(Le16At(b, at)) | static_cast<std::uint32_t>(Le16At(b, at + 2))
                                                           << 16;
}
unsigned Be16At(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<unsigned>(b[at]) << 8 | static_cast<unsigned>(b[at + 1]);
}
void PutLe16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void PutLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    PutLe16(out, v & 0xFFFF);
    PutLe16(out, v >> 16);
}
void PutBe16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
}
void PutText(std::vector<std::uint8_t>& out, std::string_view text) {
    // Byte by byte: GCC 12 takes a range insert into a vector that may be empty for an overflow.
    for (const char c : text) out.push_back(static_cast<std::uint8_t>(c));
}
void PutUtf8(std::vector<std::uint8_t>& out, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    out.insert(out.end(), utf8.begin(), utf8.end());
}

[[noreturn]] void Refuse(const QString& name, const QString& reason) {
    throw EditorError(QStringLiteral("Cannot read the palette \"%1\": %2.").arg(name, reason));
}

[[noreturn]] void NotAPalette(const QString& name, std::int64_t size) {
    throw EditorError(QStringLiteral("\"%1\" is not a palette (%2 bytes).").arg(name).arg(size));
}

// Entries of a binary palette: red, green, blue for each of the first `count` entries (the bytes
// past the end of a short file count as 0), 6-bit components expanded when sixBit.
void FillFromTriples(PaletteFile& palette, std::span<const std::uint8_t> bytes, int count,
                     bool sixBit) {
    palette.colors.fill(kBlack);
    palette.count = count;
    palette.sixBit = sixBit;
    const auto component = [&](std::size_t at) -> int {
        const int v = at < bytes.size() ? bytes[at] : 0;
        return sixBit ? ExpandSixBit(std::min(v, 63)) : v;
    };
    for (int i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(i) * 3;
        palette.colors[static_cast<std::size_t>(i)] =
            PackColor(component(at), component(at + 1), component(at + 2));
    }
}

// The guess for a full binary palette: every component 0 to 63, and not all of them 0.
bool LooksSixBit(std::span<const std::uint8_t> bytes) {
    bool anyNonZero = false;
    for (const std::uint8_t b : bytes) {
        if (b > 63) return false;
        anyNonZero = anyNonZero || b != 0;
    }
    return anyNonZero;
}

bool ChooseSixBit(SixBitChoice choice, std::span<const std::uint8_t> bytes, bool guessAllowed) {
    switch (choice) {
        case SixBitChoice::Never:
            return false;
        case SixBitChoice::Always:
            return true;
        case SixBitChoice::Guess:
            break;
    }
    return guessAllowed && LooksSixBit(bytes);
}

// ---- Text forms -------------------------------------------------------------------------------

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

QString LineProblem(int line, const char* what) {
    return QStringLiteral("line %1 %2").arg(line).arg(QLatin1String(what));
}

std::string_view WithoutByteOrderMark(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return text;
}

PaletteFile ReadJasc(std::string_view text, const QString& name) {
    LineReader lines(WithoutByteOrderMark(text));
    std::string_view line;
    lines.next(line);
    if (TrimBlanks(line) != kJascMagic) Refuse(name, LineProblem(1, "should read \"JASC-PAL\""));
    if (!lines.next(line) || TrimBlanks(line) != "0100")
        Refuse(name, LineProblem(lines.number(), "should be the version 0100"));
    if (!lines.next(line)) Refuse(name, QStringLiteral("the entry count is missing"));
    std::string_view countText = TrimBlanks(line);
    int count = 0;
    if (countText.empty() || countText.size() > 3 ||
        !std::all_of(countText.begin(), countText.end(),
                     [](char c) { return c >= '0' && c <= '9'; }))
        Refuse(name, LineProblem(lines.number(), "should be the entry count"));
    for (const char c : countText) count = count * 10 + (c - '0');
    if (count < 1 || count > 256)
        Refuse(name, QStringLiteral("it holds %1 entries; a palette holds 1 to 256").arg(count));

    PaletteFile palette;
    palette.form = PaletteForm::Jasc;
    palette.count = count;
    for (int i = 0; i < count; ++i) {
        if (!lines.next(line))
            Refuse(name, QStringLiteral("it ends after %1 of its %2 entries").arg(i).arg(count));
        PackedColor color = kBlack;
        if (!TakeColor(line, color) || !TrimBlanks(line).empty())
            Refuse(name, LineProblem(lines.number(), "should be three numbers 0 to 255"));
        palette.colors[static_cast<std::size_t>(i)] = color;
    }
    while (lines.next(line))
        if (!TrimBlanks(line).empty())
            Refuse(name, QStringLiteral("it holds more entries than its count of %1").arg(count));
    return palette;
}

PaletteFile ReadGimp(std::string_view text, const QString& name) {
    LineReader lines(WithoutByteOrderMark(text));
    std::string_view line;
    lines.next(line);  // starts with the magic, as the caller checked
    if (!TrimBlanks(line.substr(kGimpMagic.size())).empty())
        Refuse(name, LineProblem(1, "should read \"GIMP Palette\""));

    PaletteFile palette;
    palette.form = PaletteForm::Gimp;
    palette.count = 0;
    while (lines.next(line)) {
        const std::string_view trimmed = TrimBlanks(line);
        if (trimmed.empty() || trimmed.front() == '#') continue;
        if (palette.count == 0 && trimmed.starts_with("Name:")) {
            const std::string_view value = trimmed.substr(5);
            palette.name =
                QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())).trimmed();
            continue;
        }
        if (palette.count == 0 && trimmed.starts_with("Columns:")) continue;
        PackedColor color = kBlack;
        std::string_view rest = line;
        if (!TakeColor(rest, color))
            Refuse(name, LineProblem(lines.number(), "should start with three numbers 0 to 255"));
        if (palette.count == 256) Refuse(name, QStringLiteral("it holds more than 256 entries"));
        palette.colors[static_cast<std::size_t>(palette.count++)] = color;
    }
    if (palette.count == 0) Refuse(name, QStringLiteral("it holds no entries"));
    return palette;
}

// ---- RIFF -------------------------------------------------------------------------------------

bool IsRiffPalette(std::span<const std::uint8_t> bytes) {
    const std::string_view text = AsText(bytes);
    return text.size() >= 12 && text.starts_with("RIFF") && text.substr(8, 4) == "PAL ";
}

PaletteFile ReadRiff(std::span<const std::uint8_t> bytes, const QString& name) {
    // The chunks end where the RIFF size says, or at the file's end if that comes first.
    const std::size_t end = static_cast<std::size_t>(
        std::min<std::uint64_t>(bytes.size(), 8 + static_cast<std::uint64_t>(Le32At(bytes, 4))));
    std::size_t at = 12;
    while (at < end && end - at >= 8) {
        const std::string_view id = AsText(bytes.subspan(at, 4));
        const std::uint32_t size = Le32At(bytes, at + 4);
        const std::size_t body = at + 8;
        if (id == "data") {
            if (size > end - body || size < 4)
                Refuse(name, QStringLiteral("its data chunk is cut short"));
            const unsigned count = Le16At(bytes, body + 2);
            if (count < 1 || count > 256)
                Refuse(name,
                       QStringLiteral("it holds %1 entries; a palette holds 1 to 256").arg(count));
            if (4 + 4 * static_cast<std::uint64_t>(count) > size)
                Refuse(name,
                       QStringLiteral("its data chunk is too short for %1 entries").arg(count));
            PaletteFile palette;
            palette.form = PaletteForm::Riff;
            palette.count = static_cast<int>(count);
            for (unsigned i = 0; i < count; ++i) {
                const std::size_t entry = body + 4 + 4 * static_cast<std::size_t>(i);
                palette.colors[i] = PackColor(bytes[entry], bytes[entry + 1], bytes[entry + 2]);
            }
            return palette;
        }
        // Chunks are padded to an even size; a size running past the end ends the walk.
        const std::uint64_t next = body + static_cast<std::uint64_t>(size) + (size & 1u);
        if (next >= end) break;
        at = static_cast<std::size_t>(next);
    }
    Refuse(name, QStringLiteral("its RIFF chunks hold no palette data"));
}

// ---- Act --------------------------------------------------------------------------------------

// A 772-byte file is an Act palette when its last four bytes are a sound count and index.
bool IsActWithCount(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != kActWithCountBytes) return false;
    const unsigned count = Be16At(bytes, 768);
    const unsigned transparent = Be16At(bytes, 770);
    return count >= 1 && count <= 256 && (transparent < 256 || transparent == kActNoTransparent);
}

PaletteFile ReadActWithCount(std::span<const std::uint8_t> bytes) {
    PaletteFile palette;
    FillFromTriples(palette, bytes.first(768), static_cast<int>(Be16At(bytes, 768)), false);
    palette.form = PaletteForm::Act;
    const unsigned transparent = Be16At(bytes, 770);
    palette.transparentIndex =
        transparent == kActNoTransparent ? -1 : static_cast<int>(transparent);
    return palette;
}

bool IsRawPictureSize(std::int64_t size) {
    return DimensionsForSize(size).width != 0;
}

QFile& OpenOrFail(QFile& file, const QString& path) {
    QString reason;
    if (!OpenForReading(file, reason))
        throw EditorError(QStringLiteral("Cannot open \"%1\": %2").arg(DisplayName(path), reason));
    return file;
}

std::vector<std::uint8_t> ReadExactly(QFile& file, std::int64_t count, const QString& path) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    if (count > 0 && file.read(reinterpret_cast<char*>(bytes.data()), count) != count) {
        throw EditorError(QStringLiteral("Cannot read \"%1\": %2")
                              .arg(DisplayName(path), file.error() == QFile::NoError
                                                          ? QStringLiteral("the file ended early")
                                                          : file.errorString()));
    }
    return bytes;
}

int ComponentForFile(int v, bool sixBit) {
    return sixBit ? ReduceToSixBit(v) : v;
}

// The first `count` entries as red, green, blue triples; entries from count on as zeros.
void PutTriples(std::vector<std::uint8_t>& out, const PaletteFile& palette, int count,
                bool sixBit) {
    for (int i = 0; i < 256; ++i) {
        const PackedColor c = i < count ? palette.colors[static_cast<std::size_t>(i)] : kBlack;
        out.push_back(static_cast<std::uint8_t>(ComponentForFile(RedOf(c), sixBit)));
        out.push_back(static_cast<std::uint8_t>(ComponentForFile(GreenOf(c), sixBit)));
        out.push_back(static_cast<std::uint8_t>(ComponentForFile(BlueOf(c), sixBit)));
    }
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

PaletteLayoutNeeded::PaletteLayoutNeeded(const QString& nameForMessages, std::int64_t fileSize)
    : EditorError(QStringLiteral("\"%1\" (%2 bytes) is not a palette form the editor knows by its "
                                 "content: say where its 768 palette bytes start (%3 for a "
                                 "palette at the end of the file, 0 for one at the start).")
                      .arg(nameForMessages)
                      .arg(fileSize)
                      .arg(fileSize - kBinaryPaletteBytes)),
      fileSize_(fileSize) {}

std::vector<std::int64_t> PaletteLayoutNeeded::offsetGuesses() const {
    return PaletteOffsetGuesses(fileSize_);
}

PaletteFile ReadPaletteBytes(std::span<const std::uint8_t> bytes, const QString& nameForMessages,
                             SixBitChoice sixBit) {
    const auto size = static_cast<std::int64_t>(bytes.size());
    if (size == 0) Refuse(nameForMessages, QStringLiteral("the file is empty"));
    if (size > kMaxPaletteFileBytes || IsRawPictureSize(size)) NotAPalette(nameForMessages, size);

    const std::string_view text = WithoutByteOrderMark(AsText(bytes));
    if (text.starts_with(kJascMagic)) return ReadJasc(AsText(bytes), nameForMessages);
    if (text.starts_with(kGimpMagic)) return ReadGimp(AsText(bytes), nameForMessages);
    if (IsRiffPalette(bytes)) return ReadRiff(bytes, nameForMessages);

    PaletteFile palette;
    if (size == kBinaryPaletteBytes) {
        FillFromTriples(palette, bytes, 256, ChooseSixBit(sixBit, bytes, true));
        return palette;
    }
    if (IsActWithCount(bytes)) return ReadActWithCount(bytes);
    if (size < kBinaryPaletteBytes) {
        // A short file: the entries it reaches, the rest black.
        FillFromTriples(palette, bytes, static_cast<int>((size + 2) / 3),
                        ChooseSixBit(sixBit, bytes, false));
        return palette;
    }
    throw PaletteLayoutNeeded(nameForMessages, size);
}

PaletteFile ReadPaletteFile(const QString& path, SixBitChoice sixBit) {
    QFile file(path);
    OpenOrFail(file, path);
    const std::int64_t size = file.size();
    // Refused before anything is read: a picture or a large file chosen by mistake.
    if (size > kMaxPaletteFileBytes) NotAPalette(DisplayName(path), size);
    const std::vector<std::uint8_t> bytes = ReadExactly(file, size, path);
    return ReadPaletteBytes(bytes, DisplayName(path), sixBit);
}

std::vector<std::int64_t> PaletteOffsetGuesses(std::int64_t size) {
    if (size < kBinaryPaletteBytes) return {};
    if (size == kBinaryPaletteBytes) return {0};
    return {size - kBinaryPaletteBytes, 0};
}

PaletteFile ReadPaletteAt(std::span<const std::uint8_t> bytes, std::int64_t offset,
                          SixBitChoice sixBit, const QString& nameForMessages) {
    const auto size = static_cast<std::int64_t>(bytes.size());
    if (offset < 0 || size < kBinaryPaletteBytes || offset > size - kBinaryPaletteBytes) {
        const QString reason =
            QStringLiteral("no 768 palette bytes start at %1 in a file of %2 bytes")
                .arg(offset)
                .arg(size);
        if (nameForMessages.isEmpty())
            throw EditorError(QStringLiteral("Cannot read the palette: %1.").arg(reason));
        Refuse(nameForMessages, reason);
    }
    const auto at = bytes.subspan(static_cast<std::size_t>(offset), kBinaryPaletteBytes);
    PaletteFile palette;
    FillFromTriples(palette, at, 256, ChooseSixBit(sixBit, at, true));
    palette.form = PaletteForm::Offset;
    palette.offset = offset;
    return palette;
}

PaletteFile ReadPaletteFileAt(const QString& path, std::int64_t offset, SixBitChoice sixBit) {
    QFile file(path);
    OpenOrFail(file, path);
    const std::int64_t size = file.size();
    if (offset < 0 || size < kBinaryPaletteBytes || offset > size - kBinaryPaletteBytes) {
        Refuse(DisplayName(path), QStringLiteral("no 768 palette bytes start at %1 in a file of "
                                                 "%2 bytes")
                                      .arg(offset)
                                      .arg(size));
    }
    if (!file.seek(offset))
        throw EditorError(
            QStringLiteral("Cannot read \"%1\": %2").arg(DisplayName(path), file.errorString()));
    const std::vector<std::uint8_t> bytes = ReadExactly(file, kBinaryPaletteBytes, path);
    PaletteFile palette = ReadPaletteAt(bytes, 0, sixBit, DisplayName(path));
    palette.offset = offset;
    return palette;
}

std::vector<std::uint8_t> WritePlainPalette(const PaletteFile& palette) {
    std::vector<std::uint8_t> out;
    out.reserve(kBinaryPaletteBytes);
    PutTriples(out, palette, 256, palette.sixBit);
    return out;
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
    QString name = palette.name;
    name.replace(QLatin1Char('\n'), QLatin1Char(' '));
    name = name.trimmed();
    if (!name.isEmpty()) {
        PutText(out, "Name: ");
        PutUtf8(out, name);
        PutText(out, "\n");
    }
    PutText(out, "Columns: 16\n#\n");
    for (int i = 0; i < count; ++i) {
        PutText(out, ColorLine(palette.colors[static_cast<std::size_t>(i)], "%3d %3d %3d"));
        PutText(out, "\tIndex " + std::to_string(i) + "\n");
    }
    return out;
}

std::vector<std::uint8_t> WriteActPalette(const PaletteFile& palette) {
    const int count = ClampedCount(palette);
    const bool transparent = palette.transparentIndex >= 0 && palette.transparentIndex < 256;
    std::vector<std::uint8_t> out;
    out.reserve(kActWithCountBytes);
    PutTriples(out, palette, count, false);
    if (count < 256 || transparent) {
        PutBe16(out, static_cast<unsigned>(count));
        PutBe16(out,
                transparent ? static_cast<unsigned>(palette.transparentIndex) : kActNoTransparent);
    }
    return out;
}

std::vector<std::uint8_t> WriteRiffPalette(const PaletteFile& palette) {
    const int count = ClampedCount(palette);
    const auto dataBytes = static_cast<std::uint32_t>(4 + 4 * count);
    std::vector<std::uint8_t> out;
    PutText(out, "RIFF");
    PutLe32(out, 4 + 8 + dataBytes);
    PutText(out, "PAL data");
    PutLe32(out, dataBytes);
    PutLe16(out, kRiffPaletteVersion);
    PutLe16(out, static_cast<unsigned>(count));
    for (int i = 0; i < count; ++i) {
        const PackedColor c = palette.colors[static_cast<std::size_t>(i)];
        out.push_back(static_cast<std::uint8_t>(RedOf(c)));
        out.push_back(static_cast<std::uint8_t>(GreenOf(c)));
        out.push_back(static_cast<std::uint8_t>(BlueOf(c)));
        out.push_back(0);
    }
    return out;
}

std::vector<std::uint8_t> WritePalette(const PaletteFile& palette, PaletteForm form) {
    switch (form) {
        case PaletteForm::Jasc:
            return WriteJascPalette(palette);
        case PaletteForm::Gimp:
            return WriteGimpPalette(palette);
        case PaletteForm::Act:
            return WriteActPalette(palette);
        case PaletteForm::Riff:
            return WriteRiffPalette(palette);
        case PaletteForm::Plain:
        case PaletteForm::Offset:
            break;
    }
    return WritePlainPalette(palette);
}

}  // namespace quarn
