/*
 * Measures a label's text in its current font and widens the label when it is too narrow.
 */
#include "widgets/label_fit.h"

#include <QLabel>

namespace quarn {

void FitLabelToText(QLabel& label, int rightLimit) {
    const QMargins margins = label.contentsMargins();
    const int needed = label.fontMetrics().horizontalAdvance(label.text()) + margins.left() +
                       margins.right() + 2 * label.margin();
    QRect place = label.geometry();
    if (needed <= place.width()) return;
    place.setWidth(needed);
    // moveRight keeps the width: left 10 and width 60 end at 69, so a limit of 59 moves left to 0.
    if (place.right() > rightLimit) place.moveRight(rightLimit);
    label.setGeometry(place);
}

}  // namespace quarn
