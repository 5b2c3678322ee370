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
    // The group is 132 wide at x 3: its bevel on columns 0 and 131 and the grid (PalImage at 2,
    // 128 wide) between them, with a column of background to the grid's right. Panel1 is wide
    // enough to hold it whole.
    panel2_ = new PalettePanel(doc_, panel1_);
    panel2_->setGeometry(3, 8, 132, 257);

    palettes_ = std::make_unique<PaletteCommands>(PaletteCommands::Wiring{
        doc_, prompts_, runner_, this, panel2_, openDialog_, saveDialog_,
        [this](const PaletteSource& palette) { settings_.SetLastPalette(palette); }});
    paletteEdits_ = std::make_unique<PaletteEditCommands>(
        PaletteEditCommands::Wiring{doc_, prompts_, runner_, this, panel2_, palettes_->PalMenu(),
                                    openDialog_, [this] { files_->PictureTakenIn(); }});
    paletteForms_ = std::make_unique<PaletteFormCommands>(
        doc_, runner_, palettes_->PalMenu(), [this](bool sixBit) { RememberSixBit(sixBit); });
}

// "6-bit palette" chosen while the remembered palette is the one in force: the next start reads it
// so too. Whether it is in force is told by the colours alone: the remembered file read with the
// state chosen gives the palette now shown (a picture's own palette, in force since, does not).
void Tfrm_Main::RememberSixBit(bool sixBit) {
    PaletteSource remembered = settings_.LastPalette();
    if (remembered.path.empty()) return;
    remembered.sixBit = sixBit ? SixBitChoice::Always : SixBitChoice::Never;
    try {
        if (ReadPaletteSource(remembered).colors != doc_.PaletteColors()) return;
    } catch (const EditorError&) {
        return;  // gone since: the next start forgets it
    }
    settings_.SetLastPalette(remembered);
}

}  // namespace quarn
