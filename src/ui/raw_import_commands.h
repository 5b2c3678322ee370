#pragma once

#include "widgets/prompts.h"

class QAction;
class QWidget;

namespace quarn {

class CommandRunner;
class FileCommands;
class ImageDocument;
class RawLayoutDialog;

// File > Import raw picture...: a raw picture of any layout (a game's picture after a header, rows
// with padding, bytes after the last row). Asks the closing question when the picture has unsaved
// changes, then for any file, then for its layout (the "Raw layout" dialog, best guess first), and
// reads the file through that layout under the palette in force. The document remembers what the
// layout skipped, so Save image with the raw filter writes the file back as it was.
// Save image with the raw filter for a picture from a raw import whose size changed since: asks
// before the import's header (which may hold the old size) goes in front of the new size. True
// when the save may go on (nothing to ask, or Yes).
bool MaySaveInRawLayout(ImageDocument& doc, Prompts& prompts, QWidget* window);

class RawImportCommands {
public:
    // Creates the menu item (ImportRaw1), which runs its command through runner when triggered.
    RawImportCommands(ImageDocument& doc, Prompts& prompts, CommandRunner& runner, QWidget* window,
                      FileCommands& files);

    void ImportRawClick();
    QAction* ImportRaw1() const { return importRaw_; }

    // The Raw layout dialog, made when first wanted and kept for the run.
    RawLayoutDialog* LayoutDialog();

private:
    ImageDocument& doc_;
    Prompts& prompts_;
    QWidget* window_;
    FileCommands& files_;
    RawLayoutDialog* dialog_ = nullptr;
    QAction* importRaw_ = nullptr;
    // What the import's own file dialog remembers (its filter is for every file, so Load image's
    // filter index is left alone).
    FileDialogState openDialog_;
};

}  // namespace quarn
