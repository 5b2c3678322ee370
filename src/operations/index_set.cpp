#include "operations/index_set.h"

#include <QStringList>

#include "core/errors.h"

namespace quarn {

namespace {

// One index of an item: decimal digits only, 0 to 255. Leading zeros are accepted ("007").
int ParseIndex(const QString& digits, const QString& item) {
    bool allDigits = !digits.isEmpty();
    for (QChar c : digits) allDigits = allDigits && c >= u'0' && c <= u'9';
    if (!allDigits) {
        throw EditorError(
            QStringLiteral("'%1' is not a palette index or a range of them (such as 7 or 240-255)")
                .arg(item));
    }
    int value = 0;
    for (QChar c : digits) {
        value = value * 10 + (c.unicode() - u'0');
        if (value > 255) {
            throw EditorError(
                QStringLiteral("'%1' is outside the palette: indices run from 0 to 255").arg(item));
        }
    }
    return value;
}

}  // namespace

IndexSet ParseIndexList(const QString& text) {
    IndexSet set;
    if (text.trimmed().isEmpty()) return set;
    for (const QString& rawItem : text.split(u',')) {
        const QString item = rawItem.trimmed();
        if (item.isEmpty()) {
            throw EditorError(
                QStringLiteral("'%1' has an empty item: put an index or a range between commas")
                    .arg(text));
        }
        const qsizetype dash = item.indexOf(u'-');
        if (dash < 0) {
            set.set(static_cast<std::size_t>(ParseIndex(item, item)));
            continue;
        }
        // A dash in first place would be a sign, which no index has: ParseIndex refuses the
        // empty first half.
        const int first = ParseIndex(item.left(dash).trimmed(), item);
        const int last = ParseIndex(item.mid(dash + 1).trimmed(), item);
        if (first > last) {
            throw EditorError(
                QStringLiteral("'%1' runs backwards: write the lower index first").arg(item));
        }
        for (int i = first; i <= last; ++i) set.set(static_cast<std::size_t>(i));
    }
    return set;
}

QString IndexListText(const IndexSet& indices) {
    QString text;
    int i = 0;
    while (i < 256) {
        if (!indices.test(static_cast<std::size_t>(i))) {
            ++i;
            continue;
        }
        int last = i;
        while (last + 1 < 256 && indices.test(static_cast<std::size_t>(last + 1))) ++last;
        auto add = [&text](const QString& item) {
            if (!text.isEmpty()) text += u',';
            text += item;
        };
        if (last - i >= 2) {
            add(QStringLiteral("%1-%2").arg(i).arg(last));
        } else {
            for (int k = i; k <= last; ++k) add(QString::number(k));
        }
        i = last + 1;
    }
    return text;
}

}  // namespace quarn
