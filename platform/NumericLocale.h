// Numbers in the C library's notation whatever the desktop's locale.
#pragma once

// The toolkit takes the whole locale from the environment when it starts; numbers in files, options
// and messages are written and read with a decimal point, so LC_NUMERIC goes back to "C".
// Call right after the application object is made.
void KeepNumbersInCLocale();
