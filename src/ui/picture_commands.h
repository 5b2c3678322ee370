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
class TForm1;
class THistogram;

// The commands of the Picture menu (Resize, Resize 2, Change depth, Histogram) and Help > About,
// with the windows they show. The windows are children of parent (the main window), created
// hidden and kept for the whole run.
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

    // Creates the About box; applyMenuRule is the window's one enabling function.
    PictureCommands(ImageDocument& doc, Prompts& prompts, QWidget* parent,
                    std::function<void(MenuEvent)> applyMenuRule);

    // Creates the other windows (after the About box, in the order Resize picture, New Depth,
    // Histogram) and runs each action's command, as a command, when it is triggered.
    void CreateWindows(const Actions& actions);

    void Resize1Click();
    void Resize2Click();
    void ChangeDepthClick();
    void Histogram1Click();
    void about1Click();

    TAboutBox* AboutBox() const { return aboutBox_; }
    Tfrm_Res* frm_Res() const { return resizeDialog_; }
    TForm1* Form1() const { return depthDialog_; }
    THistogram* Histogram() const { return histogram_; }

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
    TForm1* depthDialog_ = nullptr;
    THistogram* histogram_ = nullptr;
};

}  // namespace quarn
