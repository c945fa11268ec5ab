// The device's function tree.
#include "programmer/program/FunctionTree.h"

#include "common/LangText.h"
#include "common/Message.h"
#include "programmer/DeviceSelection.h"
#include "programmer/KernelData.h"
#include "programmer/ProgrammerSelection.h"
#include "programmer/program/ProgramEngine.h"

#include <memory>

namespace {

std::unique_ptr<TreeContainer>& Root()
{
    // Handed out by reference so that callers can create and reset the root; it is null until
    // FunctionTreeRoot is first called.
    static std::unique_ptr<TreeContainer> root;
    return root;
}

// Siblings are followed by the loop and children by recursion, so the nodes keep the driver's
// order. A null first ends the descent.
void AddFunctions(TreeContainer& parent, FunItem* first)
{
    for (FunItem* f = first; f; f = KernelDataPtr<FunItem>::UGetValue(&f->next)) {
        uint32_t id = KernelData<unsigned int>::UGetValue(&f->nameId);
        const char* name = LoadResDllString(static_cast<uint16_t>(id));
        // A missing name is reported and counted, but the node is still made with an empty text,
        // so that its children are not lost.
        if (!name || !*name) {
            DoMessage("nsl", "*** Error ***: Could not find FunItem name string resource with id %u for chip '%s %s'",
                      id, Selection().manufacturerText, Selection().deviceText);
            ++DriverTestErrors();
        }
        auto* node = new FunTreeItem(&parent, name ? name : "", f);
        AddFunctions(*node, KernelDataPtr<FunItem>::UGetValue(&f->child));
    }
}

} // namespace

FunTreeItem::FunTreeItem(TreeContainer* parent, const char* text, FunItem* function)
    : TreeContainer(parent, text), function(function)
{
}

// Makes the root on first use, and again after DestroyFunctionTreeRoot. References taken before
// the destruction are then dangling, including the one the Program page's tree binding holds.
TreeContainer& FunctionTreeRoot()
{
    if (!Root())
        Root() = std::make_unique<TreeContainer>(nullptr, "Root");
    return *Root();
}

void DestroyFunctionTreeRoot()
{
    Root().reset();
}

void BuildFunctionTree(TreeContainer& root)
{
    // The old nodes go first, so pointers to them must not be used after this call; the Program
    // page clears its tree control beforehand.
    root.Flush();
    AddFunctions(root, FirstFunItem());
    // The Auto Programming node is a FunTreeItem with a null function, added last; RemoveAutoNode
    // recognises it by exactly these two marks.
    if (Selection().driver && Selection().defaultAutoList[0] != FunNone)
        new FunTreeItem(&root, LoadResString(5320), nullptr);
}

void RemoveAutoNode(TreeContainer& root)
{
    // The cast also gives null when there is no last node, and a last node with a function is an
    // ordinary one, so a repeated call does nothing.
    auto* last = dynamic_cast<FunTreeItem*>(root.Last());
    if (!last || last->function)
        return;
    // The control's item is reached through the node, so it must be deleted before the node is.
    if (last->tree)
        delete last->item;
    delete root.DetachLast();
}

FunItem* FunctionOf(const TreeContainer* node, bool* autoNode)
{
    auto* f = dynamic_cast<const FunTreeItem*>(node);
    // Also set to true when no node is given, so true alone does not prove that the Auto
    // Programming node is selected.
    if (autoNode)
        *autoNode = !f || !f->function;
    return f ? f->function : nullptr;
}

// Searches depth first, testing a node before its children but never the root itself. A null
// function finds the Auto Programming node.
TreeContainer* FindFunctionNode(TreeContainer& root, const FunItem* function)
{
    for (uint32_t i = 0; i < root.count; ++i) {
        TreeContainer* node = root[i];
        if (auto* f = dynamic_cast<FunTreeItem*>(node); f && f->function == function)
            return node;
        if (TreeContainer* below = FindFunctionNode(*node, function))
            return below;
    }
    return nullptr;
}

std::string FunctionDescription(FunItem* item)
{
    if (!item)
        return LoadResString(5196);
    const char* text = LoadResDllString(static_cast<uint16_t>(KernelData<unsigned int>::UGetValue(&item->descrId)));
    return text ? text : "";
}

bool IsFunctionGroup(FunItem* item)
{
    // A null item is no group, which keeps Run enabled for the Auto Programming node.
    return item && KernelDataPtr<FunItem>::UGetValue(&item->child) != nullptr;
}
