#pragma once

#include <functional>

#include "document/menu_state.h"

class QAction;
class QWidget;

namespace quarn {

class ImageDocument;
class Prompts;
class TAboutBox;
class Tfrm_Res;
class DepthDialog;
class THistogram;

// The commands of the Picture menu (Resize, Resize 2, Change depth, Histogram) and Help > About,
// with the windows they show. The windows are children of parent (the main window), each made
// hidden when it is first wanted (not at start, where nobody waits for it) and kept for the
// whole run, so a dialog remembers its choices between showings.
class PictureCommands {
public:
    // The menu items this controller runs.
    struct Actions {
        QAction* resize = nullptr;
        QAction* resize2 = nullptr;
        QAction* histogram = nullptr;
        QAction* changeDepth = nullptr;
        QAction* about = nullptr;
    };

    // applyMenuRule is the window's one enabling function.
    PictureCommands(ImageDocument& doc, Prompts& prompts, QWidget* parent,
                    std::function<void(MenuEvent)> applyMenuRule);

    // Runs each action's command, as a command, when it is triggered.
    void ConnectActions(const Actions& actions);

    void Resize1Click();
    void Resize2Click();
    void ChangeDepthClick();
    void Histogram1Click();
    void about1Click();

    TAboutBox* AboutBox();
    Tfrm_Res* frm_Res();
    DepthDialog* ChangeDepthDialog();
    THistogram* Histogram();

private:
    using ResizeOperation = bool (*)(ImageDocument&, int, int);
    void RunResize(ResizeOperation resize);
    void ShowChangedPicture();
    void Connect(QAction* action, void (PictureCommands::*handler)());

    ImageDocument& doc_;
    Prompts& prompts_;
    QWidget* parent_;
    std::function<void(MenuEvent)> applyMenuRule_;
    TAboutBox* aboutBox_ = nullptr;
    Tfrm_Res* resizeDialog_ = nullptr;
    DepthDialog* depthDialog_ = nullptr;
    THistogram* histogram_ = nullptr;
};

}  // namespace quarn
