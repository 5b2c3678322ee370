// The menu bar of the main window, and the enabled state of its items derived from the document.

#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <utility>

#include "document/image_document.h"
#include "document/menu_state.h"
#include "ui/clipboard_commands.h"
#include "ui/file_commands.h"
#include "ui/main_window.h"
#include "ui/palette_commands.h"
#include "ui/palette_edit_commands.h"
#include "ui/picture_commands.h"
#include "ui/raw_import_commands.h"
#include "ui/region_commands.h"
#include "ui/tile_grid_commands.h"
#include "ui/tool_commands.h"
#include "widgets/std_text.h"

namespace quarn {

namespace {

// The menu owns the separator. It has no caption to tell it by, so the object name is what
// identifies it.
QAction* AddSeparator(QMenu* menu, const char* name) {
    QAction* separator = menu->addSeparator();
    separator->setObjectName(QString::fromLatin1(name));
    return separator;
}

// The bar creates and owns the menu. The caption carries the access key after its "&"; the object
// name is kept apart from it.
QMenu* AddMenu(QMenuBar* bar, const char* name, const QString& caption) {
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

}  // namespace

// Every menu and item has an access key, unique within its menu. "R" of the File menu is kept
// for the list of recent pictures.
void Tfrm_Main::CreateMenus() {
    // The controllers behind the items must exist by now, since their actions are read here:
    // palettes_ and paletteEdits_ come from CreatePalettePanel(), which has to run first.
    // addActions() only lists an action in a menu and leaves its ownership where it was.
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    QMenu* file = AddMenu(bar, "File1", QStringLiteral("&File"));
    file->addActions({files_->Newimage1(), files_->Loadfile1(), rawImport_->ImportRaw1(),
                      files_->Save1(), files_->Saveas1(), files_->Closeimage1()});
    // Kept in a member because ShowRecentPictures() refills it and ShowMenuState() enables its
    // entry. Both dereference it, so neither may run before this line.
    recent_ = file->addMenu(QStringLiteral("&Recent"));
    recent_->setObjectName(QStringLiteral("RecentMenu"));
    recent_->menuAction()->setObjectName(QStringLiteral("Recent1"));
    // The submenu is filled as it is about to open, so a change of the list needs no update of the
    // menu.
    connect(recent_, &QMenu::aboutToShow, this,
            [this] { runner_.Run([this] { ShowRecentPictures(); }); });
    AddSeparator(file, "N1");
    file->addActions({palettes_->Loadpalette1(), palettes_->Savepalette1(),
                      paletteEdits_->ImportIntoPalette1()});
    AddSeparator(file, "N2");
    file->addAction(files_->Exit1());

    QMenu* edit = AddMenu(bar, "Edit1", QStringLiteral("&Edit"));
    edit->addActions({tools_->Undo1(), tools_->Redo1(), regions_->Cut1(), clipboard_->CopyImage1(),
                      clipboard_->PasteImage1(), regions_->PasteIntoPicture1(),
                      paletteEdits_->PasteIntoPalette1()});
    AddSeparator(edit, "N3");
    edit->addActions({regions_->SelectAll1(), regions_->SelectNone1()});

    // Where desktop editors have it: after Edit.
    QMenu* view = AddMenu(bar, "View1", QStringLiteral("&View"));
    view->addActions({tiles_->TileGrid1(), tiles_->ShowTileGrid1()});

    QMenu* picture = AddMenu(bar, "Picture1", QStringLiteral("&Picture"));
    picture->addActions({pictures_->Resize1(), pictures_->Resize2(), pictures_->Histogram1(),
                         pictures_->ChangeDepth()});
    AddSeparator(picture, "N4");
    picture->addActions({regions_->FlipHorizontal1(), regions_->FlipVertical1(),
                         regions_->RotateRight1(), regions_->RotateLeft1(), regions_->Rotate1801(),
                         regions_->CropToSelection1()});

    QMenu* help = AddMenu(bar, "Help1", QStringLiteral("&Help"));
    help->addAction(pictures_->about1());
}

// Works out the item states, title and modified mark anew from the document, the settings and the
// clipboard, so it can be called after any change.
void Tfrm_Main::ShowDocumentState() {
    ShowMenuState(MenuStateOf(doc_, !settings_.RecentPictures().isEmpty(),
                              regions_->ClipboardHoldsPicture()));

    const QString editor = QString::fromLatin1(kEditorTitle);
    QString title = editor;
    bool modified = false;
    // Without a picture the title is the editor's name alone and the modified flag is off.
    if (!doc_.WorkBitmap().isEmpty()) {
        // The folder is left out: "/pics/a.kiv" gives "a.kiv".
        QString name = doc_.CurrentFile.empty() ? QStringLiteral("Untitled")
                                                : QFileInfo(ToQString(doc_.CurrentFile)).fileName();
        // Qt reads "[*]" as the place of the modified mark; a file named so is shown as it is.
        name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
        // Both values go into one arg() call, so a "%2" inside a file name stays as text. With
        // chained calls the editor's name would land there.
        title = QStringLiteral("%1[*] \u2014 %2").arg(name, editor);
        // The mark follows the same test as the closing question, so the two agree on what counts
        // as unsaved.
        modified = ClosingQuestionNeeded(doc_);
    }
    // Unchanged, nothing is touched: this runs after every pointer move.
    if (windowTitle() != title) setWindowTitle(title);
    // The title is set before the flag: Qt warns when a window is marked modified while its title
    // has no "[*]", and the title used without a picture has none.
    if (isWindowModified() != modified) setWindowModified(modified);
}

void Tfrm_Main::ShowMenuState(const MenuState& state) {
    // ImportRaw1 shares the flag of Loadfile1. Exportpalette1 stands in the palette panel's pop-up
    // menu, not in the bar, but takes its state here too.
    const std::pair<QAction*, bool> items[] = {
        {files_->Newimage1(), state.NewImage},
        {files_->Loadfile1(), state.LoadImage},
        {rawImport_->ImportRaw1(), state.LoadImage},
        {files_->Save1(), state.Save},
        {files_->Saveas1(), state.SaveImage},
        {files_->Closeimage1(), state.CloseImage},
        {recent_->menuAction(), state.Recent},
        {palettes_->Loadpalette1(), state.LoadPalette},
        {palettes_->Savepalette1(), state.SavePalette},
        {files_->Exit1(), state.Exit},
        {palettes_->Exportpalette1(), state.ExportPalette},
        {tools_->Undo1(), state.Undo},
        {tools_->Redo1(), state.Redo},
        {clipboard_->CopyImage1(), state.Copy},
        {clipboard_->PasteImage1(), state.Paste},
        {pictures_->Resize1(), state.Resize},
        {pictures_->Resize2(), state.Resize2},
        {pictures_->Histogram1(), state.Histogram},
        {pictures_->ChangeDepth(), state.ChangeDepth},
        {pictures_->about1(), state.About},
        {tiles_->TileGrid1(), state.TileGrid},
        {tiles_->ShowTileGrid1(), state.ShowTileGrid},
    };
    // A disabled action ignores its shortcut as well, so this governs the keys along with the
    // menus.
    for (const auto& [action, enabled] : items) action->setEnabled(enabled);
    // None of the region items is in the table above; their controller gets the same state to
    // apply.
    regions_->ShowState(state);
}

void Tfrm_Main::ShowRecentPictures() {
    // The items were created by the menu, so clear() deletes them and their connections go too.
    // Without it each opening would append the list again.
    recent_->clear();
    const QStringList paths = settings_.PruneMissingPictures();
    for (qsizetype i = 0; i < paths.size(); ++i) {
        // The click handler captures this copy, because paths is gone by the time an item is
        // chosen. The path is also the last arg() filled in below, so a "%1" within it stays as
        // text.
        const QString path = paths[i];
        // "&1 /folder/name.kiv": the number is the item's access key.
        QAction* item = recent_->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(path)));
        // Names count from 1 like the captions: i = 0 gives RecentPicture1.
        item->setObjectName(QStringLiteral("RecentPicture%1").arg(i + 1));
        connect(item, &QAction::triggered, this,
                [this, path] { runner_.Run([this, &path] { OpenRecentPicture(path); }); });
    }
}

void Tfrm_Main::OpenRecentPicture(const QString& path) {
    // isFile() is false for a folder too, so a path that now names one is also dropped.
    if (!QFileInfo(path).isFile()) {
        // Gone since the menu was shown: it leaves the list without a word.
        settings_.RemoveRecentPicture(path);
        // The menu needs no change here, since its next opening rebuilds it.
        return;
    }
    files_->OpenDroppedFile(path);
}

}  // namespace quarn
