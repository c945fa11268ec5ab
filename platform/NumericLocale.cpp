// Numbers in the C library's notation whatever the desktop's locale.
#include "platform/NumericLocale.h"

#include <clocale>

void KeepNumbersInCLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}
