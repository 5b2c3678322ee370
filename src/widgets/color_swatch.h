#pragma once

#include <QWidget>

#include "core/color.h"

namespace quarn {

// A paint box that fills itself with one colour, optionally framed by a one-pixel black line.
//
// It is opaque and repaints only when its colour really changes: the main window's paint shows the
// current colour again, and a swatch that asked for a repaint each time (or let the window behind
// it show through) would make that paint run again, for ever.
class ColorSwatch : public QWidget {
    Q_OBJECT

public:
    ColorSwatch(const QString& name, bool framed, QWidget* parent);
    PackedColor color() const { return color_; }
    void setColor(PackedColor color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PackedColor color_ = kBlack;
    bool framed_;
};

}  // namespace quarn
