#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/bitmap.h"
#include "core/palette_entry.h"
#include "document/view_port.h"
#include "raster/canvas.h"

namespace quarn {

// The selection rectangle in picture pixels, corners as pressed and released (not put in order).
struct SelectionRect {
    int X1 = 0;
    int X2 = 0;
    int Y1 = 0;
    int Y2 = 0;
};

// The one editing state of the editor: the picture as bare palette indices (Pixels) and as the
// bitmap that is drawn on and shown (WorkBitmap), the palette three times over, the view, and the
// tools. Nothing here knows a widget: the screen is reached through ViewPort and the palette panel
// through a callback the application registers.
//
// Coordinates: picture pixels unless a field says view pixels. With Z = ZoomFactor, picture pixel
// (px, py) is shown as the Z x Z block at (px * Z - ViewOffsetX, py * Z - ViewOffsetY).
class ImageDocument {
public:
    ImageDocument();
    ImageDocument(const ImageDocument&) = delete;
    ImageDocument& operator=(const ImageDocument&) = delete;

    std::vector<std::uint8_t> Pixels;
    int ImageWidth = 0;
    int ImageHeight = 0;
    Bitmap WorkBitmap;
    Bitmap PaletteBitmap;
    Bitmap ViewBitmap;
    Canvas WorkCanvas{WorkBitmap};
    Canvas ViewCanvas{ViewBitmap};

    std::array<PaletteEntry, 256> PaletteEntries{};
    Palette PaletteColors{};

    int CurrentColorIndex = 0;
    PackedColor CurrentColor = kBlack;
    QString ProgramDir;
    QString CurrentFile;

    int ZoomFactor = 0;
    int ViewOffsetX = 0;
    int ViewOffsetY = 0;

    SelectionRect Selection;
    int HasSelection = 0;
    int PressedButton = 0;
    int AnchorX = 0;
    int AnchorY = 0;
    int PenSize = 0;
    int ShapeFillMode = 0;
    PackedColor BackgroundColor = kBlack;

    static constexpr int kUndoSlots = 12;
    std::array<Bitmap, kUndoSlots> UndoHistory;
    int UndoTop = 0;
    int UndoNewest = 0;

    int ImageSaved = 0;

    // The screen's image view, when there is one (no view: presenting only fills ViewBitmap).
    ViewPort* View = nullptr;
    // Repaints the palette panel at once; set by the application.
    std::function<void()> PalettePanelRepaint;

    // The document's own operations. Code outside the document never sets the picture's or the
    // palette's copies one by one: these keep them in step. What differs between callers (the undo
    // history, the saved flag, the canvas colours, presenting) stays with the caller.

    // Installs colors as the palette everywhere it is kept: PaletteEntries, PaletteColors and
    // WorkBitmap's palette. The picture keeps its indices. Colours are stored with a zero top byte.
    void InstallPalette(const Palette& colors);
    // Replaces the picture by an Indexed8 picture: ImageWidth, ImageHeight, Pixels (its indices),
    // WorkBitmap (a copy) and the palette (InstallPalette of its palette). Nothing is presented.
    void ReplacePicture(const Bitmap& picture);
    // Makes palette entry index (0 to 255) the current colour: CurrentColorIndex and CurrentColor,
    // the entry's colour as it is now.
    void ChooseCurrentColor(int index);

    // Paints the index buffer into WorkBitmap through PaletteColors. Moves the indices themselves,
    // so a picture keeps every byte even under a palette with repeated colours. Stays inside the
    // bitmap and the buffer whatever their sizes.
    void RenderPixels(const std::vector<std::uint8_t>& source);
    // Copies WorkBitmap's indices into target row by row; nothing when WorkBitmap is not Indexed8.
    void CapturePixels(std::vector<std::uint8_t>& target) const;
    // The copy itself, row by row and never past the buffer's end; like CapturePixels it does
    // nothing when WorkBitmap is not Indexed8.
    void CopyIndicesTo(std::vector<std::uint8_t>& target) const;

    // ViewBitmap shows WorkBitmap afresh at ZoomFactor, with the selection outline when there is
    // a selection.
    void PresentImage();
    // Draws WorkBitmap into ViewBitmap at factor zoom with the current offsets and sets the bars.
    void RedrawView(int zoom);
    void RefreshPalettePanel();

    // The selection's rectangle in view pixels.
    Rect SelectionViewRect() const;
    // The picture pixel under view point (x, y); division truncates toward zero.
    int ViewToPictureX(int x) const;
    int ViewToPictureY(int y) const;
};

}  // namespace quarn
