#pragma once

#include <QDialog>

#include "core/color.h"
#include "operations/palette_ops.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace quarn {

// "Palette usage": every palette entry with its colour and how many pixels of the picture use it,
// the unused ones marked, and the total of unused entries above the list. "Select unused" closes
// the window and asks the caller to select those entries in the palette panel. Created once and
// kept for the whole run; Show fills it and runs it modally.
class PaletteUsageWindow : public QDialog {
    Q_OBJECT

public:
    explicit PaletteUsageWindow(QWidget* parent = nullptr);

    // Fills the list from counts under palette and shows the window modally. True when it was
    // closed with "Select unused".
    bool Show(const UsageCounts& counts, const Palette& palette);
    // Fills the list without showing the window.
    void Fill(const UsageCounts& counts, const Palette& palette);

    QLabel* Summary = nullptr;
    QTreeWidget* UsageList = nullptr;
    QPushButton* SelectUnusedButton = nullptr;
    QPushButton* CloseButton = nullptr;

private:
    bool selectUnused_ = false;
};

}  // namespace quarn
