#pragma once

#include <QIcon>
#include <QPoint>
#include <array>

#include "tools/tool_state.h"

class QButtonGroup;
class QWidget;

namespace quarn {

// The seven tool buttons of the right-hand panel: what each is called, its hint and its place
// (left, top inside the panel). Every button is 33 x 33.
struct ToolButtonRow {
    Tool tool;
    const char* name;
    const char* hint;
    QPoint place;
};
inline constexpr int kToolButtonSide = 33;
inline constexpr std::array<ToolButtonRow, 7> kToolButtons{{
    {Tool::Brush, "DrawButton", "Brush", {8, 344}},
    {Tool::Fill, "FloodFill", "Fill", {87, 344}},
    {Tool::Rectangle, "RectButton", "Rectangle", {8, 392}},
    {Tool::Select, "SelectButton", "Select", {47, 392}},
    {Tool::PickColor, "PickButton", "Pick Color", {87, 392}},
    {Tool::Ellipse, "CircleButton", "Ellipse", {8, 440}},
    {Tool::Line, "LineButton", "Line", {87, 440}},
}};

// The glyph shown on a tool's button, drawn in code so it stays sharp at any scale.
QIcon ToolGlyph(Tool tool);

// Creates the seven buttons in panel as checkable tool buttons of one exclusive group, whose ids
// are the tools (static_cast<int>(Tool)). None is down at first; once one is chosen the group never
// lets all come up again (a click on the button that is down leaves it down and still reports the
// click). The group is a child of panel.
QButtonGroup* CreateToolButtons(QWidget* panel);

}  // namespace quarn
