#pragma once

#include <bitset>
#include <string>

namespace quarn {

// A set of palette indices 0 to 255: the entries a colour matching must not use, or a selection
// of the palette panel. Bit i stands for index i.
using IndexSet = std::bitset<256>;

// Reads a list of indices as the command line and the entry editor take it: items separated by
// commas, each a decimal index ("7") or an inclusive range ("240-255", first not above last), all
// within 0 to 255; spaces may stand around items and dashes. Overlapping items are simply joined.
// Blank text is the empty set. Anything else (a stray comma, a sign, a letter, a number past 255,
// a range running backwards) throws EditorError naming the item at fault, and nothing is returned.
IndexSet ParseIndexList(const std::string& text);

// The set as ParseIndexList reads it back: ascending, runs of three or more as ranges, items
// joined by "," without spaces ("0,2,3,240-255"); the empty set gives "".
std::string IndexListText(const IndexSet& indices);

}  // namespace quarn
