/*
 * Turns two input fields into the MatchOptions used for matching colours to the palette. Ask runs
 * the modal loop; OK leads to the accept override, which parses and checks the avoid list and lets
 * the loop end only when it passes. Ask then hands back chosen_, which accept has filled.
 */
#include "dialogs/match_palette_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/errors.h"
#include "widgets/prompts.h"
#include "widgets/std_text.h"

namespace quarn {

MatchPaletteDialog::MatchPaletteDialog(Prompts& prompts, QWidget* parent)
    : QDialog(parent), prompts_(prompts) {
    setObjectName(QStringLiteral("MatchPaletteDialog"));
    setWindowTitle(QStringLiteral("Into the palette"));

    DitherBox = new QComboBox(this);
    DitherBox->setObjectName(QStringLiteral("DitherBox"));
    DitherBox->addItem(QStringLiteral("None: nearest entry"));
    // The item order matters: accept takes index 1 as Floyd-Steinberg and any other index as no
    // dithering.
    DitherBox->addItem(QStringLiteral("Floyd\u2013Steinberg"));
    AvoidEdit = new QLineEdit(this);
    AvoidEdit->setObjectName(QStringLiteral("AvoidEdit"));
    AvoidEdit->setPlaceholderText(QStringLiteral("e.g. 0,240-255"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Dithering:"), DitherBox);
    form->addRow(QStringLiteral("&Never use entries:"), AvoidEdit);

    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    connect(OkButton, &QPushButton::clicked, this, &MatchPaletteDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &MatchPaletteDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);

    // The form and the button row were made without a parent; adding them here gives them to the
    // dialog's layout, which deletes them with it.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

std::optional<MatchOptions> MatchPaletteDialog::Ask() {
    // The user edits the live widgets, so their state must be copied before exec. Escape and the
    // close box also end as a rejection and restore it.
    const int ditherBefore = DitherBox->currentIndex();
    const QString avoidBefore = AvoidEdit->text();
    if (exec() != QDialog::Accepted) {
        DitherBox->setCurrentIndex(ditherBefore);
        AvoidEdit->setText(avoidBefore);
        return std::nullopt;
    }
    return chosen_;
}

// The list is read before the dialog closes, so a typing error is mended in place.
void MatchPaletteDialog::accept() {
    try {
        chosen_.avoid = ParseIndexList(ToStdString(AvoidEdit->text()));
    } catch (const EditorError& error) {
        prompts_.message(this, ToQString(error.message()));
        AvoidEdit->setFocus();
        return;
    }
    // A list such as "0-255" reads well but leaves no entry to match against. Returning without
    // the base accept keeps the dialog open.
    if (chosen_.avoid.all()) {
        prompts_.message(this, QStringLiteral("Every entry is avoided: nothing would be left."));
        AvoidEdit->setFocus();
        return;
    }
    chosen_.dithering =
        DitherBox->currentIndex() == 1 ? Dithering::FloydSteinberg : Dithering::None;
    // The list as it was read, so the next showing holds its plain form.
    AvoidEdit->setText(ToQString(IndexListText(chosen_.avoid)));
    // Ends exec with Accepted, so chosen_ must be complete by now.
    QDialog::accept();
}

}  // namespace quarn
