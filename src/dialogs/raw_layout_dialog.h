#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "formats/raw_layout.h"
#include "widgets/form_dialog.h"
#include "widgets/prompts.h"

class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace quarn {

// The "Raw layout" dialog: where the picture lies in a raw file of any size. Width, Height, Header
// bytes (skipped before the first row) and Row padding (bytes after each row) are typed or taken
// from the list of guesses for the file's size; the bytes left after the last row are shown (they
// are kept, not part of the picture), and a preview shows the picture under the palette in force at
// every change. A layout that does not fit the file says why and disables OK.
//
// It opens with the best guess filled in and OK as the default button, so Enter accepts the guess.
// Escape or Cancel gives nothing.
class RawLayoutDialog : public FormDialog {
    Q_OBJECT

public:
    explicit RawLayoutDialog(Prompts& prompts, QWidget* parent = nullptr);

    // Reads the file at path (for the guesses and the preview; at most kMaxRawLayoutFileBytes),
    // then shows the dialog modally. The layout chosen through OK, nothing when cancelled. A file
    // that cannot be read throws EditorError naming it before anything is shown.
    std::optional<RawLayout> Ask(const std::string& path, const Palette& palette);

    // The layout the fields say now.
    RawLayout FieldLayout() const;

    QSpinBox* WidthBox = nullptr;
    QSpinBox* HeightBox = nullptr;
    QSpinBox* HeaderBox = nullptr;
    QSpinBox* PaddingBox = nullptr;
    QLabel* TrailingLabel = nullptr;  // "Trailing bytes: N (kept)"
    QLabel* ProblemLabel = nullptr;   // why the layout does not fit, else empty
    QListWidget* GuessList = nullptr;
    QLabel* Preview = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // The picture the preview shows now, at the size it is shown at (empty when the layout does not
    // fit).
    const Bitmap& PreviewPicture() const { return preview_; }

private:
    void CreateControls();
    void ShowLayout(const RawLayout& layout);
    void GuessChosen(int row);
    void FieldsChanged();

    std::vector<std::uint8_t> bytes_;
    std::vector<RawLayout> guesses_;
    Palette palette_{};
    Bitmap preview_;
    bool filling_ = false;  // the fields are being set from a guess: one update at the end
};

}  // namespace quarn
