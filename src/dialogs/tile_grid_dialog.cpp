/*
 * Builds a modal form of five number fields and turns what is typed into a TileGrid. Ask loads the
 * fields, rebuilds the row of guess buttons and runs the dialog; the answer comes back through
 * chosen_, which stays empty unless OkClick has read all five fields. FieldValue throws at the
 * first bad one, which leaves OkClick before it can store a grid or close the dialog.
 */
#include "dialogs/tile_grid_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/errors.h"
#include "core/picture_limits.h"
#include "core/str_to_int.h"
#include "core/text.h"
#include "widgets/form_style.h"
#include "widgets/std_text.h"

namespace quarn {

TileGridDialog::TileGridDialog(Prompts& prompts, QWidget* parent)
    : FormDialog(&prompts, "TileGridDialog", QStringLiteral("Tile grid"),
                 Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint, parent) {
    const auto field = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    CellWidth = field("CellWidthEdit");
    CellHeight = field("CellHeightEdit");
    OffsetX = field("OffsetXEdit");
    OffsetY = field("OffsetYEdit");
    Gap = field("GapEdit");

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Cell &width:"), CellWidth);
    fields->addRow(QStringLiteral("Cell &height:"), CellHeight);
    fields->addRow(QStringLiteral("Offset &X:"), OffsetX);
    fields->addRow(QStringLiteral("Offset &Y:"), OffsetY);
    fields->addRow(QStringLiteral("&Gap between cells:"), Gap);
    // A widget rather than a bare layout, so that Ask can hide the whole row at once.
    guessRow_ = new QWidget(this);
    guessRow_->setObjectName(QStringLiteral("TileGuesses"));
    auto* guesses = new QHBoxLayout(guessRow_);
    guesses->setContentsMargins(0, 0, 0, 0);
    auto* top = new QVBoxLayout;
    top->addLayout(fields);
    top->addWidget(guessRow_);

    OkButton = AddButton("OkButton", QStringLiteral("OK"), {});
    CancelButton = AddButton("CancelButton", QStringLiteral("Cancel"), {});
    // Enter in a field takes the values; on a button it presses that button.
    OkButton->setDefault(true);
    LayOutWithButtons(this, top, OkButton, CancelButton);
    setTabOrder(CellWidth, CellHeight);
    setTabOrder(CellHeight, OffsetX);
    setTabOrder(OffsetX, OffsetY);
    setTabOrder(OffsetY, Gap);

    connect(OkButton, &QPushButton::clicked, this, [this] { RunWork([this] { OkClick(); }); });
    // Plain reject is enough: Ask has emptied chosen_ before showing the dialog.
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<TileGrid> TileGridDialog::Ask(const TileGrid& first,
                                            const std::vector<int>& guesses) {
    CellWidth->setText(QString::number(first.cellWidth));
    CellHeight->setText(QString::number(first.cellHeight));
    OffsetX->setText(QString::number(first.offsetX));
    OffsetY->setText(QString::number(first.offsetY));
    Gap->setText(QString::number(first.gap));

    // Deleting a button also takes it out of the row's layout and ends its connection; the list
    // then holds dangling pointers until it is cleared.
    for (QPushButton* button : GuessButtons) delete button;
    GuessButtons.clear();
    QLayout* row = guessRow_->layout();
    // The tab chain is threaded through the new buttons: guesses 8 and 16 give Gap, 8, 16, OK,
    // Cancel, while no guesses give Gap, OK, Cancel.
    QWidget* previous = Gap;
    for (const int size : guesses) {
        const QString caption = QStringLiteral("%1 \u00D7 %1").arg(size);
        QPushButton* button = AddButton(
            QStringLiteral("TileGuess%1").arg(size).toLatin1().constData(), caption, {}, guessRow_);
        row->addWidget(button);
        // size is captured by value because the click comes after the loop variable is gone.
        connect(button, &QPushButton::clicked, this, [this, size] {
            CellWidth->setText(QString::number(size));
            CellHeight->setText(QString::number(size));
        });
        setTabOrder(previous, button);
        previous = button;
        GuessButtons.push_back(button);
    }
    setTabOrder(previous, OkButton);
    setTabOrder(OkButton, CancelButton);
    guessRow_->setVisible(!guesses.empty());

    // Without this, cancelling would return the grid accepted in an earlier use.
    chosen_.reset();
    exec();
    return chosen_;
}

void TileGridDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as on restoring a minimised
    // window; position and focus are then left alone.
    if (event->spontaneous()) return;
    CentreOnScreen(*this);
    CellWidth->setFocus();
    CellWidth->selectAll();
}

int TileGridDialog::FieldValue(QLineEdit& field, const char* name, int least) {
    try {
        const int value = StrToInt(ToStdString(field.text()));
        // Thrown inside the try on purpose, so a number out of range selects its field just as
        // unreadable text does. With least 1, a typed 0 is refused.
        if (value < least || value > kMaxPictureSide)
            throw EditorError(
                Substitute("The %1 must be from %2 to %3.", {name, least, kMaxPictureSide}));
        return value;
    } catch (const EditorError&) {
        field.setFocus();
        field.selectAll();
        throw;
    }
}

void TileGridDialog::OkClick() {
    TileGrid grid;
    // Fields are read from top to bottom, so with several at fault the topmost is reported.
    grid.cellWidth = FieldValue(*CellWidth, "cell width", 1);
    grid.cellHeight = FieldValue(*CellHeight, "cell height", 1);
    grid.offsetX = FieldValue(*OffsetX, "offset X", 0);
    grid.offsetY = FieldValue(*OffsetY, "offset Y", 0);
    grid.gap = FieldValue(*Gap, "gap between cells", 0);
    chosen_ = grid;
    accept();
}

}  // namespace quarn
