#pragma once

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/image_document.h"
#include "scripted_prompts.h"
#include "support/indexed_picture.h"
#include "support/temp_dir.h"
#include "ui/file_commands.h"
#include "ui/image_view.h"
#include "ui/main_window.h"
#include "ui/palette_commands.h"
#include "ui/picture_commands.h"
#include "ui/tool_commands.h"
#include "ui/view_commands.h"
#include "window_items.h"

namespace quarn {

// The real main window on a document of its own, shown, answering every prompt from a script.
// Teardown checks that every scripted prompt was used.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // What an earlier test copied is not this one's: Paste into picture starts disabled.
        QGuiApplication::clipboard()->clear();
        window = std::make_unique<Tfrm_Main>(doc, prompts);
        window->show();
    }
    void TearDown() override {
        prompts.verifyAllUsed();
        window.reset();
    }

    // A raw picture file of byteCount seeded random bytes.
    std::string WriteRawFile(const std::string& name, std::size_t byteCount, unsigned seed = 7) {
        return dir.write(name, RandomBytes(byteCount, seed));
    }
    // File > Load image, confirming the open dialog with path and filter index.
    void LoadThroughMenu(const std::string& path, int filterIndex = 1) {
        prompts.expectOpen(path, filterIndex);
        ActionOf(*window, "Loadfile1")->trigger();
    }
    // File > Save image, confirming the save dialog with path and filter index.
    void SaveThroughMenu(const std::string& path, int filterIndex = 1) {
        prompts.expectSave(path, filterIndex);
        ActionOf(*window, "Saveas1")->trigger();
    }
    // Palette entry i is grey level i, so a shown colour tells its index.
    void InstallGreyPalette() {
        Palette grey;
        for (int i = 0; i < 256; ++i) grey[i] = PackColor(i, i, i);
        doc.InstallPalette(grey);
    }
    // A picture of any size put straight into the document and the menus, as an import leaves them.
    void PutPicture(int width, int height, const std::vector<std::uint8_t>& pixels) {
        doc.InstallPicture(IndexedPicture(width, height, pixels, doc.PaletteColors()));
        // As a load: the picture has no unsaved changes and a history of its own.
        doc.History().TakeBase(doc);
        doc.MarkSaved();
        window->ShowDocumentState();
    }

    // What the window's view shows of the document: the screen picture, the zoom, the offsets.
    ScreenView& Screen() { return window->Image1()->screen(); }

    ImageDocument doc;
    ScriptedPrompts prompts;
    TempDir dir;
    std::unique_ptr<Tfrm_Main> window;
};

// The five raw picture sizes.
struct RawSize {
    std::size_t fileBytes;
    int width;
    int height;
};
inline const std::vector<RawSize> kRawSizes{{19200, 160, 120},
                                            {64000, 320, 200},
                                            {65536, 256, 256},
                                            {131884, 512, 256},
                                            {307200, 640, 480}};

}  // namespace quarn
