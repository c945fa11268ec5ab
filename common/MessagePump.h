// Waiting without freezing the window: pumping the application's waiting messages.
#pragma once

#include <cstdint>

// The frame installs the pump of its event loop at start-up; until then pumping does nothing.
using PumpHook = void (*)();
void SetPumpHook(PumpHook hook);

// Lets the application process every waiting message once, then returns.
void PumpMessages();

// Waits ms milliseconds while pumping messages.
void Delay(uint16_t ms);
