#pragma once

class QLabel;

namespace quarn {

// The editor's windows give their labels widths laid out for a narrower font than this platform
// may have: the label grows to its text (never shrinks), to the right as far as rightLimit (the
// last column it may cover, in its parent's pixels) allows, and beyond that to the left, so no
// text is cut off.
void FitLabelToText(QLabel& label, int rightLimit);

}  // namespace quarn
