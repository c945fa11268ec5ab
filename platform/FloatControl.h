// The floating-point control word that start-up saves, masks and restores.
#pragma once

// Saves the floating-point environment and masks all exceptions (start-up, once).
void SaveAndMaskFloatControl();
// Restores the saved environment; does nothing when nothing was saved. Runs at the end of
// start-up, again as an exit routine, and from the internal-error handler.
void RestoreFloatControl();
bool FloatControlSaved();
