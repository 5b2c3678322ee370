#pragma once

class QAction;
class QString;
class QWidget;

namespace quarn {

class CommandRunner;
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
    // Creates the menu items (Resize1, Resize2, Histogram1, ChangeDepth, about1), each running its
    // command through runner when triggered.
    PictureCommands(ImageDocument& doc, Prompts& prompts, CommandRunner& runner, QWidget* parent);

    QAction* Resize1() const { return resize1_; }
    QAction* Resize2() const { return resize2_; }
    QAction* Histogram1() const { return histogram1_; }
    QAction* ChangeDepth() const { return changeDepth_; }
    QAction* about1() const { return about1_; }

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
    QAction* Item(const char* name, const QString& caption, void (PictureCommands::*handler)());

    ImageDocument& doc_;
    Prompts& prompts_;
    QWidget* parent_;
    CommandRunner& runner_;
    QAction* resize1_ = nullptr;
    QAction* resize2_ = nullptr;
    QAction* histogram1_ = nullptr;
    QAction* changeDepth_ = nullptr;
    QAction* about1_ = nullptr;
    TAboutBox* aboutBox_ = nullptr;
    Tfrm_Res* resizeDialog_ = nullptr;
    DepthDialog* depthDialog_ = nullptr;
    THistogram* histogram_ = nullptr;
};

}  // namespace quarn
