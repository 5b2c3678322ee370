#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "operations/palette_match.h"

namespace quarn::cli {

// The matchers of a batch converted into one palette in force. Each worker takes a matcher for a
// picture and gives it back after, so the next picture starts from the boxes and cells the earlier
// ones settled (a matcher fills its tables as it goes and is not shared while it works). At most
// one matcher per worker is ever made.
class MatcherPool {
public:
    MatcherPool(const Palette& palette, const MatchOptions& options)
        : palette_(palette), options_(options) {}

    Bitmap match(const Bitmap& picture);

private:
    Palette palette_;
    MatchOptions options_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<PaletteMatcher>> idle_;
};

}  // namespace quarn::cli
