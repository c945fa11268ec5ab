// The address-space radio buttons of the data-file dialogs: one button per space of the chip.
#pragma once

#include <cstdint>

class Chip;
class SDialog;

// Eight buttons 20907..20914 in the dialog (made when the layout has none); the codes are zeroed.
void CreateAddrSpaceButtons(uint16_t codes[8], SDialog* dialog);
// Captions the buttons from firstId on with the chip's space names and keeps each space's code;
// the current space is checked, and the buttons left over (up to eight) leave the dialog.
void FillAddrSpaceButtons(Chip* chip, SDialog* dialog, uint16_t current, uint16_t firstId);
// The code of the first checked button of the eight; 0 when none is checked.
uint16_t GetCheckedAddrSpace(SDialog* dialog, uint16_t firstId);
