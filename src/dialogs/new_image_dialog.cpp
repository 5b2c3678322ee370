#include "dialogs/new_image_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <algorithm>

#include "document/image_document.h"
#include "document/palette_file.h"
#include "raster/canvas.h"
#include "raster/palette_grid.h"
#include "widgets/bitmap_image.h"
#include "widgets/command.h"
#include "widgets/form_style.h"
#include "widgets/std_text.h"

namespace quarn {

namespace {

// The size list: its items in order, with the picture size each one stands for.
struct SizeItem {
    const char* text;
    int width;
    int height;
};
constexpr std::array<SizeItem, 4> kSizeItems{
    {{"640x480", 640, 480}, {"320x200", 320, 200}, {"256x256", 256, 256}, {"160x120", 160, 120}}};

// The swatch and the preview point whose colour is entry 0's (inside its cell at (0, 2)).
constexpr int kSwatchWidth = 121;
constexpr int kSwatchHeight = 22;
constexpr int kEntryZeroX = 5;
constexpr int kEntryZeroY = 5;

}  // namespace

// A fixed border with the close box alone in the title bar.
Tfrm_New::Tfrm_New(ImageDocument& document, Prompts& userPrompts, QWidget* parent)
    : FormDialog(
          &userPrompts, "frm_New", QStringLiteral("New Image"),
          Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint,
          parent),
      doc(document),
      prompts(userPrompts) {
    setFixedSize(402, 263);
    CreateControls();
    ConnectHandlers();
}

void Tfrm_New::CreateControls() {
    GroupBox1 = new QGroupBox(QStringLiteral("Image property"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 8, 393, 217);

    Label1 = new QLabel(QStringLiteral("Size:"), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 24, 57, 17);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignTop);
    QFont labelFont = Label1->font();
    labelFont.setPixelSize(13);
    Label1->setFont(labelFont);

    ImageSize = new QComboBox(GroupBox1);
    ImageSize->setObjectName(QStringLiteral("ImageSize"));
    ImageSize->setEditable(true);
    // Typed text is a choice of its own: it never becomes an item, and is not completed into one.
    ImageSize->setInsertPolicy(QComboBox::NoInsert);
    ImageSize->setCompleter(nullptr);
    for (const SizeItem& item : kSizeItems) ImageSize->addItem(QString::fromLatin1(item.text));
    ImageSize->setCurrentIndex(0);
    ImageSize->setGeometry(72, 24, 73, ImageSize->sizeHint().height());

    PalImage = new PaintBox(
        GroupBox1, [this](QPainter& p) { PaintPreview(p); },
        [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint at) {
            RunCommand(prompts, this, [&] { PalImageMouseDown(button, shift, at.x(), at.y()); });
        });
    PalImage->setObjectName(QStringLiteral("PalImage"));
    PalImage->setGeometry(258, 16, kPaletteGridSize, kPaletteGridSize + kPaletteGridTop);

    pb_color = new PaintBox(GroupBox1, [this](QPainter& p) { PaintSwatch(p); });
    pb_color->setObjectName(QStringLiteral("pb_color"));
    pb_color->setGeometry(256, 152, kSwatchWidth, kSwatchHeight);

    // The buttons are 89 wide, but a label in this platform's font may need more: a button
    // grows to its text as far as the space to its right allows, so no text is cut off.
    auto radio = [this](const char* name, const QString& caption, int top, int widest) {
        auto* button = new QRadioButton(caption, GroupBox1);
        button->setObjectName(QString::fromLatin1(name));
        const int width = std::clamp(button->sizeHint().width(), 89, widest);
        button->setGeometry(8, top, width, 17);
        return button;
    };
    Quarn1Pal = radio("Quarn1Pal", QStringLiteral("Quarn 1 Palette"), 136, 240);
    Quarn2Pal = radio("Quarn2Pal", QStringLiteral("Quarn 2 Palette"), 160, 240);
    QuarnPal = radio("QuarnPal", QStringLiteral("Other Palette"), 184, 94);  // NewPal at 104
    PaletteChoice = new QButtonGroup(this);
    PaletteChoice->setExclusive(true);
    for (QRadioButton* button : {Quarn1Pal, Quarn2Pal, QuarnPal}) PaletteChoice->addButton(button);

    NewPal = new QLineEdit(GroupBox1);
    NewPal->setObjectName(QStringLiteral("NewPal"));
    NewPal->setGeometry(104, 184, 249, NewPal->sizeHint().height());

    // No button is a default one: Enter presses the focused button and nothing elsewhere.
    Button1 = AddButton("Button1", QStringLiteral("..."), {360, 184, 17, 17}, GroupBox1);
    OkButton = AddButton("OkButton", QStringLiteral("Create"), {16, 232, 73, 25});
    CancelButton = AddButton("CancelButton", QStringLiteral("Cancel"), {216, 232, 73, 25});
}

void Tfrm_New::ConnectHandlers() {
    // A change of the item and a change of the typed text both go through the handler.
    connect(ImageSize, &QComboBox::currentIndexChanged, this,
            [this] { RunHandler(&Tfrm_New::ImageSizeChange); });
    connect(ImageSize, &QComboBox::editTextChanged, this,
            [this] { RunHandler(&Tfrm_New::ImageSizeChange); });
    // A radio button's handler runs when it becomes the selected one, whoever selects it.
    auto onSelected = [this](QRadioButton* radio, void (Tfrm_New::*handler)()) {
        connect(radio, &QRadioButton::toggled, this, [this, handler](bool selected) {
            if (selected) RunHandler(handler);
        });
    };
    onSelected(Quarn1Pal, &Tfrm_New::Quarn1PalClick);
    onSelected(Quarn2Pal, &Tfrm_New::Quarn2PalClick);
    onSelected(QuarnPal, &Tfrm_New::QuarnPalClick);
    connect(Button1, &QPushButton::clicked, this, [this] { RunHandler(&Tfrm_New::Button1Click); });
    connect(OkButton, &QPushButton::clicked, this,
            [this] { RunHandler(&Tfrm_New::OkButtonClick); });
    connect(CancelButton, &QPushButton::clicked, this,
            [this] { RunHandler(&Tfrm_New::CancelButtonClick); });
}

void Tfrm_New::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A restore from the task bar is not a new use of the dialog.
    if (event->spontaneous()) return;
    CentreOnScreen(*this);
    RunHandler(&Tfrm_New::FormActivate);
}

