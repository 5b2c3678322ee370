#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "core/color.h"

class QWidget;

namespace quarn {

// What one of the shared file dialogs remembers between uses within a run: the filter index last
// chosen (counting from 1), the file name last chosen, and the folder to start in while no file
// has been chosen (the one remembered from the last run, when there is one).
struct FileDialogState {
    int FilterIndex = 1;
    QString FileName;
    QString Folder;
};

// Every question the editor asks the user goes through here: the standard open and save dialogs,
// a plain message with OK, and a Yes / No / Cancel question. The real prompts use QFileDialog and
// QMessageBox; tests script the answers and fail on any prompt they did not expect.
class Prompts {
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~Prompts() = default;

    // Shows an open dialog with filter, given as "description|patterns|description|patterns…"
    // (patterns separated by ';'), starting from state. On OK stores the chosen filter index and
    // full path in state and returns true; on cancel leaves state alone and returns false.
    virtual bool openFile(QWidget* parent, const QString& filter, FileDialogState& state) = 0;
    virtual bool saveFile(QWidget* parent, const QString& filter, FileDialogState& state) = 0;
    // A plain message box with an OK button.
    virtual void message(QWidget* parent, const QString& text) = 0;
    // A modal question with Yes, No and Cancel and no icon.
    virtual Answer question(QWidget* parent, const QString& text, const QString& caption) = 0;
    // The colour dialog, titled title, starting at initial (red, green, blue; no alpha). The colour
    // chosen with OK, or nothing when the dialog was cancelled.
    virtual std::optional<PackedColor> chooseColor(QWidget* parent, PackedColor initial,
                                                   const QString& title) = 0;
};

// "desc|*.a;*.b|…" as Qt name filters: "desc (*.a *.b)". An empty trailing part adds nothing; a
// description's own "(*.a, *.b)" is dropped, so each filter shows its patterns once.
QStringList QtNameFilters(const QString& filter);

}  // namespace quarn
