#pragma once

#include "widgets/prompts.h"

namespace quarn {

// The prompts a user sees: QFileDialog for the open and save dialogs (only the filter, the
// remembered filter index and the remembered file name are given to it), QMessageBox with an OK
// button for messages (captioned with the application's title) and a Yes / No / Cancel box with no
// icon for questions, and QColorDialog for a colour. Each runs modally and returns when the user
// has answered.
class QtPrompts : public Prompts {
public:
    bool openFile(QWidget* parent, const QString& filter, FileDialogState& state) override;
    bool saveFile(QWidget* parent, const QString& filter, FileDialogState& state) override;
    void message(QWidget* parent, const QString& text) override;
    Answer question(QWidget* parent, const QString& text, const QString& caption) override;
    // QColorDialog, without an alpha channel.
    std::optional<PackedColor> chooseColor(QWidget* parent, PackedColor initial,
                                           const QString& title) override;
};

}  // namespace quarn
