#pragma once

#include <optional>
#include <vector>

#include "operations/tile_grid.h"
#include "widgets/form_dialog.h"

class QLineEdit;
class QPushButton;

namespace quarn {

class Prompts;

// The "Tile grid" dialog: the cell width and height, the offset of the first cell and the gap
// between cells, and the cell sizes the picture might be a sheet of (TileSizeGuesses) as buttons
// ("16 × 16") that fill the two size fields. Nothing is applied until "OK".
//
// It answers the keyboard as every dialog: the cell width field has the focus with its text
// selected, Enter in a field is "OK" (the default button), Escape cancels. A field that is not a
// whole number, a cell under one pixel, a negative offset or gap, or any value past the largest
// picture side is reported through prompts and the dialog stays open with that field selected.
class TileGridDialog : public FormDialog {
    Q_OBJECT

public:
    TileGridDialog(Prompts& prompts, QWidget* parent = nullptr);

    // Shows the dialog modally with the fields at first and the guesses offered (none: no row of
    // guesses); the grid typed when it was left through "OK", nothing when cancelled.
    std::optional<TileGrid> Ask(const TileGrid& first, const std::vector<int>& guesses);

    QLineEdit* CellWidth = nullptr;
    QLineEdit* CellHeight = nullptr;
    QLineEdit* OffsetX = nullptr;
    QLineEdit* OffsetY = nullptr;
    QLineEdit* Gap = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;
    // The guesses of the last Ask, in its order (object names TileGuess8, TileGuess16, ...).
    std::vector<QPushButton*> GuessButtons;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OkClick();
    // The field's whole number from least to the largest picture side; otherwise the field is
    // selected and the refusal thrown.
    int FieldValue(QLineEdit& field, const char* name, int least);

    QWidget* guessRow_ = nullptr;
    std::optional<TileGrid> chosen_;
};

}  // namespace quarn
