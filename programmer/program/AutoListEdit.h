// The rules of the auto-programming list editor and of the check-boxes option editor.
#pragma once

#include "drv/Drv.h"

#include <cstdint>
#include <string>

// The names from the top of the function tree down to the item, joined by ":  ".
std::string FunItemPathText(FunItem* item);
// Inserts the item after entry selected (an empty list, or none selected: at the end of what
// is there, first in an empty list); the new entry's index. A group is refused with a message:
// the run would skip it. -1 when nothing was added.
int AddToAutoList(FunItem* item, int selected);
// Removes entry selected; false when there is none.
bool RemoveFromAutoList(int selected);
// The driver's default sequence, each kind by its first function; kinds the device lacks are skipped.
void RestoreDefaultAutoList();

// The bit set after the check-boxes editor: the first bits follow the boxes, the others keep
// their former state.
uint32_t CheckBoxesValue(uint32_t former, uint32_t boxes, int bits);
