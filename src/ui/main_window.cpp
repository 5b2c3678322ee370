#include "ui/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <algorithm>

#include "document/document_follower.h"
#include "document/image_document.h"
#include "document/menu_state.h"
#include "document/palette_file.h"
#include "ui/clipboard_commands.h"
#include "ui/file_commands.h"
#include "ui/image_view.h"
#include "ui/modder_comforts.h"
#include "ui/palette_commands.h"
#include "ui/palette_edit_commands.h"
#include "ui/palette_form_commands.h"
#include "ui/palette_panel.h"
#include "ui/picture_commands.h"
#include "ui/raw_import_commands.h"
#include "ui/tool_commands.h"
#include "ui/view_commands.h"
#include "widgets/command.h"
#include "widgets/form_style.h"

namespace quarn {

namespace {

// The window's outer size is 867 x 736 (at least 803 x 714), frame included. Qt sizes the inside,
// so the frame is taken off: 4 pixels on each side, a 19-pixel title bar and a 20-pixel menu bar,
// which leaves an area of 859 x 689 below the menu bar (795 x 667 at the least). Qt's own menu bar
// is added on top of that area, whatever its height on this platform, so the controls below it
// keep their places and sizes. At the least height the strip under the options box (which ends at
// 633) still holds both lines of the pointer read-out.
constexpr int kAreaWidth = 859;
constexpr int kAreaHeight = 689;
constexpr int kMinAreaWidth = 795;
constexpr int kMinAreaHeight = 667;

// Image1 is 705 x 662 at the initial size and grows with the window (anchored to all four
// edges): the space to its right and below it stays as at the start.
constexpr int kViewWidth = 705;
constexpr int kViewHeight = 662;
constexpr int kViewRightGap = kAreaWidth - kViewWidth;
constexpr int kViewBottomGap = kAreaHeight - kViewHeight;
constexpr int kBarThickness = 17;
// The right-hand panel is aligned to the right edge, full height.
constexpr int kPanelWidth = 131;

}  // namespace

Tfrm_Main::Tfrm_Main(ImageDocument& document, Prompts& userPrompts, QWidget* parent)
    : QMainWindow(parent), doc(document), prompts(userPrompts) {
    setObjectName(QStringLiteral("frm_Main"));
    setWindowTitle(QString::fromLatin1(kEditorTitle));
    // The right-hand panel's places and sizes are laid out for an 8-point font.
    UseFormFont(*this);
    CreateControls();
    CreateMenus();
    tools_->ConnectUndoRedo(Undo1, Redo1);

    const int menuHeight = menuBar()->sizeHint().height();
    setMinimumSize(kMinAreaWidth, kMinAreaHeight + menuHeight);
    resize(kAreaWidth, kAreaHeight + menuHeight);
    // Places the controls now, so the view has its size before the window is first shown.
    layout()->activate();
    PlaceControls();
    CentreOnScreen(*this);

    RunHandler(&Tfrm_Main::FormCreate);
    pictures_ = std::make_unique<PictureCommands>(
        doc, prompts, this, [this](MenuEvent event) { ApplyMenuRule(event); });
    files_ = std::make_unique<FileCommands>(
        FileCommands::Wiring{doc, prompts, this, Image1, OpenDialog1, SaveDialog1,
                             [this](MenuEvent event) { ApplyMenuRule(event); },
                             [this] { Panel2->ShowCurrentColor(doc.Tools.CurrentColorIndex); },
                             [this](const QString& path) { RememberPicture(path); }});
    files_->ConnectActions({Newimage1, Loadfile1, Saveas1, Closeimage1, Exit1});
    pictures_->ConnectActions({Resize1, Resize2, Histogram1, ChangeDepth, about1});
    clipboard_ = std::make_unique<ClipboardCommands>(ClipboardCommands::Wiring{
        doc, prompts, this, [this] { files_->PictureTakenIn(); },
        [this] { return files_->MayReplacePicture(); },
        [this](MenuEvent event) { ApplyMenuRule(event); },
        [this](const PaletteSource& palette) { Settings.SetLastPalette(palette); }});
    clipboard_->ConnectActions(CopyImage1, PasteImage1);
    rawImport_ = std::make_unique<RawImportCommands>(doc, prompts, this, *files_);
    rawImport_->ConnectAction(ImportRaw1);
    titleFollower_ = std::make_unique<DocumentFollower>(doc, [this](const DocumentChanges& changes) {
        if (changes.file || changes.history || changes.picture) ShowTitle();
    });
}

Tfrm_Main::~Tfrm_Main() {
    titleFollower_.reset();
    RunHandler(&Tfrm_Main::FormDestroy);
    // The view outlives this part of the window by a moment: what it would report or ask while
    // the window is taken down (a leave event as the window hides) must not reach it any more.
    Image1->setGridSource({});
    disconnect(Image1, nullptr, this, nullptr);

}

void Tfrm_Main::CreateControls() {
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(area);
    area->installEventFilter(this);

    Image1 = new ImageView(doc, area);
    Image1->hide();   // until the window is first shown
    Image1->lower();  // the bars overlap its last column and row
    Panel1 = new QWidget(area);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    CreatePalettePanel();
    view_ = std::make_unique<ViewCommands>(doc, prompts, this, Image1, Panel1);
    tools_ = std::make_unique<ToolCommands>(
        ToolCommands::Wiring{doc, prompts, this, Panel1, Image1, Panel2, Menus,
                             [this](const MenuState& state) { SetMenuState(state); }});
    comforts_ = std::make_unique<ModderComforts>(
        ModderComforts::Wiring{doc, prompts, this, Panel1, Image1, menuBar(), *tools_, *view_});
    // Over the palette grid the read-out shows the entry under the pointer, without choosing it.
    connect(Panel2, &PalettePanel::entryHovered, comforts_.get(),
            &ModderComforts::ShowPaletteEntry);
}

void Tfrm_Main::PlaceControls() {
    const QSize area = centralWidget()->size();
    const int viewWidth = std::max(0, area.width() - kViewRightGap);
    const int viewHeight = std::max(0, area.height() - kViewBottomGap);
    Image1->setGeometry(0, 0, viewWidth, viewHeight);
    // Vertical bar at x 704 at the start, anchored top, right and bottom; horizontal bar at
    // y 661, anchored left, right and bottom.
    Image1->verticalBar()->setGeometry(viewWidth - 1, 0, kBarThickness, viewHeight);
    Image1->horizontalBar()->setGeometry(0, viewHeight - 1, viewWidth, kBarThickness);
    Panel1->setGeometry(area.width() - kPanelWidth, 0, kPanelWidth, area.height());
    comforts_->PlaceReadout();
}

bool Tfrm_Main::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centralWidget() && event->type() == QEvent::Resize) PlaceControls();
    return QMainWindow::eventFilter(watched, event);
}

