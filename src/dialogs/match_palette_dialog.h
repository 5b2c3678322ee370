#pragma once

#include <QDialog>
#include <optional>

#include "operations/palette_match.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace quarn {

class Prompts;

// "Into the palette": how Paste into palette and Import into palette bring a picture into the
// palette in force: no dithering or Floyd-Steinberg, and the entries no pixel may use, typed as
// "0,240-255". Created once and kept for the whole run, so both choices are remembered between
// uses; Cancel puts back what the dialog held before it was shown.
class MatchPaletteDialog : public QDialog {
    Q_OBJECT

public:
    MatchPaletteDialog(Prompts& prompts, QWidget* parent = nullptr);

    // Shows the dialog modally; the choices on OK, nothing on Cancel. An avoid list that does not
    // read (ParseIndexList) is named in a message and the dialog stays open.
    std::optional<MatchOptions> Ask();
    // The choices last taken with OK (none avoided before the first): what other commands that
    // match colours into the palette follow, without asking.
    const MatchOptions& Chosen() const { return chosen_; }

    QComboBox* DitherBox = nullptr;
    QLineEdit* AvoidEdit = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

    void accept() override;

private:
    Prompts& prompts_;
    MatchOptions chosen_;
};

}  // namespace quarn
