// The one instance of the start-up values.
#include "platform/StartupValues.h"

StartupValues& Startup()
{
    static StartupValues values;
    return values;
}

void ResetStartupValues()
{
    Startup() = StartupValues();
}
