#include "dialogs/about_box.h"

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <array>

#include "widgets/form_style.h"

namespace quarn {

namespace {

constexpr int kClientWidth = 384;
constexpr int kClientHeight = 213;

const QString kVersion = QStringLiteral("Version 0.0.5");
const QString kCredit1 = QStringLiteral("A palette picture editor for the Quarn games");
const QString kCredit2 = QStringLiteral("Raw .kiv and .raw pictures of 256 palette colours");
const QString kCredit3 = QStringLiteral("Draw, resize, reduce colours and look at the histogram");
const QString kCreditLast = QStringLiteral("Quarn KIV Editor");
// The fourth comment line is not set by the About command: it keeps this text.
const QString kFourthComment = QStringLiteral("Pictures stay byte for byte as they were saved");

// The 16 colours of the icon: the classic 16-colour set.
constexpr std::array<QRgb, 16> kIconColours{
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
    0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};

}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About..."));
    // A dialog border with no buttons in the title bar: the box is left through "CLOSE".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(kClientWidth, kClientHeight);
    UseFormFont(*this);
    CreateControls();
}

QPixmap TAboutBox::ProgramPicture() {
    // Eight palette cells in a black frame, in the lower half: the upper half is clear, because
    // the product name is drawn across it.
    QImage icon(32, 32, QImage::Format_Indexed8);
    QList<QRgb> colours(kIconColours.begin(), kIconColours.end());
    colours.append(qRgba(0, 0, 0, 0));  // clear
    icon.setColorTable(colours);
    icon.fill(16);
    constexpr int kTop = 15;
    for (int y = kTop; y < 32; ++y)
        for (int x = 0; x < 32; ++x) icon.setPixel(x, y, 0);
    constexpr std::array<int, 8> kCells{9, 10, 12, 11, 13, 14, 15, 7};
    for (int cell = 0; cell < 8; ++cell) {
        const int left = 1 + (cell % 4) * 8;
        const int top = kTop + 1 + (cell / 4) * 8;
        for (int y = top; y < top + 7; ++y)
            for (int x = left; x < left + 6; ++x)
                icon.setPixel(x, y, static_cast<uint>(kCells[static_cast<std::size_t>(cell)]));
    }
    return QPixmap::fromImage(icon);
}

void TAboutBox::CreateControls() {
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // A raised inner bevel inside a lowered outer one.
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Panel1->setGeometry(8, 8, 369, 161);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setPixmap(ProgramPicture());
    ProgramIcon->setGeometry(170, 10, 39, 39);

    auto label = [this](const char* name, const QString& text, QRect place) {
        auto* l = new QLabel(text, Panel1);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(place);
        return l;
    };
    ProductName = label("ProductName", QStringLiteral("Quarn KIV Editor"), {8, 8, 353, 20});
    ProductName->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont nameFont = ProductName->font();
    nameFont.setBold(true);
    nameFont.setPixelSize(16);
    ProductName->setFont(nameFont);
    QPalette green = ProductName->palette();
    green.setColor(QPalette::WindowText, QColor(0, 128, 0));
    ProductName->setPalette(green);
    // The name lies over the icon: it is drawn after it, and lets it show through.
    ProductName->raise();

    // Design texts, until the About command sets them.
    Version = label("Version", QStringLiteral("Version"), {80, 32, 81, 13});
    Comments = label("Comments", QStringLiteral("Comments"), {8, 64, 353, 13});
    Comments2 = label("Comments2", QStringLiteral("Comments"), {8, 80, 353, 13});
    Comments3 = label("Comments3", QStringLiteral("Comments"), {8, 96, 353, 13});
    Comments4 = label("Comments4", kFourthComment, {8, 112, 353, 13});
    BottomLine = label("BottomLine", QStringLiteral("Comments"), {8, 136, 353, 13});
    for (QLabel* comment : {Comments, Comments2, Comments3, Comments4}) comment->setWordWrap(true);

    OKButton = new QPushButton(QStringLiteral("CLOSE"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(151, 180, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    CentreOnScreen(*this);
    OKButton->setFocus();
}

void TAboutBox::SetTexts() {
    Version->setText(kVersion);
    Comments->setText(kCredit1);
    Comments2->setText(kCredit2);
    Comments3->setText(kCredit3);
    BottomLine->setText(kCreditLast);
}

}  // namespace quarn
