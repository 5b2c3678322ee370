#include "ui/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QUrl>
#include <algorithm>

#include "dialogs/match_palette_dialog.h"
#include "document/image_document.h"
#include "document/menu_state.h"
#include "document/palette_file.h"
#include "ui/clipboard_commands.h"
#include "ui/draw_options.h"
#include "ui/file_commands.h"
#include "ui/image_view.h"
#include "ui/palette_commands.h"
#include "ui/palette_edit_commands.h"
#include "ui/palette_form_commands.h"
#include "ui/palette_panel.h"
#include "ui/picture_commands.h"
#include "ui/raw_import_commands.h"
#include "ui/readout_lines.h"
#include "ui/recovery_commands.h"
#include "ui/region_commands.h"
#include "ui/tile_grid_commands.h"
#include "ui/tool_commands.h"
#include "ui/view_commands.h"
#include "widgets/command.h"
#include "widgets/form_style.h"
#include "widgets/std_text.h"

namespace quarn {

namespace {

// The window's outer size is 874 x 736 (at least 810 x 714), frame included. Qt sizes the inside,
// so the frame is taken off: 4 pixels on each side, a 19-pixel title bar and a 20-pixel menu bar,
// which leaves an area of 866 x 689 below the menu bar (802 x 667 at the least). Qt's own menu bar
// is added on top of that area, whatever its height on this platform, so the controls below it
// keep their places and sizes. At the least height the strip under the options box (which ends at
// 633) still holds both lines of the pointer read-out.
constexpr int kAreaWidth = 866;
constexpr int kAreaHeight = 689;
constexpr int kMinAreaWidth = 802;
constexpr int kMinAreaHeight = 667;

// The right-hand panel is aligned to the right edge, full height. The palette group stands at
// x 3 and is 132 wide, its grid and bevel whole; the panel leaves as much room to its right
// before the window's edge. (At 131 wide, with the group reaching past it, the window cut off
// the group's right edge and the grid's last column.)
constexpr int kPanelWidth = 138;

// Image1 is 705 x 662 at the initial size and grows with the window (anchored to all four
// edges): the space to its right and below it stays as at the start.
constexpr int kViewWidth = 705;
constexpr int kViewHeight = 662;
constexpr int kViewRightGap = kAreaWidth - kViewWidth;
constexpr int kViewBottomGap = kAreaHeight - kViewHeight;
constexpr int kBarThickness = 17;

}  // namespace

Tfrm_Main::Tfrm_Main(ImageDocument& document, Prompts& userPrompts, QWidget* parent)
    : QMainWindow(parent), doc_(document), prompts_(userPrompts), runner_(userPrompts, this) {
    setObjectName(QStringLiteral("frm_Main"));
    setWindowTitle(QString::fromLatin1(kEditorTitle));
    // The right-hand panel's places and sizes are laid out for an 8-point font.
    UseFormFont(*this);
    CreateControls();
    pictures_ = std::make_unique<PictureCommands>(doc_, prompts_, runner_, this);
    files_ = std::make_unique<FileCommands>(FileCommands::Wiring{
        doc_, prompts_, runner_, this, image1_, openDialog_, saveDialog_,
        [this] { panel2_->ShowCurrentColor(doc_.Tools.CurrentColorIndex); },
        [this](const std::string& path) { RememberPicture(ToQString(path)); },
        [this](const PaletteSource& palette) { settings_.SetLastPalette(palette); }});
    clipboard_ = std::make_unique<ClipboardCommands>(ClipboardCommands::Wiring{
        doc_, prompts_, runner_, this, [this] { return files_->MayReplacePicture(); }});
    rawImport_ = std::make_unique<RawImportCommands>(doc_, prompts_, runner_, this, *files_);
    regions_ = std::make_unique<RegionCommands>(
        RegionCommands::Wiring{doc_, prompts_, runner_, this, image1_, tools_->DrawOptions(),
                               [this] { clipboard_->CopyImage1Click(); },
                               [this] { return tools_->Tools().DeleteSelectedArea(); },
                               [this] { return paletteEdits_->MatchDialog()->Chosen().avoid; }});
    // Any command that reads or writes the picture (a save, a copy, a picture command, Undo)
    // first places a floating region: here, for every one of them.
    runner_.SetBeforePictureCommand([this] { regions_->PlaceFloatingRegion(); });
    CreateMenus();

    const int menuHeight = menuBar()->sizeHint().height();
    setMinimumSize(kMinAreaWidth, kMinAreaHeight + menuHeight);
    resize(kAreaWidth, kAreaHeight + menuHeight);
    // Places the controls now, so the view has its size before the window is first shown.
    layout()->activate();
    PlaceControls();
    CentreOnScreen(*this);

    // From here on the menus and the title follow the document after every command.
    runner_.SetAfterEachCommand([this] { ShowDocumentState(); });
    RunHandler(&Tfrm_Main::FormCreate);
}

Tfrm_Main::~Tfrm_Main() {
    // The window is going: nothing is placed into the picture any more.
    runner_.SetBeforePictureCommand({});
    RunHandler(&Tfrm_Main::FormDestroy);
    // Nothing is shown of the document any more while the window is taken down.
    runner_.SetAfterEachCommand({});
    // The view outlives this part of the window by a moment: what it would report or ask while
    // the window is taken down (a leave event as the window hides) must not reach it any more.
    image1_->setGridSource({});
    image1_->setTileGridSource({});
    disconnect(image1_, nullptr, this, nullptr);
}

void Tfrm_Main::CreateControls() {
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(area);
    area->installEventFilter(this);

    image1_ = new ImageView(doc_, area);
    image1_->hide();   // until the window is first shown
    image1_->lower();  // the bars overlap its last column and row
    panel1_ = new QWidget(area);
    panel1_->setObjectName(QStringLiteral("Panel1"));
    CreatePalettePanel();
    view_ = std::make_unique<ViewCommands>(doc_, runner_, image1_, panel1_);
    tools_ = std::make_unique<ToolCommands>(
        ToolCommands::Wiring{doc_, runner_, this, panel1_, image1_, panel2_});
    readout_ = std::make_unique<ReadoutLines>(doc_, runner_, panel1_, image1_);
    tiles_ = std::make_unique<TileGridCommands>(TileGridCommands::Wiring{
        doc_, prompts_, runner_, this, image1_, tools_->Tools(), *readout_, settings_});
    // Over the palette grid the read-out shows the entry under the pointer, without choosing it.
    connect(panel2_, &PalettePanel::entryHovered, readout_.get(), &ReadoutLines::ShowPaletteEntry);
}

void Tfrm_Main::PlaceControls() {
    const QSize area = centralWidget()->size();
    const int viewWidth = std::max(0, area.width() - kViewRightGap);
    const int viewHeight = std::max(0, area.height() - kViewBottomGap);
    image1_->setGeometry(0, 0, viewWidth, viewHeight);
    // Vertical bar at x 704 at the start, anchored top, right and bottom; horizontal bar at
    // y 661, anchored left, right and bottom.
    image1_->verticalBar()->setGeometry(viewWidth - 1, 0, kBarThickness, viewHeight);
    image1_->horizontalBar()->setGeometry(0, viewHeight - 1, viewWidth, kBarThickness);
    panel1_->setGeometry(area.width() - kPanelWidth, 0, kPanelWidth, area.height());
    readout_->Place();
}

bool Tfrm_Main::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centralWidget() && event->type() == QEvent::Resize) PlaceControls();
    return QMainWindow::eventFilter(watched, event);
}

