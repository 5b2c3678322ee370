// The layouts a raw file most likely has, from its size and its first bytes alone.

#include <algorithm>
#include <array>
#include <cmath>

#include "core/byte_order.h"
#include "core/picture_limits.h"
#include "formats/raw_format.h"
#include "formats/raw_layout.h"
#include "io/file_reader.h"

namespace quarn {

namespace {

// The headers the factorisation guesses try, most likely first: none, then the common sizes of a
// small header block.
constexpr std::array<std::int64_t, 11> kGuessedHeaders{0,   4,   8,   16,  32,  64,
                                                       128, 256, 512, 768, 1024};

// Aspect ratios pictures usually have: 4:3, 16:10, 1:1, 2:1, 1:2.
constexpr std::array<double, 5> kUsualAspects{4.0 / 3.0, 16.0 / 10.0, 1.0, 2.0, 0.5};

// How far width:height is from the nearest usual aspect ratio, on a log scale so that 2:1 and 1:2
// are equally far from 1:1.
double AspectDistance(int width, int height) {
    const double aspect = std::log(static_cast<double>(width) / static_cast<double>(height));
    double best = INFINITY;
    for (const double usual : kUsualAspects)
        best = std::min(best, std::abs(aspect - std::log(usual)));
    return best;
}

// Collects the guesses in order, dropping repeats and stopping at the limit.
class GuessList {
public:
    bool full() const { return layouts_.size() >= kMaxRawLayoutGuesses; }
    void add(const RawLayout& layout) {
        if (full() || std::find(layouts_.begin(), layouts_.end(), layout) != layouts_.end()) return;
        layouts_.push_back(layout);
    }
    std::vector<RawLayout> take() { return std::move(layouts_); }

private:
    std::vector<RawLayout> layouts_;
};

// A width and height stored in the header: taken when they are a picture within the bound that,
// after a header of headerBytes, fills the file exactly.
void AddStoredSize(GuessList& guesses, std::int64_t fileSize, std::int64_t width,
                   std::int64_t height, std::int64_t headerBytes) {
    if (width < 1 || height < 1 || !PictureSizeAllowed(width, height)) return;
    if (width * height + headerBytes != fileSize) return;
    guesses.add({static_cast<int>(width), static_cast<int>(height), headerBytes, 0});
}

// Every width that is a multiple of 8 and divides fileSize - headerBytes into a picture within the
// bound, the usual aspect ratios first, then the narrower.
void AddFactorisations(GuessList& guesses, std::int64_t fileSize, std::int64_t headerBytes) {
    const std::int64_t pixels = fileSize - headerBytes;
    // Widths are multiples of 8, so the pixel count must be one too; above the pixel bound no
    // width fits. Both checks skip most headers of most files at once.
    if (pixels < 8 || pixels > kMaxPicturePixels || pixels % 8 != 0) return;
    const auto eighths = static_cast<std::uint32_t>(pixels / 8);  // at most 8 Mi: 32-bit division
    // height = eighths / (width / 8) must stay within the side bound: width / 8 >= eighths / 16384.
    const std::uint32_t firstStep =
        std::max<std::uint32_t>(1, (eighths + kMaxPictureSide - 1) / kMaxPictureSide);
    const std::uint32_t lastStep = std::min<std::uint32_t>(kMaxPictureSide / 8, eighths);

    struct Candidate {
        double distance;
        int width;
        int height;
    };
    std::vector<Candidate> found;
    for (std::uint32_t step = firstStep; step <= lastStep; ++step) {
        if (eighths % step != 0) continue;
        const int width = static_cast<int>(step * 8);
        const int height = static_cast<int>(eighths / step);
        found.push_back({AspectDistance(width, height), width, height});
    }
    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.width < b.width;
    });
    for (const Candidate& c : found) guesses.add({c.width, c.height, headerBytes, 0});
}

}  // namespace

std::vector<RawLayout> GuessRawLayouts(std::int64_t fileSize,
                                       std::span<const std::uint8_t> firstBytes) {
    GuessList guesses;
    if (fileSize <= 0) return guesses.take();

    if (firstBytes.size() >= 4) {
        const std::uint32_t width = ReadLe16(firstBytes, 0);
        const std::uint32_t height = ReadLe16(firstBytes, 2);
        AddStoredSize(guesses, fileSize, width, height, 4);
        AddStoredSize(guesses, fileSize, width, height, 8);
    }
    if (firstBytes.size() >= 8)
        AddStoredSize(guesses, fileSize, ReadLe32(firstBytes, 0), ReadLe32(firstBytes, 4), 8);

    const RawDimensions table = DimensionsForSize(fileSize);
    if (table.width != 0) guesses.add({table.width, table.height, 0, 0});

    for (const std::int64_t header : kGuessedHeaders) {
        if (guesses.full()) break;
        AddFactorisations(guesses, fileSize, header);
    }
    return guesses.take();
}

std::vector<RawLayout> GuessRawLayoutsForFile(const std::string& path) {
    FileReader file(path);
    std::array<std::uint8_t, 16> start{};
    const std::int64_t count =
        std::min<std::int64_t>(file.size(), static_cast<std::int64_t>(start.size()));
    file.read(start.data(), count);
    return GuessRawLayouts(file.size(), std::span(start.data(), static_cast<std::size_t>(count)));
}

}  // namespace quarn
