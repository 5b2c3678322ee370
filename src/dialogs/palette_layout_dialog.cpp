/*
 * Lets the user find the byte at which a palette starts in a file, showing the colours read there.
 * Ask loads the file into bytes_, lists the guesses and runs the dialog. Choosing a guess only
 * sets OffsetBox, so typed and guessed offsets both reach OffsetChanged through the box's change
 * signal. OffsetChanged decodes the palette into preview_, and whether preview_ holds a value
 * decides both the OK button and what Ask may return.
 */
#include "dialogs/palette_layout_dialog.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "core/errors.h"
#include "io/file_io.h"
#include "widgets/bitmap_image.h"
#include "widgets/form_style.h"
#include "widgets/std_text.h"

namespace quarn {

namespace {

constexpr int kCell = 10;  // the preview's cells: 16 x 16 of them

QImage PaletteImage(const Palette& colors) {
    QImage image(16 * kCell, 16 * kCell, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Sixteen entries to a row, left to right, then down: pixel (25, 13) lies in cell
            // column 2, row 1, so it shows entry 16 * 1 + 2 = 18.
            const PackedColor c = colors[static_cast<std::size_t>(16 * (y / kCell) + x / kCell)];
            image.setPixel(x, y, qRgb(RedOf(c), GreenOf(c), BlueOf(c)));
        }
    }
    return image;
}

}  // namespace

PaletteLayoutDialog::PaletteLayoutDialog(Prompts& prompts, QWidget* parent)
    : FormDialog(&prompts, "frm_PaletteLayout", QStringLiteral("Palette layout"),
                 Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint, parent) {
    OffsetBox = new QSpinBox(this);
    OffsetBox->setObjectName(QStringLiteral("OffsetBox"));
    GuessList = new QListWidget(this);
    GuessList->setObjectName(QStringLiteral("GuessList"));
    GuessList->setFixedWidth(180);
    Preview = AddLabel("Preview", QString(), {});
    Preview->setFixedSize(16 * kCell, 16 * kCell);
    ProblemLabel = AddLabel("ProblemLabel", QString(), {});
    ProblemLabel->setWordWrap(true);
    OkButton = AddButton("OkButton", QStringLiteral("OK"), {});
    CancelButton = AddButton("CancelButton", QStringLiteral("Cancel"), {});
    // Enter accepts the offset shown: the first guess unless the user chose another.
    OkButton->setAutoDefault(true);
    OkButton->setDefault(true);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Palette starts at byte:"), this));
    left->addWidget(OffsetBox);
    left->addWidget(new QLabel(QStringLiteral("Guesses:"), this));
    left->addWidget(GuessList);
    left->addWidget(ProblemLabel);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(Preview);
    LayOutWithButtons(this, top, OkButton, CancelButton);

    connect(OffsetBox, &QSpinBox::valueChanged, this,
            [this] { RunHandler(&PaletteLayoutDialog::OffsetChanged); });
    // The row is -1 when the list has no current item, hence the check at both ends before
    // guesses_ is indexed.
    connect(GuessList, &QListWidget::currentRowChanged, this, [this](int row) {
        RunWork([this, row] {
            if (row >= 0 && row < static_cast<int>(guesses_.size()))
                OffsetBox->setValue(static_cast<int>(guesses_[static_cast<std::size_t>(row)]));
        });
    });
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<std::int64_t> PaletteLayoutDialog::Ask(const std::string& path,
                                                     const std::vector<std::int64_t>& guesses) {
    // The bytes must be in place before the box is touched below: setRange can clamp an offset
    // left from the last use, and that change already runs OffsetChanged on bytes_.
    bytes_ = ReadWholeFile(path, kMaxPaletteFileBytes);
    guesses_ = guesses;
    const auto size = static_cast<std::int64_t>(bytes_.size());
    // One pass over the markers: a file named "50%1.pal" keeps its name.
    setWindowTitle(QStringLiteral("Palette layout of %1 (%2 bytes)")
                       .arg(ToQString(DisplayName(path)), QString::number(size)));
    // The largest offset still leaves kBinaryPaletteBytes to read; a file shorter than that gets 0
    // as its only offset.
    OffsetBox->setRange(0, static_cast<int>(std::max<std::int64_t>(0, size - kBinaryPaletteBytes)));
    // clear() can change the current row, which would run the guess handler in the middle of the
    // refill.
    GuessList->blockSignals(true);
    GuessList->clear();
    for (const std::int64_t guess : guesses_)
        GuessList->addItem(ToQString(PaletteGuessText(guess, size)));
    GuessList->blockSignals(false);
    OffsetBox->setValue(guesses_.empty() ? 0 : static_cast<int>(guesses_.front()));
    if (!guesses_.empty()) GuessList->setCurrentRow(0);
    // A spin box sends no signal when it is set to the value it already has, so without this
    // direct call a first guess equal to the old offset would leave the preview and OK button
    // unset for the new file.
    OffsetChanged();
    // Up and Down choose a guess and Enter takes it (the list leaves Enter to the default
    // button).
    if (guesses_.empty()) {
        OffsetBox->setFocus();
    } else {
        GuessList->setFocus();
    }
    CentreOnScreen(*this);
    std::optional<std::int64_t> chosen;
    // An offset counts only if a palette was decoded at it.
    if (exec() == QDialog::Accepted && preview_) chosen = OffsetBox->value();
    bytes_ = {};
    preview_.reset();
    return chosen;
}

// A failed read throws before preview_ is assigned, so the handler has to reset it, or the
// previous offset's palette would keep OK enabled. Only EditorError is turned into text here.
void PaletteLayoutDialog::OffsetChanged() {
    try {
        preview_ = ReadPaletteAt(bytes_, OffsetBox->value());
        ProblemLabel->setText(preview_->sixBit ? QStringLiteral("6-bit palette") : QString());
        Preview->setPixmap(QPixmap::fromImage(PaletteImage(preview_->colors)));
    } catch (const EditorError& e) {
        preview_.reset();
        ProblemLabel->setText(ToQString(e.message()));
        Preview->setPixmap(QPixmap());
    }
    OkButton->setEnabled(preview_.has_value());
}

}  // namespace quarn
