// The Program page's function tree: the device's functions by name, and the Auto Programming node.
#pragma once

#include "drv/Drv.h"

#include <string>
#include <vector>

struct FunctionNode {
    FunItem* item = nullptr; // null for the Auto Programming node
    std::string text;
    std::vector<FunctionNode> children;
};

// Depth first from the driver's first function; a missing name is reported and counted for the
// driver test. The Auto Programming node comes last when the device has a default list.
std::vector<FunctionNode> BuildFunctionNodes();
// The description line's text: the function's description, or that of auto programming.
std::string FunctionDescription(FunItem* item);
bool IsFunctionGroup(FunItem* item);
