// The menu bar of the main window and the enabling rule of its items.

#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <utility>

#include "document/image_document.h"
#include "document/menu_state.h"
#include "ui/main_window.h"
#include "ui/palette_commands.h"
#include "ui/palette_edit_commands.h"

namespace quarn {

namespace {

QAction* AddItem(QMenu* menu, const char* name, const QString& caption,
                 const QKeySequence& shortcut = {}) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    return action;
}

QAction* AddSeparator(QMenu* menu, const char* name) {
    QAction* separator = menu->addSeparator();
    separator->setObjectName(QString::fromLatin1(name));
    return separator;
}

QMenu* AddMenu(QMenuBar* bar, const char* name, const QString& caption) {
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

}  // namespace

void Tfrm_Main::CreateMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    const auto ctrl = [](Qt::Key key) { return QKeySequence(Qt::CTRL | key); };
    const auto ctrlAlt = [](Qt::Key key) { return QKeySequence(Qt::CTRL | Qt::ALT | key); };

    // Every menu and item has an access key, unique within its menu. "R" of the File menu is kept
    // for a list of recent pictures.
    File1 = AddMenu(bar, "File1", QStringLiteral("&File"));
    Newimage1 = AddItem(File1, "Newimage1", QStringLiteral("&New image"), ctrl(Qt::Key_N));
    Loadfile1 = AddItem(File1, "Loadfile1", QStringLiteral("&Load image"), ctrl(Qt::Key_L));
    ImportRaw1 = AddItem(File1, "ImportRaw1", QStringLiteral("Import ra&w picture\u2026"),
                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    Saveas1 = AddItem(File1, "Saveas1", QStringLiteral("&Save image"), ctrl(Qt::Key_S));
    Closeimage1 = AddItem(File1, "Closeimage1", QStringLiteral("&Close image"));
    Recent1 = File1->addMenu(QStringLiteral("&Recent"));
    Recent1->setObjectName(QStringLiteral("RecentMenu"));
    Recent1->menuAction()->setObjectName(QStringLiteral("Recent1"));
    Recent1->menuAction()->setEnabled(false);  // nothing remembered yet
    connect(Recent1, &QMenu::aboutToShow, this, [this] { ShowRecentPictures(); });
    N1 = AddSeparator(File1, "N1");
    Loadpalette1 =
        AddItem(File1, "Loadpalette1", QStringLiteral("Load &palette"), ctrlAlt(Qt::Key_L));
    Savepalette1 =
        AddItem(File1, "Savepalette1", QStringLiteral("Sa&ve palette"), ctrlAlt(Qt::Key_S));
    ImportIntoPalette1 =
        AddItem(File1, "ImportIntoPalette1", QStringLiteral("&Import into palette\u2026"));
    N2 = AddSeparator(File1, "N2");
    Exit1 = AddItem(File1, "Exit1", QStringLiteral("&Exit"), ctrl(Qt::Key_Q));

    Edit1 = AddMenu(bar, "Edit1", QStringLiteral("&Edit"));
    Undo1 = AddItem(Edit1, "Undo1", QStringLiteral("&Undo"), ctrl(Qt::Key_Z));
    Redo1 = AddItem(Edit1, "Redo1", QStringLiteral("&Redo"), ctrl(Qt::Key_R));
    CopyImage1 = AddItem(Edit1, "CopyImage1", QStringLiteral("&Copy Image"), ctrl(Qt::Key_C));
    PasteImage1 = AddItem(Edit1, "PasteImage1", QStringLiteral("&Paste Image"), ctrl(Qt::Key_V));
    PasteIntoPalette1 = AddItem(Edit1, "PasteIntoPalette1", QStringLiteral("Paste &into palette"));

    Picture1 = AddMenu(bar, "Picture1", QStringLiteral("&Picture"));
    Resize1 = AddItem(Picture1, "Resize1", QStringLiteral("&Resize"));
    Resize2 = AddItem(Picture1, "Resize2", QStringLiteral("Resize &2"));
    Histogram1 = AddItem(Picture1, "Histogram1", QStringLiteral("&Histogram"));
    ChangeDepth = AddItem(Picture1, "ChangeDepth", QStringLiteral("Change &depth"));

    Help1 = AddMenu(bar, "Help1", QStringLiteral("&Help"));
    about1 = AddItem(Help1, "about1", QStringLiteral("&About..."));

    // The commands of the other items come with their own windows and tools.
    palettes_->ConnectActions(Loadpalette1, Savepalette1);
    paletteEdits_->ConnectActions(PasteIntoPalette1, ImportIntoPalette1);

    ApplyMenuRule(MenuEvent::Start);
}

void Tfrm_Main::SetMenuState(const MenuState& state) {
    Menus = state;
    const std::pair<QAction*, bool> items[] = {
        {Newimage1, Menus.NewImage},
        {Loadfile1, Menus.LoadImage},
        {ImportRaw1, Menus.LoadImage},
        {Saveas1, Menus.SaveImage},
        {Closeimage1, Menus.CloseImage},
        {Loadpalette1, Menus.LoadPalette},
        {Savepalette1, Menus.SavePalette},
        {Exit1, Menus.Exit},
        {palettes_->Exportpalette1(), Menus.ExportPalette},
        {Undo1, Menus.Undo},
        {Redo1, Menus.Redo},
        {CopyImage1, Menus.Copy},
        {PasteImage1, Menus.Paste},
        {Resize1, Menus.Resize},
        {Resize2, Menus.Resize2},
        {Histogram1, Menus.Histogram},
        {ChangeDepth, Menus.ChangeDepth},
        {about1, Menus.About},
    };
    for (const auto& [action, enabled] : items) action->setEnabled(enabled);
    ShowTitle();
}

// Every command that changes the picture, its file or whether it is saved applies a row of the
// enabling rule, so the title follows the document from here alone.
void Tfrm_Main::ShowTitle() {
    const QString editor = QString::fromLatin1(kEditorTitle);
    if (doc.WorkBitmap().isEmpty()) {
        setWindowTitle(editor);
        setWindowModified(false);
        return;
    }
    QString name = doc.CurrentFile.isEmpty() ? QStringLiteral("Untitled")
                                             : QFileInfo(doc.CurrentFile).fileName();
    // Qt reads "[*]" as the place of the modified mark; a file named so is shown as it is.
    name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(QStringLiteral("%1[*] \u2014 %2").arg(name, editor));
    setWindowModified(ClosingQuestionNeeded(doc));
}

void Tfrm_Main::ApplyMenuRule(MenuEvent event) {
    SetMenuState(NextMenuState(Menus, event));
}

void Tfrm_Main::ShowRecentPictures() {
    Recent1->clear();
    const QStringList paths = Settings.PruneMissingPictures();
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString path = paths[i];
        // "&1 /folder/name.kiv": the number is the item's access key.
        QAction* item = Recent1->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(path)));
        item->setObjectName(QStringLiteral("RecentPicture%1").arg(i + 1));
        connect(item, &QAction::triggered, this, [this, path] { OpenRecentPicture(path); });
    }
    Recent1->menuAction()->setEnabled(!paths.isEmpty());
}

}  // namespace quarn
