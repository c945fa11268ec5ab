// The editor's key pre-processing: the AltGr layer of a French keyboard, typed where the
// desktop gave a Ctrl+Alt key no character of its own.
#pragma once

#include <cstdint>
#include <string_view>

// The character of the AltGr layer for a key code pressed with Ctrl and Alt; 0 for a key the
// layer does not change.
uint8_t AltGrCharacter(uint32_t key);

// What the AltGr pre-processing types for a key pressed with Ctrl and Alt: the characters the
// desktop delivered when it delivered any (its own AltGr already chose them), else on a French
// layout the table's character; 0 when the key goes on to the accelerators.
uint8_t AltGrCorrection(uint32_t key, bool frenchLayout, std::string_view delivered);

// Whether the keyboard layout in use is French: the input method's language, unless a test
// set an answer (-1 goes back to the input method).
bool FrenchKeyboardLayout();
void SetFrenchKeyboardLayoutForTests(int french);
