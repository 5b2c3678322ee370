#pragma once

#include <string>
#include <string_view>

// Words taken from a file into the editor's text, and kept there as the windows show them: a
// GIMP palette's name, which is read back and written again.

namespace quarn {

// bytes as valid UTF-8: every sequence that is valid stays as it is; a byte that starts none
// (a stray continuation byte, an overlong form, a surrogate, a value past U+10FFFF, a sequence cut
// short) becomes one U+FFFD, and the bytes after it are looked at afresh. This is the text the
// windows have always shown for such bytes, so a name read and written again comes out as before.
std::string ValidUtf8(std::string_view bytes);

// text (valid UTF-8) without the white space at either end: ASCII's (space, tab, CR, LF, FF, VT)
// and Unicode's separators (U+0085, no-break space U+00A0, U+1680, U+2000 to U+200A, U+2028,
// U+2029, U+202F, U+205F, U+3000), as the windows trim a name.
std::string_view TrimmedUnicode(std::string_view text);

}  // namespace quarn
