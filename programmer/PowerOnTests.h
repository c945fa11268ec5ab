// The programmer's power-on tests: every test device of the .DEV file runs all its functions.
#pragma once

class Chip;

// Runs all tests; a failure ends the program. Afterwards no device is current.
void RunPowerOnTests(Chip* chip);
// Every top-level function of the current driver, each followed by the error report.
void RunAllDeviceFunctions(Chip* chip);
