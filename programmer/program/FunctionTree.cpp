// The Program page's function tree.
#include "programmer/program/FunctionTree.h"

#include "common/LangText.h"
#include "common/Message.h"
#include "programmer/DeviceSelection.h"
#include "programmer/KernelData.h"
#include "programmer/ProgrammerSelection.h"
#include "programmer/program/ProgramEngine.h"

namespace {

void AddFunctions(FunItem* first, std::vector<FunctionNode>& out)
{
    for (FunItem* f = first; f; f = KernelDataPtr<FunItem>::UGetValue(&f->next)) {
        uint32_t id = KernelData<unsigned int>::UGetValue(&f->nameId);
        const char* name = LoadResDllString(static_cast<uint16_t>(id));
        FunctionNode node;
        node.item = f;
        node.text = name ? name : "";
        if (node.text.empty()) {
            DoMessage("nsl", "*** Error ***: Could not find FunItem name string resource with id %u for chip '%s %s'",
                      id, Selection().manufacturerText, Selection().deviceText);
            ++DriverTestErrors();
        }
        AddFunctions(KernelDataPtr<FunItem>::UGetValue(&f->child), node.children);
        out.push_back(std::move(node));
    }
}

} // namespace

std::vector<FunctionNode> BuildFunctionNodes()
{
    std::vector<FunctionNode> nodes;
    AddFunctions(FirstFunItem(), nodes);
    if (Selection().driver && Selection().defaultAutoList[0] != FunNone) {
        FunctionNode autoNode;
        autoNode.text = LoadResString(5320);
        nodes.push_back(std::move(autoNode));
    }
    return nodes;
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
    return item && KernelDataPtr<FunItem>::UGetValue(&item->child) != nullptr;
}
