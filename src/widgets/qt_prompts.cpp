#include "widgets/qt_prompts.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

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

// The editor's messages break their lines with a carriage return; a Qt label needs a line feed.
QString AsLabelText(QString text) {
    return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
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
    box.exec();
}

Prompts::Answer QtPrompts::question(QWidget* parent, const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::NoIcon, caption, AsLabelText(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            return Answer::Cancel;  // Cancel, Escape or the close box
    }
}

}  // namespace quarn