void Tfrm_Main::RunHandler(void (Tfrm_Main::*handler)()) {
    runner_.Run([this, handler] { (this->*handler)(); });
}

void Tfrm_Main::FormCreate() {
    doc_.ProgramDir = ToStdString(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    // Files dropped on the window are taken by the drop handler of the clipboard and drop code.
    setAcceptDrops(true);
    // Qt paints every window double-buffered already.
    doc_.MarkSaved();
}

void Tfrm_Main::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A window shows again when it is restored; the start-up work belongs to the first showing.
    if (shown_) return;
    shown_ = true;
    RunHandler(&Tfrm_Main::FormShow);
}

void Tfrm_Main::FormShow() {
    // The panel's first paint: the grid of the start palette (all black unless UseSettings applied
    // the one remembered from the last run), entry 0 current.
    panel2_->PalImagePaint();
    image1_->show();
    image1_->screen().ZoomFactor = 1;
    image1_->verticalBar()->setMinimum(0);
}

void Tfrm_Main::closeEvent(QCloseEvent* event) {
    bool mayClose = false;
    // An error while asking keeps the window open: the picture is not given up by accident.
    runner_.Run([this, &mayClose] { mayClose = files_->FormClose(); });
    event->setAccepted(mayClose);
    if (mayClose) RunHandler(&Tfrm_Main::StoreSettings);
    // A normal end: whatever was not saved was given up, and its copy with it.
    if (mayClose && recovery_) recovery_->Discard();
}

