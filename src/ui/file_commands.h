#pragma once

#include <functional>

#include "document/menu_state.h"

class QAction;
class QString;
class QWidget;

namespace quarn {

class ImageDocument;
class ImageView;
class Prompts;
class Tfrm_New;
struct FileDialogState;

// The file commands of the main window: New image, Load image, Save image, Close image and Exit,
// the closing question, and what follows a picture taken in from a file.
class FileCommands {
public:
    // The menu items this controller runs.
    struct Actions {
        QAction* newImage = nullptr;
        QAction* loadImage = nullptr;
        QAction* saveImage = nullptr;
        QAction* closeImage = nullptr;
        QAction* exit = nullptr;
    };
    // What the commands work on, all owned by the window and outliving this controller.
    struct Wiring {
        ImageDocument& doc;
        Prompts& prompts;
        QWidget* window;  // the dialogs' parent; Exit closes it
        ImageView* view;
        FileDialogState& openDialog;  // shared with the palette commands
        FileDialogState& saveDialog;
        std::function<void(MenuEvent)> applyMenuRule;
        std::function<void()> showCurrentColor;  // the palette panel's swatch
        // A picture was opened from or saved to this file (the recent pictures).
        std::function<void(const QString&)> pictureFileUsed;
    };

    // Creates the New Image dialog, hidden, as a child of the window.
    explicit FileCommands(Wiring wiring);

    // Runs each item's command, as a command, when it is triggered.
    void ConnectActions(const Actions& actions);

    void Newimage1Click();
    void Loadfile1Click();
    void Saveas1Click();
    void Closeimage1Click();
    void Exit1Click();
    // The closing question; true when the window may close.
    bool FormClose();
    // The closing question before anything replaces or closes the picture (Load image, New image,
    // Close image, a drop, a file named at start, Paste Image): asked only while the picture has
    // unsaved changes. Yes saves first and gives true only once the save succeeded; No gives true
    // (the changes are given up); Cancel gives false and nothing changes.
    bool MayReplacePicture();
    // What follows a picture read by Load image or by a drop: the view, the menus, the canvas
    // colours, the undo history and the saved flag.
    void PictureTakenIn();

    // The New Image dialog, made when first wanted and kept for the run (it remembers its
    // choices between showings).
    Tfrm_New* frm_New();

private:
    Wiring wiring_;
    ImageDocument& doc_;
    Tfrm_New* newImageDialog_ = nullptr;
};

}  // namespace quarn
