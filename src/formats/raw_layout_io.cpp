// Raw pictures read through a layout, from memory or straight from the file, and written back
// with every byte the layout skipped as it was.

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "core/errors.h"
#include "core/text.h"
#include "formats/raw_layout.h"
#include "io/file_io.h"
#include "io/file_reader.h"

namespace quarn {

namespace {

// Does not return, so callers carry on after it as if the layout were good. An empty name gives
// the message without a file name. The full stop is added here, so the reason must come without
// one.
[[noreturn]] void FailRead(const std::string& name, const std::string& reason) {
    if (name.empty()) throw EditorError(Substitute("Cannot read the raw picture: %1.", {reason}));
    throw EditorError(Substitute("Cannot read \"%1\" as a raw picture: %2.", {name, reason}));
}

}  // namespace

// One offset walks the bytes in file order: header, then each row followed by its padding, then
// the rest. With a 4-byte header, a 3 x 2 picture and 1 byte of padding in a 20-byte file, the
// rows start at 4 and 8, and the 8 bytes from 12 are trailing.
RawPicture ReadRawLayout(std::span<const std::uint8_t> file, const RawLayout& layout,
                         const std::string& nameForMessages) {
    const auto fileSize = static_cast<std::int64_t>(file.size());
    // Must come before any copying: the row loop has no bounds check of its own and relies on the
    // layout fitting the file.
    const std::string problem = RawLayoutProblem(layout, fileSize);
    if (!problem.empty()) FailRead(nameForMessages, problem);

    RawPicture raw;
    raw.layout = layout;
    const auto headerBytes = static_cast<std::size_t>(layout.headerBytes);
    const auto width = static_cast<std::size_t>(layout.width);
    const auto padding = static_cast<std::size_t>(layout.rowPadding);
    raw.header.assign(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(headerBytes));
    raw.picture.reshape(layout.width, layout.height, PixelFormat::Indexed8);
    // The padding of all rows lies end to end, row y's at padding * y; WriteRawLayout finds it
    // again by the same sum.
    raw.padding.resize(padding * static_cast<std::size_t>(layout.height));
    std::size_t at = headerBytes;
    for (int y = 0; y < layout.height; ++y) {
        std::memcpy(raw.picture.indexRow(y), file.data() + at, width);
        at += width;
        // An empty padding vector may have no storage at all: memcpy must not see its null.
        if (padding > 0)
            std::memcpy(raw.padding.data() + padding * static_cast<std::size_t>(y),
                        file.data() + at, padding);
        at += padding;
    }
    raw.trailing.assign(file.begin() + static_cast<std::ptrdiff_t>(at), file.end());
    return raw;
}

// Gives the same parts as ReadRawLayout, but the rows go straight from the file into the picture,
// without a copy of the whole file in memory.
RawPicture ReadRawLayoutFile(const std::string& path, const RawLayout& layout) {
    FileReader file(path);
    const std::int64_t fileSize = file.size();
    if (fileSize > kMaxRawLayoutFileBytes) {
        throw EditorError(Substitute("Cannot open \"%1\": the file is too large (%2 bytes).",
                                     {DisplayName(path), fileSize}));
    }
    const std::string problem = RawLayoutProblem(layout, fileSize);
    if (!problem.empty()) FailRead(DisplayName(path), problem);

    RawPicture raw;
    raw.layout = layout;
    // From here the reads run strictly in file order, each starting where the last ended, so they
    // cannot be reordered.
    raw.header = file.read(layout.headerBytes);
    raw.picture.reshape(layout.width, layout.height, PixelFormat::Indexed8);
    const auto padding = static_cast<std::size_t>(layout.rowPadding);
    raw.padding.resize(padding * static_cast<std::size_t>(layout.height));
    for (int y = 0; y < layout.height; ++y) {
        file.read(raw.picture.indexRow(y), layout.width);
        file.read(raw.padding.data() + padding * static_cast<std::size_t>(y), layout.rowPadding);
    }
    // Counted from the size taken at the start, so bytes appended since then are left unread for
    // the check below to notice.
    raw.trailing = file.read(TrailingBytes(layout, fileSize));
    // A file that grew while it was read would be written back without its new end: refuse it.
    if (!file.atEnd())
        throw EditorError(Substitute("Cannot read \"%1\": the file changed while it was read",
                                     {DisplayName(path)}));
    return raw;
}

// Compares the sides, not the pixel count: 320 x 200 turned into 200 x 320 counts as changed.
bool RawSizeChanged(const RawPicture& raw, const Bitmap& current) {
    return current.width() != raw.layout.width || current.height() != raw.layout.height;
}

// Describes the bytes WriteRawLayout produces for the same arguments, so both must treat the
// padding alike.
RawLayout WrittenLayout(const RawPicture& raw, const Bitmap& current) {
    return {current.width(), current.height(), static_cast<std::int64_t>(raw.header.size()),
            std::max(raw.layout.rowPadding, 0)};
}

// Header and trailing bytes are copied as they were read, whatever size current has; only the rows
// follow current.
std::vector<std::uint8_t> WriteRawLayout(const RawPicture& raw, const Bitmap& current) {
    if (!current.isIndexed())
        throw std::invalid_argument("WriteRawLayout needs an Indexed8 picture");
    const auto width = static_cast<std::size_t>(current.width());
    // A negative padding would turn into a huge unsigned count, hence the clamp before the cast.
    const auto padding = static_cast<std::size_t>(std::max(raw.layout.rowPadding, 0));
    std::vector<std::uint8_t> out;
    out.reserve(raw.header.size() + (width + padding) * static_cast<std::size_t>(current.height()) +
                raw.trailing.size());
    out.insert(out.end(), raw.header.begin(), raw.header.end());
    for (int y = 0; y < current.height(); ++y) {
        const std::uint8_t* row = current.indexRow(y);
        out.insert(out.end(), row, row + width);
        // The row's own padding where the file had that row; zeros for rows the file never had.
        const std::size_t from = padding * static_cast<std::size_t>(y);
        // With 4 bytes of padding and 2 rows read, the vector holds 8: row 1 ends at 8 and is
        // copied, row 2 would end at 12 and gets zeros. Without padding the test holds for every
        // row and nothing is inserted.
        if (from + padding <= raw.padding.size()) {
            const auto first = raw.padding.begin() + static_cast<std::ptrdiff_t>(from);
            out.insert(out.end(), first, first + static_cast<std::ptrdiff_t>(padding));
        } else {
            out.insert(out.end(), padding, 0);
        }
    }
    out.insert(out.end(), raw.trailing.begin(), raw.trailing.end());
    return out;
}

}  // namespace quarn
