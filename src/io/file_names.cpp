#include "io/file_names.h"

namespace quarn {

QString CompleteExtension(const QString& name, const QString& extension) {
    const qsizetype n = name.size();
    if (n == 0) return name + extension;
    // The fourth character from the end, or the first one of a shorter name.
    const QChar probe = n - 3 < 1 ? name.front() : name.at(n - 4);
    return probe == QLatin1Char('.') ? name : name + extension;
}

}  // namespace quarn
