#pragma once

class QWidget;

namespace quarn {

// The editor's windows place their controls at fixed positions laid out for an 8-point font.
void UseFormFont(QWidget& form);

// Centres a window on the primary screen's available area; one larger than it keeps its top-left
// corner on it.
void CentreOnScreen(QWidget& window);

}  // namespace quarn
