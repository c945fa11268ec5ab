// Shared by the programmer's tests: areas made by hand, the drivers' texts, a clean selection.
#pragma once

#include "platform/StartupValues.h"
#include "programmer/Buffer.h"
#include "programmer/ChipDriverHost.h"
#include "programmer/DeviceSelection.h"
#include "programmer/KernelData.h"
#include "programmer/ProgrammerSelection.h"
#include "programmer/SubLevel.h"
#include "programmer/driver/DriverHost.h"
#include "programmer/driver/DriverThread.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// An AREA as a driver module would give it.
inline std::unique_ptr<AREA> MakeArea(uint32_t nameId, uint32_t units, BuffUnit unit, uint32_t blank,
                                      uint32_t grow = 0)
{
    auto a = std::make_unique<AREA>();
    a->nameId.value = nameId;
    a->size.value = units;
    a->defaultSize.value = units;
    a->unit.value = unit;
    a->defaultUnit.value = unit;
    a->blank.value = blank;
    a->growOnly.value = grow;
    return a;
}

// Binds a sub-level forced to bytes and another of the same area again, in the order given: the
// last binding leaves its unit and size in the area's shared cells.
inline void BindInOrder(bool forcedLast, SubLevel& forced, SubLevel& other)
{
    SubLevel& first = forcedLast ? other : forced;
    SubLevel& last = forcedLast ? forced : other;
    first.SetArea(first.area);
    last.SetArea(last.area);
}

inline void LoadTextsOnce()
{
    static bool loaded = [] {
        std::string why;
        return LoadDriverTexts(why);
    }();
    (void)loaded;
}

inline std::vector<uint8_t> Bytes(SubLevel& level, uint32_t offset, uint32_t count)
{
    std::vector<uint8_t> v(count);
    level.memory->Read(v.data(), count, offset);
    return v;
}

// A clean start on the demonstration programmer: nothing selected, no buffers or areas, the
// real driver host, and no port that answers a probe. Fixtures set their own hooks after it.
inline void StartDemoSelection()
{
    ResetDeviceSelectionForTests();
    ResetProgrammerForTests();
    ResetStartupValues();
    BufferList().clear();
    AreaList().clear();
    FillOnSelect = 1;
    SetDriverHost(&TheChipDriverHost());
    SetPowerOnTestsRunning(false);
    ProgrammerHooks().probePort = [](int) { return false; };
    Startup().demo = true;
    Startup().demoRemembered = true;
    std::strcpy(DemoProgName, "ZP48");
}

// Undoes StartDemoSelection once the fixture has let its chip go.
inline void EndDemoSelection()
{
    ResetDeviceSelectionForTests();
    ResetProgrammerForTests();
    ResetStartupValues();
    BufferList().clear();
    AreaList().clear();
    SetDriverHost(nullptr);
    DemoProgName[0] = 0;
}
