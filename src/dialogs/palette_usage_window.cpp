/*
 * Lists the palette entries with their colours and pixel counts, and reports whether the user
 * asked for the unused ones to be selected. Show rebuilds the list through Fill, clears
 * selectUnused_, then blocks in exec until the window closes. The flag carries the answer back;
 * the selecting itself is left to the caller.
 */
#include "dialogs/palette_usage_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quarn {

namespace {

// The values are the tree's column numbers, so they must follow the order of the header labels;
// Fill also loops from the first to the last of them.
enum Column { kEntryColumn, kColourColumn, kCountColumn };

// A small square of the entry's colour with a black edge, so that a white or black entry shows.
QIcon SwatchOf(PackedColor color) {
    QPixmap swatch(14, 14);
    swatch.fill(Qt::black);
    QPixmap inside(12, 12);
    inside.fill(QColor(RedOf(color), GreenOf(color), BlueOf(color)));
    {
        // The painter is destroyed at the end of this block, so drawing on the pixmap has finished
        // before the icon is made from it.
        QPainter painter(&swatch);
        painter.drawPixmap(1, 1, inside);
    }
    return QIcon(swatch);
}

}  // namespace

PaletteUsageWindow::PaletteUsageWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PaletteUsage"));
    setWindowTitle(QStringLiteral("Palette usage"));

    Summary = new QLabel(this);
    Summary->setObjectName(QStringLiteral("Summary"));
    UsageList = new QTreeWidget(this);
    UsageList->setObjectName(QStringLiteral("UsageList"));
    UsageList->setRootIsDecorated(false);
    UsageList->setUniformRowHeights(true);
    UsageList->setHeaderLabels(
        {QStringLiteral("Entry"), QStringLiteral("Colour"), QStringLiteral("Pixels")});
    QHeaderView* header = UsageList->header();
    // A stretched last section overrides its own resize mode, so this is turned off to let the
    // colour column alone take the spare width.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(kEntryColumn, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(kColourColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(kCountColumn, QHeaderView::ResizeToContents);

    SelectUnusedButton = new QPushButton(QStringLiteral("&Select unused"), this);
    SelectUnusedButton->setObjectName(QStringLiteral("SelectUnusedButton"));
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setDefault(true);
    connect(SelectUnusedButton, &QPushButton::clicked, this, [this] {
        // Set before accept() ends exec, because Show returns this flag and ignores the dialog's
        // result code.
        selectUnused_ = true;
        accept();
    });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SelectUnusedButton);
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Summary);
    layout->addWidget(UsageList);
    layout->addLayout(buttons);
    resize(320, 480);
}

// The same index reads counts and palette, so palette needs at least as many entries as counts.
void PaletteUsageWindow::Fill(const UsageCounts& counts, const Palette& palette) {
    UsageList->clear();
    const std::size_t unused = UnusedEntries(counts).size();
    Summary->setText(unused == 1 ? QStringLiteral("1 entry unused")
                                 : QStringLiteral("%1 entries unused").arg(unused));
    // The rows are made without a parent and handed over together at the end; from then on the
    // tree owns them, and the clear() of the next Fill deletes them.
    QList<QTreeWidgetItem*> rows;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const PackedColor color = palette[i];
        auto* row = new QTreeWidgetItem;
        row->setText(kEntryColumn, QStringLiteral("#%1").arg(i));
        row->setIcon(kColourColumn, SwatchOf(color));
        row->setText(
            kColourColumn,
            QStringLiteral("%1 %2 %3").arg(RedOf(color)).arg(GreenOf(color)).arg(BlueOf(color)));
        // A count of 0 is spelled out: entry 3 without pixels reads "#3", its colour, "unused".
        row->setText(kCountColumn,
                     counts[i] == 0 ? QStringLiteral("unused") : QString::number(counts[i]));
        row->setTextAlignment(kCountColumn, Qt::AlignRight | Qt::AlignVCenter);
        if (counts[i] == 0) {
            // Unused entries stand out: greyed and in italics.
            QFont italic = row->font(kCountColumn);
            italic.setItalic(true);
            for (int c = kEntryColumn; c <= kCountColumn; ++c) {
                row->setFont(c, italic);
                row->setForeground(c, QBrush(Qt::gray));
            }
        }
        rows << row;
    }
    UsageList->addTopLevelItems(rows);
    // Set in both directions on every fill, since the button keeps its state between uses.
    SelectUnusedButton->setEnabled(unused > 0);
}

bool PaletteUsageWindow::Show(const UsageCounts& counts, const Palette& palette) {
    Fill(counts, palette);
    // The window is reused, so a "Select unused" from an earlier showing would otherwise be
    // reported again after a plain Close.
    selectUnused_ = false;
    exec();
    return selectUnused_;
}

}  // namespace quarn
