// The device's function tree: FunTreeItem nodes under one root, from the driver's functions by
// name, and the Auto Programming node.
#pragma once

#include "drv/Drv.h"
#include "frame/dialog/DITreeView.h"

#include <string>

// One node of the function tree; the Auto Programming node has no function.
class FunTreeItem : public TreeContainer {
public:
    FunTreeItem(TreeContainer* parent, const char* text, FunItem* function);

    FunItem* function;
};

// The root that the Program page and the auto-programming list editor show; made on first use.
TreeContainer& FunctionTreeRoot();
// The root goes, with its nodes (at exit).
void DestroyFunctionTreeRoot();
// Empties root, then adds the device's functions depth first from the driver's first function;
// a missing name is reported and counted for the driver test. The Auto Programming node comes
// last when the device has a default list.
void BuildFunctionTree(TreeContainer& root);
// Takes the Auto Programming node (the root's last, when there is one) out of root and out of
// the tree control that shows it.
void RemoveAutoNode(TreeContainer& root);
// The node's function: null for the Auto Programming node (autoNode then true) or no node.
FunItem* FunctionOf(const TreeContainer* node, bool* autoNode = nullptr);
// The node of a function (null: the Auto Programming node) below root, or null.
TreeContainer* FindFunctionNode(TreeContainer& root, const FunItem* function);

// The description line's text: the function's description, or that of auto programming.
std::string FunctionDescription(FunItem* item);
bool IsFunctionGroup(FunItem* item);
