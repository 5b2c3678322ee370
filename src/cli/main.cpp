// quarn-kiv: what the editor does with files, from a terminal or a script, with no display.

#include <QCoreApplication>

#include "cli/commands.h"

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quarn-kiv"));
    return quarn::cli::RunCommandLine(QCoreApplication::arguments().mid(1));
}
