#pragma once

#include <functional>

class QAction;
class QWidget;

namespace quarn {

class CommandRunner;
class ImageDocument;
class Prompts;

// Copy Image and Paste Image.
class ClipboardCommands {
public:
    // What the commands work on, all owned by the window and outliving this controller.
    struct Wiring {
        ImageDocument& doc;
        Prompts& prompts;
        CommandRunner& runner;
        QWidget* window;  // the window the messages belong to, and the items' owner
        // The closing question before the picture is replaced; false: leave everything as it is.
        std::function<bool()> mayReplacePicture;
    };
    // Creates the two menu items, each running its command through the runner when triggered.
    explicit ClipboardCommands(Wiring wiring);

    void CopyImage1Click();
    void PasteImage1Click();

    QAction* CopyImage1() const { return copy_; }
    QAction* PasteImage1() const { return paste_; }

private:
    ImageDocument& doc_;
    Prompts& prompts_;
    QWidget* parent_;
    std::function<bool()> mayReplacePicture_;
    QAction* copy_ = nullptr;
    QAction* paste_ = nullptr;
};

}  // namespace quarn
