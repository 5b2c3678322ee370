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
    Panel2 = new PalettePanel(doc, Panel1);
    Panel2->setGeometry(1, 8, 130, 257);

    palettes_ = std::make_unique<PaletteCommands>(PaletteCommands::Wiring{
        doc, prompts, this, Panel2, OpenDialog1, SaveDialog1,
        [this](MenuEvent event) { ApplyMenuRule(event); },
        [this](const PaletteSource& palette) { Settings.SetLastPalette(palette); }});
    paletteEdits_ = std::make_unique<PaletteEditCommands>(PaletteEditCommands::Wiring{
        doc, prompts, this, Panel2, palettes_->PalMenu(), OpenDialog1,
        [this](MenuEvent event) { ApplyMenuRule(event); }, [this] { files_->PictureTakenIn(); }});
    paletteForms_ = std::make_unique<PaletteFormCommands>(
        doc, prompts, this, palettes_->PalMenu(), [this](bool sixBit) { RememberSixBit(sixBit); },
        [this] { ApplyMenuRule(MenuEvent::ToolStroke); });
}

// "6-bit palette" chosen while the remembered palette is the one in force: the next start reads it
// so too. Whether it is in force is told by the colours alone: the remembered file read with the
// state chosen gives the palette now shown (a picture's own palette, in force since, does not).
void Tfrm_Main::RememberSixBit(bool sixBit) {
    PaletteSource remembered = Settings.LastPalette();
    if (remembered.path.isEmpty()) return;
    remembered.sixBit = sixBit ? SixBitChoice::Always : SixBitChoice::Never;
    try {
        if (ReadPaletteSource(remembered).colors != doc.PaletteColors()) return;
    } catch (const EditorError&) {
        return;  // gone since: the next start forgets it
    }
    Settings.SetLastPalette(remembered);
}

}  // namespace quarn
