#pragma once

#include <QList>
#include <QStringList>
#include <functional>

#include "document/menu_state.h"
#include "formats/palette_formats.h"

class QAction;
class QUrl;
class QWidget;

namespace quarn {

class ImageDocument;
class Prompts;

// Copy Image and Paste Image, files dropped on the main window and the files named when the
// editor was started.
class ClipboardCommands {
public:
    // What the commands work on, all owned by the window and outliving this controller.
    struct Wiring {
        ImageDocument& doc;
        Prompts& prompts;
        QWidget* parent;  // the window the messages belong to
        // What follows a picture read by Load image, which a dropped picture gets too.
        std::function<void()> pictureTakenIn;
        // The closing question before the picture is replaced; false: leave everything as it is.
        std::function<bool()> mayReplacePicture;
        std::function<void(MenuEvent)> applyMenuRule;
        // A palette file was loaded from this path (the palette remembered for the next run).
        std::function<void(const PaletteSource&)> paletteFileUsed;
    };
    explicit ClipboardCommands(Wiring wiring);

    // Runs Copy Image and Paste Image, as commands, when their items are triggered.
    void ConnectActions(QAction* copyImage, QAction* pasteImage);

    void CopyImage1Click();
    void PasteImage1Click();
    // The drop handler: exactly one file, given to the reader its path names.
    void FilesDropped(const QList<QUrl>& urls);
    // One file handed to the reader its path names, as a drop of that file.
    void OpenDroppedFile(const QString& path);
    // The file names given when the editor was started, opened as a drop of them would be; run as
    // a command (errors shown). No names: nothing happens.
    void OpenStartFiles(const QStringList& paths);

private:
    ImageDocument& doc_;
    Prompts& prompts_;
    QWidget* parent_;
    std::function<void()> pictureTakenIn_;
    std::function<bool()> mayReplacePicture_;
    std::function<void(MenuEvent)> applyMenuRule_;
    std::function<void(const PaletteSource&)> paletteFileUsed_;
};

}  // namespace quarn
