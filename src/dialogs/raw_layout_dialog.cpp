/*
 * Lets the user describe how a picture lies in a raw file, checking and previewing the layout as
 * it changes. Ask loads the file, obtains guesses and runs the dialog. A chosen guess passes
 * through GuessChosen to ShowLayout, which writes the four fields; typing changes them directly.
 * Both ways end in FieldsChanged, which tests the layout against the file's size, sets the OK
 * button and samples a new preview. It reads bytes_ and palette_, so Ask sets those before it
 * touches a field.
 */
#include "dialogs/raw_layout_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <span>

#include "core/errors.h"
#include "core/picture_limits.h"
#include "dialogs/raw_layout_preview.h"
#include "io/file_io.h"
#include "widgets/bitmap_image.h"
#include "widgets/form_style.h"
#include "widgets/std_text.h"

namespace quarn {

namespace {

// The label is 256 pixels square and the picture gets 252 of them, so a 640 x 480 picture is shown
// at 252 x 189.
constexpr int kPreviewSide = 256;
// The picture inside the label's sunken frame.
constexpr int kPreviewPictureSide = kPreviewSide - 4;

QSpinBox* MakeBox(const char* name, int minimum, int maximum, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(minimum, maximum);
    return box;
}

}  // namespace

RawLayoutDialog::RawLayoutDialog(Prompts& prompts, QWidget* parent)
    : FormDialog(&prompts, "frm_RawLayout", QStringLiteral("Raw layout"),
                 Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint, parent) {
    CreateControls();
}

void RawLayoutDialog::CreateControls() {
    // The fields take what the readers take; a side of 0 is allowed while typing and shown as a
    // problem.
    WidthBox = MakeBox("WidthBox", 0, kMaxPictureSide, this);
    HeightBox = MakeBox("HeightBox", 0, kMaxPictureSide, this);
    // No file is known yet, so the header may be as large as the box can hold; Ask lowers the
    // limit to the size of each file.
    HeaderBox = MakeBox("HeaderBox", 0, std::numeric_limits<int>::max(), this);
    PaddingBox = MakeBox("PaddingBox", 0, kMaxPictureSide, this);
    TrailingLabel = AddLabel("TrailingLabel", QString(), {});
    ProblemLabel = AddLabel("ProblemLabel", QString(), {});
    ProblemLabel->setWordWrap(true);
    GuessList = new QListWidget(this);
    GuessList->setObjectName(QStringLiteral("GuessList"));
    GuessList->setFixedWidth(150);
    Preview = AddLabel("Preview", QString(), {});
    Preview->setFixedSize(kPreviewSide, kPreviewSide);
    Preview->setAlignment(Qt::AlignCenter);
    Preview->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    OkButton = AddButton("OkButton", QStringLiteral("OK"), {});
    CancelButton = AddButton("CancelButton", QStringLiteral("Cancel"), {});
    // The one dialog of the editor whose Enter accepts: the best guess is usually right.
    OkButton->setAutoDefault(true);
    OkButton->setDefault(true);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Width:"), WidthBox);
    fields->addRow(QStringLiteral("Height:"), HeightBox);
    fields->addRow(QStringLiteral("Header bytes:"), HeaderBox);
    fields->addRow(QStringLiteral("Row padding:"), PaddingBox);
    fields->addRow(TrailingLabel);
    fields->addRow(ProblemLabel);
    auto* guessColumn = new QVBoxLayout;
    guessColumn->addWidget(new QLabel(QStringLiteral("Guesses:"), this));
    guessColumn->addWidget(GuessList);
    auto* top = new QHBoxLayout;
    top->addLayout(fields);
    top->addLayout(guessColumn);
    top->addWidget(Preview);
    LayOutWithButtons(this, top, OkButton, CancelButton);

    // One handler serves all four boxes because the fields only make sense together: a change to
    // any of them can make the whole layout fit or fail.
    for (QSpinBox* box : {WidthBox, HeightBox, HeaderBox, PaddingBox})
        connect(box, &QSpinBox::valueChanged, this,
                [this] { RunHandler(&RawLayoutDialog::FieldsChanged); });
    connect(GuessList, &QListWidget::currentRowChanged, this,
            [this](int row) { RunWork([this, row] { GuessChosen(row); }); });
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<RawLayout> RawLayoutDialog::Ask(const std::string& path, const Palette& palette) {
    bytes_ = ReadWholeFile(path, kMaxRawLayoutFileBytes);
    palette_ = palette;
    const auto size = static_cast<std::int64_t>(bytes_.size());
    // The guesses get the file's size and at most its first 16 bytes; the minimum keeps the span
    // inside a shorter file.
    const std::span<const std::uint8_t> start(bytes_.data(),
                                              std::min<std::size_t>(bytes_.size(), 16));
    guesses_ = GuessRawLayouts(size, start);
    // A header cannot be longer than the file, and the box holds no more than an int. Lowering the
    // maximum may clamp the value from the last use and so run FieldsChanged, which by now sees
    // the new file.
    HeaderBox->setMaximum(
        static_cast<int>(std::min<std::int64_t>(size, std::numeric_limits<int>::max())));

    // Refilling must not pass for a choice by the user. The clear() also leaves no current row, so
    // selecting row 0 below counts as a change and reaches GuessChosen even if row 0 was current
    // last time.
    GuessList->blockSignals(true);
    GuessList->clear();
    for (const RawLayout& guess : guesses_) GuessList->addItem(ToQString(RawLayoutText(guess)));
    GuessList->blockSignals(false);
    // One pass over the markers: a file named "50%1.raw" keeps its name.
    setWindowTitle(QStringLiteral("Raw layout of %1 (%2 bytes)")
                       .arg(ToQString(DisplayName(path)), QString::number(size)));

    if (guesses_.empty()) {
        // With no guess to select, nothing else would replace the fields and preview left from the
        // previous file.
        ShowLayout({});
    } else {
        GuessList->setCurrentRow(0);  // fills the fields with the best guess
    }
    // Up and Down choose a guess and Enter takes it (the list leaves Enter to the default
    // button); with no guess the fields are what there is to work on.
    if (guesses_.empty()) {
        WidthBox->setFocus();
    } else {
        GuessList->setFocus();
    }
    CentreOnScreen(*this);
    const bool accepted = exec() == QDialog::Accepted;
    std::optional<RawLayout> chosen;
    // The layout is checked once more against the file's size, so accepting the dialog with one
    // that does not fit still gives nothing.
    if (accepted && RawLayoutProblem(FieldLayout(), size).empty()) chosen = FieldLayout();
    // The file's bytes and the preview are not needed between uses.
    bytes_ = {};
    // Emptying a vector may keep its capacity; this asks for the memory of a possibly large file
    // to be given back.
    bytes_.shrink_to_fit();
    preview_ = Bitmap();
    return chosen;
}

RawLayout RawLayoutDialog::FieldLayout() const {
    // The values are matched to the members of RawLayout by position, so the order here must
    // follow its declaration.
    return {WidthBox->value(), HeightBox->value(), HeaderBox->value(), PaddingBox->value()};
}

void RawLayoutDialog::ShowLayout(const RawLayout& layout) {
    // Each setValue that changes a box signals at once, and FieldsChanged would then judge a
    // mixture, such as the new width with the old height. The flag holds those calls back. The
    // single call at the end also covers a layout equal to what the fields already showed, when no
    // box signals at all.
    filling_ = true;
    WidthBox->setValue(layout.width);
    HeightBox->setValue(layout.height);
    HeaderBox->setValue(static_cast<int>(layout.headerBytes));
    PaddingBox->setValue(layout.rowPadding);
    filling_ = false;
    FieldsChanged();
}

void RawLayoutDialog::GuessChosen(int row) {
    // The list reports row -1 when nothing is current; the fields then stay as they are.
    if (row < 0 || row >= static_cast<int>(guesses_.size())) return;
    ShowLayout(guesses_[static_cast<std::size_t>(row)]);
}

void RawLayoutDialog::FieldsChanged() {
    if (filling_) return;
    const RawLayout layout = FieldLayout();
    const auto size = static_cast<std::int64_t>(bytes_.size());
    const QString problem = ToQString(RawLayoutProblem(layout, size));
    ProblemLabel->setText(problem);
    OkButton->setEnabled(problem.isEmpty());
    // SampleRawLayout needs a layout that fits, so this path returns before it. The trailing count
    // and both forms of the preview are emptied, or they would still describe the last layout that
    // did fit.
    if (!problem.isEmpty()) {
        TrailingLabel->setText(QString());
        preview_ = Bitmap();
        Preview->setPixmap(QPixmap());
        return;
    }
    TrailingLabel->setText(
        QStringLiteral("Trailing bytes: %1 (kept)").arg(TrailingBytes(layout, size)));
    // Built at the size it is shown at: a keystroke never copies the whole picture.
    preview_ = SampleRawLayout(
        bytes_, layout, FitPreview(layout.width, layout.height, kPreviewPictureSide), palette_);
    Preview->setPixmap(QPixmap::fromImage(AsImage(preview_)));
}

}  // namespace quarn
