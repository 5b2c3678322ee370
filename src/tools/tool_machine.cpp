#include "tools/tool_machine.h"

#include "document/image_document.h"

ToolMachine::ToolMachine(ImageDocument& doc) : doc_(doc) {}

void ToolMachine::Image1MouseDown(PointerButton, int, int) {}
void ToolMachine::Image1MouseMove(int, int) {}
void ToolMachine::Image1MouseUp(PointerButton, int, int) {}
bool ToolMachine::DeleteKeyDown() {
    return false;
}
