#pragma once

#include <QList>
#include <QStringList>
#include <functional>
#include <string>

#include "formats/palette_formats.h"
#include "formats/picture_codecs.h"

class QAction;
class QString;
class QUrl;
class QWidget;

namespace quarn {

class ImageDocument;
class CommandRunner;
class ImageView;
class Prompts;
class Tfrm_New;
struct FileDialogState;

// The file commands of the main window: New image, Load image, Save, Save image, Close image and
// Exit,
// the closing question, what follows a picture taken in from a file, and the files dropped on the
// window or named when the editor was started (file_drops.cpp).
class FileCommands {
public:
    // What the commands work on, all owned by the window and outliving this controller.
    struct Wiring {
        ImageDocument& doc;
        Prompts& prompts;
        CommandRunner& runner;
        QWidget* window;  // the dialogs' parent; Exit closes it
        ImageView* view;
        FileDialogState& openDialog;  // shared with the palette commands
        FileDialogState& saveDialog;
        std::function<void()> showCurrentColor;  // the palette panel's swatch
        // A picture was opened from or saved to this file (the recent pictures).
        std::function<void(const std::string&)> pictureFileUsed;
        // A palette file was loaded from this path (the palette remembered for the next run).
        std::function<void(const PaletteSource&)> paletteFileUsed;
    };

    // Creates the menu items, each running its command through the runner when triggered.
    explicit FileCommands(Wiring wiring);

    // The menu items, owned by the window.
    QAction* Newimage1() const { return newImage_; }
    QAction* Loadfile1() const { return loadImage_; }
    QAction* Save1() const { return save_; }
    QAction* Saveas1() const { return saveImage_; }
    QAction* Closeimage1() const { return closeImage_; }
    QAction* Exit1() const { return exit_; }

    void Newimage1Click();
    void Loadfile1Click();
    void Save1Click();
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

    // The drop handler: exactly one file, given to the reader its path names. A picture read this
    // way is taken in as Load image takes it; a palette file changes the palette alone.
    void FilesDropped(const QList<QUrl>& urls);
    // One file handed to the reader its path names, as a drop of that file.
    void OpenDroppedFile(const QString& path);
    // The file names given when the editor was started, opened as a drop of them would be; run as
    // a command (errors shown). No names: nothing happens.
    void OpenStartFiles(const QStringList& paths);

    // The New Image dialog, made when first wanted and kept for the run (it remembers its
    // choices between showings).
    Tfrm_New* frm_New();

private:
    // Writes the picture to path in format (a raw picture's questions first) and makes it the
    // saved state; throws, writing nothing, when the picture cannot be saved.
    void WritePicture(const std::string& path, PictureFormat format);

    Wiring wiring_;
    ImageDocument& doc_;
    Tfrm_New* newImageDialog_ = nullptr;
    QAction* newImage_ = nullptr;
    QAction* loadImage_ = nullptr;
    QAction* save_ = nullptr;
    QAction* saveImage_ = nullptr;
    QAction* closeImage_ = nullptr;
    QAction* exit_ = nullptr;
};

}  // namespace quarn