void Tfrm_Main::UseRecovery(const QString& folder) {
    UseRecovery(folder, RecoveryTiming{});
}

void Tfrm_Main::UseRecovery(const QString& folder, const RecoveryTiming& timing) {
    recovery_.reset();
    if (folder.isEmpty()) return;
    recovery_ = std::make_unique<RecoveryCommands>(
        RecoveryCommands::Wiring{doc_, prompts_, runner_, this,
                                 [this] { return files_->MayReplacePicture(); },
                                 [this] { files_->PictureTakenIn(); },
                                 [this](const QString& line) { readout_->ShowNotice(line); }},
        folder, timing);
}

void Tfrm_Main::OfferRecovery() {
    if (recovery_) runner_.Run([this] { recovery_->OfferCopies(); });
}

void Tfrm_Main::UseSettings(std::unique_ptr<QSettings> store) {
    settings_.UseStore(std::move(store));
    RunHandler(&Tfrm_Main::ApplySettings);
}

void Tfrm_Main::ApplySettings() {
    // The palette last used, read as it was read then (its form by its content, or at the offset
    // the user chose, and its 6-bit state), so a raw picture opened at start shows its colours.
    // One that can no
    // longer be read leaves the start palette black and is forgotten, without a word: the user
    // did not ask for it in this run.
    const PaletteSource palette = settings_.LastPalette();
    if (!palette.path.empty()) {
        if (LoadPaletteIfReadable(doc_, palette)) {
        } else {
            settings_.ForgetLastPalette();
        }
    }
    doc_.History().SetBudget(settings_.HistoryBudget());
    openDialog_.Folder = settings_.LastFolder(QStringLiteral("open"));
    saveDialog_.Folder = settings_.LastFolder(QStringLiteral("save"));
    tiles_->ApplySettings();
    const QByteArray geometry = settings_.WindowGeometry();
    if (!geometry.isEmpty()) restoreGeometry(geometry);
}

namespace {

// The folder a dialog will start in next time: the last chosen file's, else the one it started in.
QString FolderOf(const FileDialogState& dialog) {
    return dialog.FileName.isEmpty() ? dialog.Folder : QFileInfo(dialog.FileName).absolutePath();
}

}  // namespace

void Tfrm_Main::StoreSettings() {
    settings_.SetWindowGeometry(saveGeometry());
    settings_.SetLastFolder(QStringLiteral("open"), FolderOf(openDialog_));
    settings_.SetLastFolder(QStringLiteral("save"), FolderOf(saveDialog_));
}

void Tfrm_Main::RememberPicture(const QString& path) {
    settings_.AddRecentPicture(path);
}

void Tfrm_Main::FormDestroy() {
    setAcceptDrops(false);
}

void Tfrm_Main::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void Tfrm_Main::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    runner_.Run([this, &urls] { files_->FilesDropped(urls); });
}

void Tfrm_Main::OpenStartFiles(const QStringList& paths) {
    files_->OpenStartFiles(paths);
}

}  // namespace quarn
