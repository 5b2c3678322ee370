#pragma once

#include <QMainWindow>
#include <memory>

#include "core/bitmap.h"
#include "document/menu_state.h"
#include "ui/editor_settings.h"
#include "widgets/prompts.h"

class QAction;
class QButtonGroup;
class QFrame;
class QKeyEvent;
class QMenu;
class QSettings;
class QToolButton;
class QUrl;

namespace quarn {

class ImageDocument;
class DocumentFollower;
struct HistoryStep;
class ImageView;
class DrawOptionsBox;
class PalettePanel;
class FileCommands;
class PictureCommands;
class PaletteCommands;
class PaletteEditCommands;
class ViewCommands;
class ToolCommands;
class ClipboardCommands;
class ModderComforts;
class RawImportCommands;
class PaletteFormCommands;

// The editor's main window (object name frm_Main): the image view with its scroll bars on the left,
// the right-hand panel (Panel1) for the palette, zoom and tool controls, the menu bar, and the file
// commands with the closing question. The tests find the child widgets by their object names.
//
// The window works on the one document of the run and asks the user everything through prompts;
// both are owned by the caller and must outlive the window. Every slot runs its handler through
// RunCommand, so an error ends the command where it stood and is shown as a message.
//
// Menu items are enabled and disabled from one widget-free state (Menus), which the commands
// change through the enabling rule; the closing question reads the document
// (ClosingQuestionNeeded), never a widget.
// The editor's title: the application's and the main window's.
constexpr char kEditorTitle[] = "Quarn KIV Editor";

class Tfrm_Main : public QMainWindow {
    Q_OBJECT

public:
    Tfrm_Main(ImageDocument& doc, Prompts& prompts, QWidget* parent = nullptr);
    ~Tfrm_Main() override;

    // The enabled state of every menu item and command (document/menu_state.h). Commands change
    // it through the rule; SetMenuState shows it on every action at once.
    using MenuEvent = quarn::MenuEvent;
    MenuState Menus;
    // Menus := state, then every action is enabled as Menus says.
    void SetMenuState(const MenuState& state);
    // One row of the enabling rule (NextMenuState), shown at once.
    void ApplyMenuRule(MenuEvent event);
    // The window's title from the document: "name.kiv — Quarn KIV Editor" with Qt's modified mark
    // while the picture has unsaved changes, "Untitled — …" for a picture without a file yet, the
    // editor's name alone with no picture. SetMenuState shows it.
    void ShowTitle();

    // The file commands (New image, Load image, Save image, Close image, Exit) and the closing
    // question.
    FileCommands& Files() const { return *files_; }
    // The view and its zoom: the zoom buttons, the scroll bars, the wheel, the pixel grid.
    ViewCommands& View() const { return *view_; }
    // The palette commands of the File menu and of the palette panel's pop-up menu (PalMenu).
    PaletteCommands& Palettes() const { return *palettes_; }
    // The palette edits: the grid's double-click and drags, the usage view and merge of the
    // palette pop-up, Edit > Paste into palette and File > Import into palette.
    PaletteEditCommands& PaletteEdits() const { return *paletteEdits_; }
    // The palette pop-up's "6-bit palette" and "Transparent index".
    PaletteFormCommands& PaletteForms() const { return *paletteForms_; }

    ImageDocument& doc;
    Prompts& prompts;

    // The shared file dialogs: what they remember between uses within the run.
    FileDialogState OpenDialog1;
    FileDialogState SaveDialog1;

    // What is remembered between runs. A window starts with no store (nothing remembered, nothing
    // stored); UseSettings gives it one and applies what it holds: the last palette, the dialogs'
    // folders, the recent pictures and the window's size and place.
    EditorSettings Settings;
    void UseSettings(std::unique_ptr<QSettings> store);
    // File > Recent: the recent pictures, newest first; rebuilt whenever it is shown, without the
    // files that are gone.
    QMenu* Recent1 = nullptr;
    void ShowRecentPictures();
    // Opens a recent picture as a drop of that file; one that is gone leaves the list silently.
    void OpenRecentPicture(const QString& path);

