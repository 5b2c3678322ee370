/*
 * Converts between a set of palette indices and its comma-separated text. Reading splits the text
 * into items, splits an item at its first dash, and passes each number through one strict parser
 * that also receives the whole item for its messages. Writing walks the set upwards and emits one
 * run at a time, in a form the reader accepts.
 */
#include "operations/index_set.h"

#include <string>
#include <string_view>

#include "core/errors.h"
#include "core/text.h"

namespace quarn {

namespace {

// One index of an item: decimal digits only, 0 to 255. Leading zeros are accepted ("007").
int ParseIndex(std::string_view digits, std::string_view item) {
    // Starting from false for empty text makes a missing number, as in "5-", fail here.
    bool allDigits = !digits.empty();
    for (const char c : digits) allDigits = allDigits && c >= '0' && c <= '9';
    if (!allDigits) {
        throw EditorError(Substitute(
            "'%1' is not a palette index or a range of them (such as 7 or 240-255)", {item}));
    }
    int value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
        // Checked after every digit, so value never exceeds 2559 (255 * 10 + 9) and a long string
        // of digits cannot overflow.
        if (value > 255) {
            throw EditorError(
                Substitute("'%1' is outside the palette: indices run from 0 to 255", {item}));
        }
    }
    return value;
}

}  // namespace

IndexSet ParseIndexList(const std::string& text) {
    IndexSet set;
    if (Trimmed(text).empty()) return set;
    for (const std::string& rawItem : Split(text, ',')) {
        const std::string_view item = Trimmed(rawItem);
        if (item.empty()) {
            throw EditorError(Substitute(
                "'%1' has an empty item: put an index or a range between commas", {text}));
        }
        // Only the first dash splits: "1-2-3" leaves "2-3" as the second half, which ParseIndex
        // refuses for its dash.
        const std::size_t dash = item.find('-');
        if (dash == std::string_view::npos) {
            set.set(static_cast<std::size_t>(ParseIndex(item, item)));
            continue;
        }
        // A dash in first place would be a sign, which no index has: ParseIndex refuses the
        // empty first half.
        const int first = ParseIndex(Trimmed(item.substr(0, dash)), item);
        const int last = ParseIndex(Trimmed(item.substr(dash + 1)), item);
        if (first > last) {
            throw EditorError(
                Substitute("'%1' runs backwards: write the lower index first", {item}));
        }
        for (int i = first; i <= last; ++i) set.set(static_cast<std::size_t>(i));
    }
    return set;
}

std::string IndexListText(const IndexSet& indices) {
    std::string text;
    int i = 0;
    while (i < 256) {
        if (!indices.test(static_cast<std::size_t>(i))) {
            ++i;
            continue;
        }
        int last = i;
        while (last + 1 < 256 && indices.test(static_cast<std::size_t>(last + 1))) ++last;
        auto add = [&text](const std::string& item) {
            if (!text.empty()) text += ',';
            text += item;
        };
        // Indices 2 and 3 differ by 1 and become "2,3"; 2 to 4 differ by 2 and become "2-4".
        if (last - i >= 2) {
            add(std::to_string(i) + '-' + std::to_string(last));
        } else {
            for (int k = i; k <= last; ++k) add(std::to_string(k));
        }
        i = last + 1;
    }
    return text;
}

}  // namespace quarn
