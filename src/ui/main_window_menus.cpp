// The menu bar of the main window and the enabling rule of its items.

#include <QMenuBar>

#include "ui/main_window.h"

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

    File1 = AddMenu(bar, "File1", QStringLiteral("&File"));
    Newimage1 = AddItem(File1, "Newimage1", QStringLiteral("New image"), ctrl(Qt::Key_N));
    Loadfile1 = AddItem(File1, "Loadfile1", QStringLiteral("Load image"), ctrl(Qt::Key_L));
    Saveas1 = AddItem(File1, "Saveas1", QStringLiteral("Save image"), ctrl(Qt::Key_S));
    Closeimage1 = AddItem(File1, "Closeimage1", QStringLiteral("Close image"));
    N1 = AddSeparator(File1, "N1");
    Loadpalette1 =
        AddItem(File1, "Loadpalette1", QStringLiteral("Load palette"), ctrlAlt(Qt::Key_L));
    Savepalette1 =
        AddItem(File1, "Savepalette1", QStringLiteral("Save palette"), ctrlAlt(Qt::Key_S));
    N2 = AddSeparator(File1, "N2");
    Exit1 = AddItem(File1, "Exit1", QStringLiteral("&Exit"), ctrl(Qt::Key_Q));

    Edit1 = AddMenu(bar, "Edit1", QStringLiteral("Edit"));
    Undo1 = AddItem(Edit1, "Undo1", QStringLiteral("Undo"), ctrl(Qt::Key_Z));
    Redo1 = AddItem(Edit1, "Redo1", QStringLiteral("Redo"), ctrl(Qt::Key_R));
    CopyImage1 = AddItem(Edit1, "CopyImage1", QStringLiteral("Copy Image"), ctrl(Qt::Key_C));
    PasteImage1 = AddItem(Edit1, "PasteImage1", QStringLiteral("Paste Image"), ctrl(Qt::Key_V));

    Picture1 = AddMenu(bar, "Picture1", QStringLiteral("Picture"));
    Resize1 = AddItem(Picture1, "Resize1", QStringLiteral("Resize"));
    Resize2 = AddItem(Picture1, "Resize2", QStringLiteral("Resize 2"));
    Histogram1 = AddItem(Picture1, "Histogram1", QStringLiteral("Histogram"));
    ChangeDepth = AddItem(Picture1, "ChangeDepth", QStringLiteral("Change depth"));

    Help1 = AddMenu(bar, "Help1", QStringLiteral("Help"));
    about1 = AddItem(Help1, "about1", QStringLiteral("About..."));

    // The commands of the other items come with their own windows and tools.
    ConnectCommand(Newimage1, &Tfrm_Main::Newimage1Click);
    ConnectCommand(Loadfile1, &Tfrm_Main::Loadfile1Click);
    ConnectCommand(Saveas1, &Tfrm_Main::Saveas1Click);
    ConnectCommand(Closeimage1, &Tfrm_Main::Closeimage1Click);
    ConnectCommand(Exit1, &Tfrm_Main::Exit1Click);
    ConnectCommand(Loadpalette1, &Tfrm_Main::Loadpalette1Click);
    ConnectCommand(Savepalette1, &Tfrm_Main::Savepalette1Click);
    ConnectCommand(CopyImage1, &Tfrm_Main::CopyImage1Click);
    ConnectCommand(PasteImage1, &Tfrm_Main::PasteImage1Click);

    ApplyMenuRule(MenuEvent::Start);
}

void Tfrm_Main::ConnectCommand(QAction* action, void (Tfrm_Main::*handler)()) {
    connect(action, &QAction::triggered, this, [this, handler] { RunHandler(handler); });
}

void Tfrm_Main::ApplyMenuRule(MenuEvent event) {
    // One row of the rule: items switched on, items switched off; the rest stays as it is.
    const auto set = [](std::initializer_list<QAction*> items, bool enabled) {
        for (QAction* item : items) item->setEnabled(enabled);
    };
    switch (event) {
        case MenuEvent::Start:
            set({Newimage1, Loadfile1, Loadpalette1, Exit1, about1}, true);
            set({Saveas1, Closeimage1, Savepalette1, Exportpalette1, Undo1, Redo1, CopyImage1,
                 PasteImage1, Resize1, Resize2, Histogram1, ChangeDepth},
                false);
            break;
        case MenuEvent::PictureLoaded:
            set({Saveas1, Closeimage1, CopyImage1, PasteImage1, Resize1, Resize2, Histogram1,
                 ChangeDepth},
                true);
            set({Undo1, Redo1}, false);
            break;
        case MenuEvent::PictureCreated:
            set({Saveas1, Closeimage1, Resize1, Resize2, Histogram1, ChangeDepth, Savepalette1},
                true);
            set({Undo1, Redo1}, false);
            break;
        case MenuEvent::PictureClosed:
            set({Saveas1, Closeimage1, CopyImage1, PasteImage1, Resize1, Resize2, Histogram1,
                 ChangeDepth, Undo1, Redo1},
                false);
            break;
        case MenuEvent::ToolStroke:
            set({Saveas1, Undo1}, true);
            break;
        case MenuEvent::PaletteChanged:
            set({Savepalette1, Exportpalette1}, true);
            break;
    }
}

}  // namespace quarn