PackedColor Tfrm_New::BackgroundColour() const {
    return FromQColor(palette().color(QPalette::Window));
}

void Tfrm_New::FormActivate() {
    ImageSizeChange();
    Quarn1Pal->setChecked(true);  // runs Quarn1PalClick unless it was selected already
    NewImageColor = kBlack;
    // The swatch shows at once the colour that Create would use.
    pb_colorPaint();
}

void Tfrm_New::ImageSizeChange() {
    // The item the box shows; text typed into it that names no item selects none.
    const int index = ImageSize->findText(ImageSize->currentText());
    if (index < 0 || index >= static_cast<int>(kSizeItems.size())) return;
    NewWidth = kSizeItems[static_cast<std::size_t>(index)].width;
    NewHeight = kSizeItems[static_cast<std::size_t>(index)].height;
}

void Tfrm_New::Quarn1PalClick() {
    ShowStockPalette(1);
}

void Tfrm_New::Quarn2PalClick() {
    ShowStockPalette(2);
}

// A stock palette that is missing leaves the preview as it was, without a word.
void Tfrm_New::ShowStockPalette(int game) {
    PreviewPalettePath = StockPalettePath(doc, game);
    try {
        PreviewFile(PreviewPalettePath);
    } catch (const EditorError&) {
    }
    ShowPreviewColor();
}

// The preview's entries from the palette file at path, read by its content as Create's palette
// will be; one that cannot be read throws, and the preview stays as it was.
void Tfrm_New::PreviewFile(const std::string& path) {
    const PaletteFile palette = ReadPaletteFile(path);
    for (std::size_t i = 0; i < PreviewEntries.size(); ++i)
        PreviewEntries[i] = PaletteEntry::FromColor(palette.colors[i]);
}

void Tfrm_New::QuarnPalClick() {
    if (NewPal->text().isEmpty()) {
        Button1Click();
        return;
    }
    // A file the user named that cannot be loaded is reported, and the preview stays as it was.
    const std::string path = ToStdString(NewPal->text());
    PreviewFile(path);
    PreviewPalettePath = path;
    PalImagePaint();
    ShowPreviewColor();
}

void Tfrm_New::Button1Click() {
    if (!prompts.openFile(this, kPaletteOpenFilter, OpenDialog1)) return;
    if (OpenDialog1.FilterIndex == 1) {
        const std::string path = ToStdString(OpenDialog1.FileName);
        PreviewFile(path);
        PreviewPalettePath = path;
        NewPal->setText(OpenDialog1.FileName);
    }
    QuarnPal->setChecked(true);  // runs QuarnPalClick unless it was selected already
    ShowPreviewColor();
}

void Tfrm_New::PalImagePaint() {
    DrawPaletteGrid(PreviewBitmap, PreviewEntries);
    PalImage->update();
}

void Tfrm_New::PalImageMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    // Every button picks; the lines between the cells pick nothing.
    if (IsPaletteGridSeparator(x, y)) return;
    NewImageColor = PaletteGridColorAt(PreviewBitmap, x, y, BackgroundColour());
    pb_colorPaint();
}

void Tfrm_New::pb_colorPaint() {
    FillSwatch();
    pb_color->update();
}

std::optional<NewImageChoice> Tfrm_New::Ask() {
    chosen_.reset();
    exec();
    return chosen_;
}

void Tfrm_New::OkButtonClick() {
    chosen_ = NewImageChoice{NewWidth, NewHeight, PreviewPalettePath, NewImageColor};
    accept();
}

void Tfrm_New::CancelButtonClick() {
    chosen_.reset();
    reject();
}

void Tfrm_New::ShowPreviewColor() {
    PalImagePaint();
    NewImageColor = PaletteGridColorAt(PreviewBitmap, kEntryZeroX, kEntryZeroY, BackgroundColour());
    pb_colorPaint();
}

void Tfrm_New::FillSwatch() {
    if (SwatchBitmap.width() != kSwatchWidth || SwatchBitmap.height() != kSwatchHeight)
        SwatchBitmap = Bitmap(kSwatchWidth, kSwatchHeight, PixelFormat::TrueColor);
    Canvas canvas(SwatchBitmap);
    canvas.setBrushColor(NewImageColor);
    canvas.fillRect({0, 0, kSwatchWidth, kSwatchHeight});
}

void Tfrm_New::PaintPreview(QPainter& painter) {
    // Before the first palette choice the grid is drawn from the preview's (black) records.
    if (PreviewBitmap.isEmpty()) DrawPaletteGrid(PreviewBitmap, PreviewEntries);
    painter.fillRect(PalImage->rect(), ToQColor(BackgroundColour()));
    painter.drawImage(0, kPaletteGridTop, AsImage(PreviewBitmap));
}

void Tfrm_New::PaintSwatch(QPainter& painter) {
    if (SwatchBitmap.isEmpty()) FillSwatch();
    painter.drawImage(0, 0, AsImage(SwatchBitmap));
}

}  // namespace quarn
