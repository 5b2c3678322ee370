#include "cli/stock_palettes.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "io/data_folder.h"

namespace quarn::cli {

QString StockPaletteOr(const QString& path, const QString& dataFolder) {
    if (path != QLatin1String("Quarn1.dat") && path != QLatin1String("Quarn2.dat")) return path;
    if (QFileInfo::exists(path) || dataFolder.isEmpty()) return path;
    const QString stock = dataFolder + path;
    return QFileInfo(stock).isFile() ? stock : path;
}

QString ProgramDataFolder() {
    if (QCoreApplication::instance() == nullptr) return QString();
    return DataFolder(QCoreApplication::applicationDirPath());
}

}  // namespace quarn::cli
