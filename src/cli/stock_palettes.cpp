#include "cli/stock_palettes.h"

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
    // The running executable, its links resolved: where Qt's applicationDirPath looks too, without
    // an application object.
    const QFileInfo program(QStringLiteral("/proc/self/exe"));
    const QString folder = program.exists() ? QFileInfo(program.symLinkTarget()).path() : QString();
    return DataFolder(folder);
}

}  // namespace quarn::cli
