#pragma once

#include <QList>
#include <QStringList>
#include <functional>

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
    // pictureTakenIn is what follows a picture read by Load image, which a dropped picture gets
    // too; pasted follows a Paste Image, which is an undo step ("Undo" is enabled); parent is the
    // window the messages belong to.
    ClipboardCommands(ImageDocument& doc, Prompts& prompts, QWidget* parent,
                      std::function<void()> pictureTakenIn, std::function<void()> pasted = {});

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
    std::function<void()> pasted_;
};

}  // namespace quarn