    ImageView* Image1 = nullptr;
    // The right-hand panel, 131 wide, with its children at fixed positions (no layout).
    QWidget* Panel1 = nullptr;
    // The palette panel at the top of Panel1.
    PalettePanel* Panel2 = nullptr;
    QMenu* File1 = nullptr;
    QAction* Newimage1 = nullptr;
    QAction* Loadfile1 = nullptr;
    QAction* ImportRaw1 = nullptr;  // Import raw picture...
    QAction* Saveas1 = nullptr;
    QAction* Closeimage1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Loadpalette1 = nullptr;
    QAction* Savepalette1 = nullptr;
    QAction* ImportIntoPalette1 = nullptr;
    QAction* N2 = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* Edit1 = nullptr;
    QAction* Undo1 = nullptr;
    QAction* Redo1 = nullptr;
    QAction* CopyImage1 = nullptr;
    QAction* PasteImage1 = nullptr;
    QAction* PasteIntoPalette1 = nullptr;
    QMenu* Picture1 = nullptr;
    QAction* Resize1 = nullptr;
    QAction* Resize2 = nullptr;
    QAction* Histogram1 = nullptr;
    QAction* ChangeDepth = nullptr;
    QMenu* Help1 = nullptr;
    QAction* about1 = nullptr;

    // The drawing tools: the tool buttons with their options box, the view's pointer events,
    // Undo, Redo and the Delete key.
    ToolCommands& Drawing() const { return *tools_; }
    // The file names given when the editor was started, opened as a drop of them would be; run as
    // a command (errors shown) once the window has been shown. No names: nothing happens.
    void OpenStartFiles(const QStringList& paths);
    // The commands of the Picture menu and of Help > About, with their windows.
    PictureCommands& Pictures() const { return *pictures_; }
    // File > Import raw picture... and its "Raw layout" dialog.
    RawImportCommands& RawImport() const { return *rawImport_; }

protected:
    // A key that no control of the window took (the view takes none): Delete for the tools, then
    // the comforts' keys.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Files dropped on the window go to the clipboard and drop commands.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Handlers, named after the component and the event.
    void FormCreate();
    void FormShow();
    void FormDestroy();

    // Runs one handler as a command (see RunCommand); for the slots of this window and its
    // controllers.
    void RunHandler(void (Tfrm_Main::*handler)());
    void CreateMenus();         // main_window_menus.cpp
    void CreateControls();      // main_window.cpp
    void PlaceControls();       // the controls' anchoring to the window's edges
    void CreatePalettePanel();  // main_window_palette.cpp
    void ApplySettings();
    // The window's size and place and the dialogs' folders, kept when the window closes.
    void StoreSettings();
    // A picture was opened or saved under path: first in the recent list.
    void RememberPicture(const QString& path);
    void RememberSixBit(bool sixBit);
    std::unique_ptr<ViewCommands> view_;
    std::unique_ptr<ToolCommands> tools_;
    std::unique_ptr<PaletteCommands> palettes_;
    std::unique_ptr<PaletteEditCommands> paletteEdits_;
    std::unique_ptr<PictureCommands> pictures_;
    std::unique_ptr<FileCommands> files_;
    std::unique_ptr<ClipboardCommands> clipboard_;
    // The pointer read-out and the one-letter keys (ui/modder_comforts.h).
    std::unique_ptr<ModderComforts> comforts_;
    std::unique_ptr<RawImportCommands> rawImport_;
    std::unique_ptr<PaletteFormCommands> paletteForms_;
    // The title follows the document's file and saved state.
    std::unique_ptr<DocumentFollower> titleFollower_;
    bool shown_ = false;
};

}  // namespace quarn
