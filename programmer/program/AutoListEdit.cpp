// The rules of the auto-programming list editor and of the check-boxes option editor.
#include "programmer/program/AutoListEdit.h"

#include "common/Message.h"
#include "programmer/ChipConfig.h"
#include "programmer/DeviceSelection.h"
#include "programmer/KernelData.h"
#include "programmer/ProgrammerSelection.h"

#include <vector>

namespace {

// Edits the shared auto list by index and names functions by their place in a tree linked through
// child and next. FindPath walks that tree depth first, keeping in path the items from the top
// down to the current one, and leaves path as it was when the target is absent.
bool FindPath(FunItem* first, FunItem* target, std::vector<FunItem*>& path)
{
    for (FunItem* f = first; f; f = KernelDataPtr<FunItem>::UGetValue(&f->next)) {
        path.push_back(f);
        if (f == target || FindPath(KernelDataPtr<FunItem>::UGetValue(&f->child), target, path))
            return true;
        path.pop_back();
    }
    return false;
}

} // namespace

std::string FunItemPathText(FunItem* item)
{
    std::vector<FunItem*> path;
    // An item outside the tree, or a null one, leaves path empty and so gives an empty text.
    FindPath(FirstFunItem(), item, path);
    std::string text;
    for (FunItem* f : path) {
        if (!text.empty())
            text += ":  ";
        const char* name = LoadResDllString(static_cast<uint16_t>(KernelData<unsigned int>::UGetValue(&f->nameId)));
        text += name ? name : "";
    }
    return text;
}

int AddToAutoList(FunItem* item, int selected)
{
    if (!item)
        return -1;
    if (KernelDataPtr<FunItem>::UGetValue(&item->child)) {
        DoMessage("m", 6753u);
        return -1;
    }
    auto& list = AutoList();
    // In a list of three, selected 0 inserts at 1, while -1 or 3 appends at 3.
    size_t at = list.empty() ? 0 : selected < 0 || static_cast<size_t>(selected) >= list.size()
                                        ? list.size()
                                        : static_cast<size_t>(selected) + 1;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), item);
    return static_cast<int>(at);
}

bool RemoveFromAutoList(int selected)
{
    auto& list = AutoList();
    if (selected < 0 || static_cast<size_t>(selected) >= list.size())
        return false;
    list.erase(list.begin() + selected);
    return true;
}

void RestoreDefaultAutoList()
{
    auto& list = AutoList();
    list.clear();
    for (FunType kind : Selection().defaultAutoList) {
        // FunNone ends the sequence; entries after it are not looked at.
        if (kind == FunNone)
            break;
        if (FunItem* f = FindFunItemByType(FirstFunItem(), kind))
            list.push_back(f);
    }
}

uint32_t CheckBoxesValue(uint32_t former, uint32_t boxes, int bits)
{
    if (bits <= 0)
        return former;
    // Shifting a 32-bit value by 32 is undefined, hence the separate full mask. With 3 bits the
    // mask is 7, so former 0xA5 and boxes 2 give 0xA0 | 2 = 0xA2.
    uint32_t mask = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    return (former & ~mask) | (boxes & mask);
}
