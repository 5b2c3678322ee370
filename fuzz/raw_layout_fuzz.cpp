// Fuzzes the raw layouts: the guesses for the input's size and first bytes, reading the input
// through the first guesses and through a layout its first bytes describe, and the text form.
// Every guess must fit the file, within the picture bound, no two alike, at most twelve. A layout
// RawLayoutProblem accepts must read, from memory and from the file alike, and write back byte for
// byte; an edited pixel must change its byte only; a new width must keep the header and the
// trailing bytes. A layout it rejects must be refused with its reason. Parsed text must give a
// layout whose own text parses to it again.
#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

#include "core/errors.h"
#include "formats/raw_layout.h"
#include "fuzz_support.h"

using namespace quarn;

namespace {

void CheckReadsAndWritesBack(std::span<const std::uint8_t> file, const std::string& path,
                             const RawLayout& layout) {
    const RawPicture raw = ReadRawLayout(file, layout);
    CheckReturnedPicture(raw.picture, /*trueColorAllowed=*/false);
    if (raw.picture.width() != layout.width || raw.picture.height() != layout.height)
        Finding("the picture's size is not the layout's");
    if (ReadRawLayoutFile(path, layout) != raw)
        Finding("the file reader and the memory reader disagree");

    const std::vector<std::uint8_t> written = WriteRawLayout(raw, raw.picture);
    if (!std::equal(written.begin(), written.end(), file.begin(), file.end()))
        Finding("an unedited picture was not written back byte for byte");

    Bitmap edited = raw.picture;
    const int x = layout.width / 2;
    const int y = layout.height - 1;
    edited.indexRow(y)[x] ^= 0xFF;
    const std::vector<std::uint8_t> changed = WriteRawLayout(raw, edited);
    const auto at =
        static_cast<std::size_t>(layout.headerBytes) +
        static_cast<std::size_t>(y) * static_cast<std::size_t>(layout.width + layout.rowPadding) +
        static_cast<std::size_t>(x);
    if (changed.size() != file.size()) Finding("an edit changed the file's size");
    for (std::size_t i = 0; i < changed.size(); ++i)
        if ((changed[i] != file[i]) != (i == at))
            Finding("an edit changed another byte than its own");

    Bitmap wider = raw.picture;
    wider.setSize(layout.width + 1, layout.height);
    if (!RawSizeChanged(raw, wider)) Finding("a new width was not reported as a size change");
    const std::vector<std::uint8_t> resized = WriteRawLayout(raw, wider);
    const std::size_t header = raw.header.size();
    const std::size_t trailing = raw.trailing.size();
    if (resized.size() != file.size() + static_cast<std::size_t>(layout.height))
        Finding("a picture one pixel wider is not one byte longer a row");
    if (!std::equal(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(header),
                    resized.begin()) ||
        !std::equal(file.end() - static_cast<std::ptrdiff_t>(trailing), file.end(),
                    resized.end() - static_cast<std::ptrdiff_t>(trailing)))
        Finding("a size change did not keep the header and the trailing bytes");
}

// A layout of the first bytes: small sides, header and padding, so that most fit a short input.
RawLayout LayoutFromBytes(std::span<const std::uint8_t> bytes) {
    return {bytes[0] % 40, bytes[1] % 40, bytes[2] % 24, bytes[3] % 6};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzInputFile input;
    const std::span<const std::uint8_t> file(data, size);
    const std::string& path = input.hold(data, size);
    const auto fileSize = static_cast<std::int64_t>(size);
    try {
        const std::vector<RawLayout> guesses =
            GuessRawLayouts(fileSize, file.first(std::min<std::size_t>(size, 16)));
        if (guesses.size() > kMaxRawLayoutGuesses) Finding("more than twelve guesses");
        for (std::size_t i = 0; i < guesses.size(); ++i) {
            if (!RawLayoutProblem(guesses[i], fileSize).empty())
                Finding("a guess does not fit the file");
            if (guesses[i].rowPadding != 0) Finding("a guess with padding");
            for (std::size_t j = 0; j < i; ++j)
                if (guesses[i] == guesses[j]) Finding("a guess given twice");
        }
        if (GuessRawLayoutsForFile(path) != guesses)
            Finding("the file's guesses differ from the guesses for its size and start");
        for (std::size_t i = 0; i < std::min<std::size_t>(guesses.size(), 2); ++i)
            CheckReadsAndWritesBack(file, path, guesses[i]);

        if (size >= 4) {
            const RawLayout layout = LayoutFromBytes(file);
            const std::string problem = RawLayoutProblem(layout, fileSize);
            if (problem.empty()) {
                CheckReadsAndWritesBack(file, path, layout);
            } else {
                try {
                    ReadRawLayout(file, layout);
                    Finding("a layout with a problem was read");
                } catch (const EditorError& e) {
                    if (e.message().find(problem) == std::string::npos)
                        Finding("a refusal without its reason");
                }
                try {
                    ReadRawLayoutFile(path, layout);
                    Finding("a layout with a problem was read from the file");
                } catch (const EditorError& e) {
                    CheckRefusalMessage(e.message());
                }
            }
        }

        const std::string text(reinterpret_cast<const char*>(data),
                               std::min<std::size_t>(size, 48));
        try {
            const RawLayout parsed = ParseRawLayout(text);
            if (parsed.width < 1 || parsed.height < 1 ||
                !RawLayoutProblem(parsed, INT64_MAX).empty())
                Finding("a parsed layout outside the bound");
            if (ParseRawLayout(RawLayoutText(parsed)) != parsed)
                Finding("a layout's text does not parse back to it");
        } catch (const EditorError& e) {
            CheckRefusalMessage(e.message());
        }
    } catch (const EditorError& e) {
        std::fprintf(stderr, "EditorError: %s\n", e.what());
        Finding("a layout that fits was refused");
    } catch (const std::bad_alloc&) {
        Finding("std::bad_alloc escaped the raw layout code");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "exception: %s\n", e.what());
        Finding("an exception other than EditorError escaped the raw layout code");
    } catch (...) {
        Finding("a non-standard exception escaped the raw layout code");
    }
    return 0;
}
