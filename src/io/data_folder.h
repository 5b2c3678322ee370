#pragma once

#include <string>

namespace quarn {

// The folder of the files the programs read without being asked: the two stock palettes.
//
// An installed program keeps them in its package's data folder, share/quarn-kiv-editor/ under the
// prefix the executable was installed to (bin/../share/quarn-kiv-editor/); a build tree, which has
// no such folder, keeps them beside the executable. programDir is the executable's folder, with or
// without its trailing separator; the result ends in one (an empty programDir gives an empty
// result). Nothing is read: only whether
// the data folder exists decides, so both programs and every caller agree on one place.
std::string DataFolder(const std::string& programDir);

// The name of the package's data folder under share/.
inline constexpr char kDataFolderName[] = "quarn-kiv-editor";

}  // namespace quarn
