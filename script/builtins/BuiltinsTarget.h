// What the run-control built-ins keep of the target between calls.
#pragma once

#include <cstdint>

struct TargetRunState {
    // Set by Run and RunTo; nothing clears it in this edition, so a later WaitStop waits until
    // the script is ended.
    uint8_t started = 0;
    uint16_t mode = 0; // 0 after Run, 2 after RunTo
    uint32_t runToAddress = 0;
};
TargetRunState& TargetRun();
