#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/palette_formats.h"
#include "widgets/form_dialog.h"
#include "widgets/prompts.h"

class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace quarn {

// The "Palette layout" dialog: where the 768 palette bytes start in a file of no known palette
// form (a game's palette after a header of its own). The offset is typed or taken from the
// guesses, the palette at the end of the file first; a preview shows the 256 colours read there.
// It opens with the first guess filled in and OK as the default button, so Enter accepts it.
class PaletteLayoutDialog : public FormDialog {
    Q_OBJECT

public:
    explicit PaletteLayoutDialog(Prompts& prompts, QWidget* parent = nullptr);

    // Reads the file at path (at most kMaxPaletteFileBytes) and shows the dialog modally with the
    // offset guesses. The offset chosen through OK; nothing when cancelled. A file that cannot be
    // read throws EditorError naming it before anything is shown.
    std::optional<std::int64_t> Ask(const std::string& path,
                                    const std::vector<std::int64_t>& guesses);

    QSpinBox* OffsetBox = nullptr;
    QListWidget* GuessList = nullptr;
    QLabel* Preview = nullptr;
    QLabel* ProblemLabel = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // The palette the preview shows now (nothing when the offset is out of the file).
    const std::optional<PaletteFile>& PreviewPalette() const { return preview_; }

private:
    void OffsetChanged();

    std::vector<std::uint8_t> bytes_;
    std::vector<std::int64_t> guesses_;
    std::optional<PaletteFile> preview_;
};

}  // namespace quarn
