#include "widgets/qt_prompts.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace quarn {

namespace {

// A description that carries its own pattern list ("Bitmaps (*.bmp)", "Gif Images(*.gif)") loses
// it: the patterns are shown once, from the pattern part, in the form Qt reads them.
QString WithoutOwnPatterns(const QString& description) {
    const qsizetype open = description.lastIndexOf(QLatin1Char('('));
    if (open < 0 || !description.endsWith(QLatin1Char(')')) ||
        !description.mid(open).contains(QLatin1Char('*')))
        return description;
    return description.left(open).trimmed();
}

}  // namespace

QStringList QtNameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString& description = parts[i];
        QString patterns = i + 1 < parts.size() ? parts[i + 1] : QString();
        if (description.isEmpty() && patterns.isEmpty()) continue;  // the trailing '|'
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << QStringLiteral("%1 (%2)").arg(
            WithoutOwnPatterns(description), patterns.isEmpty() ? QStringLiteral("*") : patterns);
    }
    return filters;
}

namespace {

// The editor's messages break their lines with a carriage return, often followed by a space that
// the old message boxes swallowed; a Qt label needs a line feed and would show the space, so a
// new line would start indented.
QString AsLabelText(QString text) {
    return text.replace(QStringLiteral("\r "), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// Room in the title bar beside the caption: the window menu's icon and the close, minimise and
// maximise buttons, whichever of them the desktop draws.
constexpr int kTitleBarControlsWidth = 120;

// Qt sizes a message box to its text and buttons alone, so a caption longer than a short text
// was cut off in the title bar. A spacer across the box's grid keeps it at least as wide as the
// caption needs; title bars often draw in bold, so the caption is measured bold.
void FitCaption(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int wanted =
        QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarControlsWidth;
    grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

bool RunFileDialog(QWidget* parent, const QString& filter, FileDialogState& state,
                   QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    const QStringList filters = QtNameFilters(filter);
    dialog.setNameFilters(filters);
    // A remembered index beyond this filter's entries (the dialog is shared by commands with
    // filters of different lengths) falls back to the first entry, as the platform dialog does.
    if (state.FilterIndex >= 1 && state.FilterIndex <= filters.size())
        dialog.selectNameFilter(filters[state.FilterIndex - 1]);
    if (!state.FileName.isEmpty()) {
        dialog.selectFile(state.FileName);
    } else if (!state.Folder.isEmpty()) {
        dialog.setDirectory(state.Folder);
    }

    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    state.FileName = chosen.first();
    state.Folder = dialog.directory().absolutePath();
    const qsizetype index = filters.indexOf(dialog.selectedNameFilter());
    state.FilterIndex = index >= 0 ? static_cast<int>(index) + 1 : 1;
    return true;
}

}  // namespace

bool QtPrompts::openFile(QWidget* parent, const QString& filter, FileDialogState& state) {
    return RunFileDialog(parent, filter, state, QFileDialog::AcceptOpen);
}

bool QtPrompts::saveFile(QWidget* parent, const QString& filter, FileDialogState& state) {
    return RunFileDialog(parent, filter, state, QFileDialog::AcceptSave);
}

void QtPrompts::message(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), AsLabelText(text),
                    QMessageBox::Ok, parent);
    FitCaption(box);
    box.exec();
}

Prompts::Answer QtPrompts::question(QWidget* parent, const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::NoIcon, caption, AsLabelText(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    FitCaption(box);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            return Answer::Cancel;  // Cancel, Escape or the close box
    }
}

std::optional<PackedColor> QtPrompts::chooseColor(QWidget* parent, PackedColor initial,
                                                  const QString& title) {
    QColorDialog dialog(QColor(RedOf(initial), GreenOf(initial), BlueOf(initial)), parent);
    dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QColor chosen = dialog.selectedColor();
    if (!chosen.isValid()) return std::nullopt;
    return PackColor(chosen.red(), chosen.green(), chosen.blue());
}

}  // namespace quarn
