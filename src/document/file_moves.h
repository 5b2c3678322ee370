#pragma once

#include <string>

namespace quarn {

// The moves of the recovery copies within their folder. A copy is never lost to a move: a move
// never replaces a file already at the target.

// Renames from to `to` unless something already is at `to`. Returns whether the file moved; a
// refused or failed move leaves both names as they were.
bool MoveWithoutReplacing(const std::string& from, const std::string& to);

// Removes the file at path when there is one; a failure leaves it, unsaid.
void RemoveFileIfThere(const std::string& path);

}  // namespace quarn