void Tfrm_Main::RunHandler(void (Tfrm_Main::*handler)()) {
    RunCommand(prompts, this, [this, handler] { (this->*handler)(); });
}

void Tfrm_Main::FormCreate() {
    doc.ProgramDir = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    // Files dropped on the window are taken by the drop handler of the clipboard and drop code.
    setAcceptDrops(true);
    // Qt paints every window double-buffered already.
    doc.MarkSaved();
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
    Panel2->PalImagePaint();
    Image1->show();
    Image1->screen().ZoomFactor = 1;
    Image1->verticalBar()->setMinimum(0);
}

void Tfrm_Main::closeEvent(QCloseEvent* event) {
    bool mayClose = false;
    // An error while asking keeps the window open: the picture is not given up by accident.
    RunCommand(prompts, this, [this, &mayClose] { mayClose = files_->FormClose(); });
    event->setAccepted(mayClose);
    if (mayClose) RunHandler(&Tfrm_Main::StoreSettings);
}

void Tfrm_Main::UseSettings(std::unique_ptr<QSettings> store) {
    Settings.UseStore(std::move(store));
    RunHandler(&Tfrm_Main::ApplySettings);
}

void Tfrm_Main::ApplySettings() {
    // The palette last used, read as it was read then (its form by its content, or at the offset
    // the user chose, and its 6-bit state), so a raw picture opened at start shows its colours.
    // One that can no
    // longer be read leaves the start palette black and is forgotten, without a word: the user
    // did not ask for it in this run.
    const PaletteSource palette = Settings.LastPalette();
    if (!palette.path.isEmpty()) {
        if (LoadPaletteIfReadable(doc, palette)) {
            ApplyMenuRule(MenuEvent::PaletteChanged);
        } else {
            Settings.ForgetLastPalette();
        }
    }
    OpenDialog1.Folder = Settings.LastFolder(QStringLiteral("open"));
    SaveDialog1.Folder = Settings.LastFolder(QStringLiteral("save"));
    const QByteArray geometry = Settings.WindowGeometry();
    if (!geometry.isEmpty()) restoreGeometry(geometry);
    Recent1->menuAction()->setEnabled(!Settings.RecentPictures().isEmpty());
}

namespace {

// The folder a dialog will start in next time: the last chosen file's, else the one it started in.
QString FolderOf(const FileDialogState& dialog) {
    return dialog.FileName.isEmpty() ? dialog.Folder : QFileInfo(dialog.FileName).absolutePath();
}

}  // namespace

void Tfrm_Main::StoreSettings() {
    Settings.SetWindowGeometry(saveGeometry());
    Settings.SetLastFolder(QStringLiteral("open"), FolderOf(OpenDialog1));
    Settings.SetLastFolder(QStringLiteral("save"), FolderOf(SaveDialog1));
}

void Tfrm_Main::RememberPicture(const QString& path) {
    Settings.AddRecentPicture(path);
    Recent1->menuAction()->setEnabled(!Settings.RecentPictures().isEmpty());
}

void Tfrm_Main::FormDestroy() {
    setAcceptDrops(false);
}

}  // namespace quarn
