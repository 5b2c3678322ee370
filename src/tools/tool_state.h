#pragma once

namespace quarn {

// The tool whose button is down: what a press on the picture does. None until a button is first
// chosen.
enum class Tool { None, Brush, Fill, Rectangle, PickColor, Select, Ellipse, Line };

}  // namespace quarn
