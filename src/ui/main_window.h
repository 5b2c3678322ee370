#pragma once

#include <QMainWindow>
#include <memory>

#include "document/menu_state.h"
#include "ui/editor_settings.h"
#include "widgets/command.h"
#include "widgets/prompts.h"

class QAction;
class QMenu;
class QSettings;

namespace quarn {

class ImageDocument;
class ImageView;
class PalettePanel;
class FileCommands;
class PictureCommands;
class PaletteCommands;
class PaletteEditCommands;
class ViewCommands;
class ToolCommands;
class ClipboardCommands;
class ReadoutLines;
class RawImportCommands;
class PaletteFormCommands;
class RegionCommands;
class RecoveryCommands;
class TileGridCommands;
struct RecoveryTiming;

// The editor's main window (object name frm_Main): the image view with its scroll bars on the left,
// the right-hand panel (Panel1) for the palette, zoom and tool controls, and the menu bar. The
// controllers make their own menu items and keys; the window puts the items into its menus. The
// tests find the child widgets and the items by their object names.
//
// The window works on the one document of the run and asks the user everything through prompts;
// both are owned by the caller and must outlive the window. Every slot of the window and of its
// controllers runs through the window's one command runner, so an error ends the command where it
// stood and is shown as a message, and after every command the menus' enabled state and the title
// are derived from the document again (ShowDocumentState). Nothing switches an item by hand.
// Before every command that reads or writes the picture the runner places a floating region.
// The editor's title: the application's and the main window's.
constexpr char kEditorTitle[] = "Quarn KIV Editor";

class Tfrm_Main : public QMainWindow {
    Q_OBJECT

public:
    Tfrm_Main(ImageDocument& doc, Prompts& prompts, QWidget* parent = nullptr);
    ~Tfrm_Main() override;

    // Shows the document's state: every menu item enabled as MenuStateOf derives it, and the
    // title, "name.kiv — Quarn KIV Editor" with Qt's modified mark while the picture has unsaved
    // changes, "Untitled — …" for a picture without a file yet, the editor's name alone with no
    // picture. Runs after every command; whoever changes the document otherwise calls it.
    void ShowDocumentState();

    // The file commands (New image, Load image, Save image, Close image, Exit), the closing
    // question, dropped files and the files named at start.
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
    // The drawing tools: the tool buttons with their options box and keys, the view's pointer
    // events, Undo, Redo and the Delete key.
    ToolCommands& Drawing() const { return *tools_; }
    // The commands of the Picture menu and of Help > About, with their windows.
    PictureCommands& Pictures() const { return *pictures_; }
    // File > Import raw picture... and its "Raw layout" dialog.
    RawImportCommands& RawImport() const { return *rawImport_; }
    // Copy Image and Paste Image.
    ClipboardCommands& Clipboard() const { return *clipboard_; }
    // The selection and the floating region: Select all and none, Cut, Paste into picture, the
    // flips, turns and Crop to selection, and the region's keys and option.
    RegionCommands& Regions() const { return *regions_; }
    // View > Tile grid... and Show tile grid: the grid over the view, its cell in the read-out,
    // the Select tool's snap and double-click.
    TileGridCommands& TileGrids() const { return *tiles_; }

    // The shared file dialogs: what they remember between uses within the run.
    FileDialogState& OpenDialog1() { return openDialog_; }
    FileDialogState& SaveDialog1() { return saveDialog_; }

    // What is remembered between runs. A window starts with no store (nothing remembered, nothing
    // stored); UseSettings gives it one and applies what it holds: the last palette, the dialogs'
    // folders, the recent pictures and the window's size and place.
    EditorSettings& Settings() { return settings_; }
    void UseSettings(std::unique_ptr<QSettings> store);
    // File > Recent (object name of the menu: RecentMenu): the recent pictures, newest first;
    // rebuilt whenever it is shown, without the files that are gone.
    void ShowRecentPictures();
    // Opens a recent picture as a drop of that file; one that is gone leaves the list silently.
    void OpenRecentPicture(const QString& path);

    // Recovery copies of the unsaved changes, in folder (RecoveryFolder; an empty folder: none).
    // A window starts with none. The timing is the usual one unless a test gives its own.
    void UseRecovery(const QString& folder);
    void UseRecovery(const QString& folder, const RecoveryTiming& timing);
    // Offers the copies that editors which no longer run left behind (a command: errors shown).
    void OfferRecovery();
    // The recovery copies, or none.
    RecoveryCommands* Recovery() const { return recovery_.get(); }

    // The image view.
    ImageView* Image1() const { return image1_; }
    // The right-hand panel, 138 wide, with its children at fixed positions (no layout).
    QWidget* Panel1() const { return panel1_; }
    // The palette panel at the top of Panel1.
    PalettePanel* Panel2() const { return panel2_; }

    // The file names given when the editor was started, opened as a drop of them would be; run as
    // a command (errors shown) once the window has been shown. No names: nothing happens.
    void OpenStartFiles(const QStringList& paths);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Files dropped on the window go to the file commands.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Handlers, named after the component and the event.
    void FormCreate();
    void FormShow();
    void FormDestroy();

    // Runs one handler of this window through the command runner.
    void RunHandler(void (Tfrm_Main::*handler)());
    void CreateMenus();  // main_window_menus.cpp
    // Every menu item with its part of the derived state (main_window_menus.cpp).
    void ShowMenuState(const MenuState& state);
    void CreateControls();      // main_window.cpp
    void PlaceControls();       // the controls' anchoring to the window's edges
    void CreatePalettePanel();  // main_window_palette.cpp
    void ApplySettings();
    // The window's size and place and the dialogs' folders, kept when the window closes.
    void StoreSettings();
    // A picture was opened or saved under path: first in the recent list.
    void RememberPicture(const QString& path);
    void RememberSixBit(bool sixBit);

    ImageDocument& doc_;
    Prompts& prompts_;
    // The one runner of every slot of the window and its controllers.
    CommandRunner runner_;
    QMenu* recent_ = nullptr;  // File > Recent
    FileDialogState openDialog_;
    FileDialogState saveDialog_;
    EditorSettings settings_;
    ImageView* image1_ = nullptr;
    QWidget* panel1_ = nullptr;
    PalettePanel* panel2_ = nullptr;
    std::unique_ptr<ViewCommands> view_;
    std::unique_ptr<ToolCommands> tools_;
    std::unique_ptr<PaletteCommands> palettes_;
    std::unique_ptr<PaletteEditCommands> paletteEdits_;
    std::unique_ptr<PictureCommands> pictures_;
    std::unique_ptr<FileCommands> files_;
    std::unique_ptr<ClipboardCommands> clipboard_;
    std::unique_ptr<RegionCommands> regions_;
    // Before the read-out, which asks it for the grid: the read-out goes first.
    std::unique_ptr<TileGridCommands> tiles_;
    // The pointer read-out under the options box.
    std::unique_ptr<ReadoutLines> readout_;
    std::unique_ptr<RawImportCommands> rawImport_;
    std::unique_ptr<PaletteFormCommands> paletteForms_;
    bool shown_ = false;
    // Last: its keeper stops following the document before anything else of the window goes.
    std::unique_ptr<RecoveryCommands> recovery_;
};

}  // namespace quarn
