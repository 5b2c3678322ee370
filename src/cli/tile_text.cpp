#include "cli/tile_text.h"

#include <QRegularExpression>

#include "cli/command_line.h"
#include "core/picture_limits.h"

namespace quarn::cli {

namespace {

// A captured run of digits as a number within [least, kMaxPictureSide]; a number too long for an
// int is past the bound too.
int Within(const QString& digits, int least, const char* what, const QString& text) {
    bool ok = false;
    const int value = digits.toInt(&ok);
    if (!ok || value < least || value > kMaxPictureSide)
        throw UsageError{QStringLiteral("--tile %1: %2 must be from %3 to %4, not %5")
                             .arg(text, QString::fromLatin1(what), QString::number(least),
                                  QString::number(kMaxPictureSide), digits)};
    return value;
}

}  // namespace

TileGrid ParseTileText(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral("^(\\d+)[xX](\\d+)(?:\\+(\\d+)\\+(\\d+))?(?:,gap=(\\d+))?$"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        throw UsageError{QStringLiteral("--tile takes WxH[+X+Y][,gap=N] in whole pixels, "
                                        "e.g. 16x16, 32x24+8+8 or 16x16,gap=1; not \"%1\"")
                             .arg(text)};
    TileGrid grid;
    grid.cellWidth = Within(match.captured(1), 1, "the cell's width", text);
    grid.cellHeight = Within(match.captured(2), 1, "the cell's height", text);
    if (match.hasCaptured(3)) {
        grid.offsetX = Within(match.captured(3), 0, "X", text);
        grid.offsetY = Within(match.captured(4), 0, "Y", text);
    }
    if (match.hasCaptured(5)) grid.gap = Within(match.captured(5), 0, "the gap", text);
    return grid;
}

}  // namespace quarn::cli
