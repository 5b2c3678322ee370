/*
 * Lends each picture a matcher from the idle list, or makes one when none is idle; the lock is not
 * held while matching, so workers run in parallel.
 */
#include "cli/matcher_pool.h"

namespace quarn::cli {

Bitmap MatcherPool::match(const Bitmap& picture) {
    std::unique_ptr<PaletteMatcher> matcher;
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            matcher = std::move(idle_.back());
            idle_.pop_back();
        }
    }
    if (!matcher) matcher = std::make_unique<PaletteMatcher>(palette_, options_.avoid);
    Bitmap result = MatchToPalette(picture, *matcher, options_.dithering);
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(matcher));
    return result;
}

}  // namespace quarn::cli
