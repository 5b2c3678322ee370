// The palette panel in the window's right-hand panel, with its palette commands.

#include "document/image_document.h"
#include "ui/file_commands.h"
#include "ui/main_window.h"
#include "ui/palette_commands.h"
#include "ui/palette_edit_commands.h"
#include "ui/palette_form_commands.h"
#include "ui/palette_panel.h"

namespace quarn {

void Tfrm_Main::CreatePalettePanel() {
    // Panel1 is 131 wide: the group stands one pixel in and is 130 wide, so that the whole grid
    // (PalImage at 2, 128 wide) and the bevel's right edge stay inside the panel.
    Panel2 = new PalettePanel(doc_, Panel1);
    Panel2->setGeometry(1, 8, 130, 257);

    palettes_ = std::make_unique<PaletteCommands>(
        PaletteCommands::Wiring{doc_, prompts_, runner_, this, Panel2, OpenDialog1, SaveDialog1,
                                [this](const QString& path) { Settings.SetLastPalette(path); }});
    paletteEdits_ = std::make_unique<PaletteEditCommands>(
        PaletteEditCommands::Wiring{doc_, prompts_, runner_, this, Panel2, palettes_->PalMenu(),
                                    OpenDialog1, [this] { files_->PictureTakenIn(); }});
    paletteForms_ = std::make_unique<PaletteFormCommands>(doc_, runner_, palettes_->PalMenu());
    doc_.Screen.PalettePanelRepaint = [this] { Panel2->PalImagePaint(); };
}

void Tfrm_Main::FormPaint() {
    Panel2->ShowCurrentColor(doc_.Tools.CurrentColorIndex);
}

}  // namespace quarn
