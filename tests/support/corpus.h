#pragma once

#include <cstdlib>
#include <string_view>

#include "gtest/gtest.h"

namespace quarn {

// The corpus (../shared/corpus) is not part of the repository. Without it the corpus tests skip
// in a bare clone; under CI (CI=true) they fail, so that a broken corpus path cannot pass as a
// run of skipped tests.
inline bool CorpusRequired() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string_view(ci) == "true";
}

}  // namespace quarn

// Use in a test's body: returns from it when the corpus at `where` is not `present`.
#define QUARN_SKIP_WITHOUT_CORPUS(present, where)                                \
    do {                                                                         \
        if (!(present)) {                                                        \
            if (::quarn::CorpusRequired()) FAIL() << "no corpus at " << (where); \
            GTEST_SKIP() << "no corpus at " << (where);                          \
        }                                                                        \
    } while (0)
