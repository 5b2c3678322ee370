#pragma once

#include <string>

namespace quarn {

// Appends extension (a dot and three letters) unless the fourth character from the end of name is
// already a dot; only the dot's position is looked at. Characters, not bytes: a name ending in
// letters outside ASCII is looked at as the user sees it.
std::string CompleteExtension(const std::string& name, const std::string& extension);

}  // namespace quarn
