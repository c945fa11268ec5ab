// Where a command goes and whether it may run: the run-time ids, the registered enabler tables
// and the order in which the focused pane, the edition and the shell are asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ApWindow;
class QKeyEvent;

// ---- Run-time command ids --------------------------------------------------------------------

using ResponseOwner = void (*)(uint16_t kind);
struct Response {
    uint16_t kind = 0;
    uint16_t id = 0;
    ResponseOwner owner = nullptr;
};

// Sorted by command id.
class DynCommandRegistry {
public:
    // With id 0 the lowest free id from 10000 upward is taken. Gives the record's id.
    uint16_t Alloc(ResponseOwner owner, uint16_t kind, uint16_t id = 0);
    // The first record of that owner and kind goes; nothing happens when there is none.
    void Free(ResponseOwner owner, uint16_t kind);
    void FreeId(uint16_t id);
    // Calls the owner of id with its kind; false when no record has the id.
    bool Dispatch(uint16_t id) const;
    bool Has(uint16_t id) const;
    size_t Count() const { return records_.size(); }
    void Clear() { records_.clear(); }

private:
    std::vector<Response> records_;
};
constexpr uint16_t FirstDynCommandId = 10000;
DynCommandRegistry& DynCommands();

// ---- Enabler tables --------------------------------------------------------------------------

// A table's enabler: true when the table decides the command, with enabled set.
using EnablerTable = bool (*)(uint32_t id, bool& enabled);
// The edition's table is registered while its main window lives; registered tables are asked
// after the focused pane and before the shell's own, in the order registered.
void RegisterEnablerTable(EnablerTable table);
void UnregisterEnablerTable(EnablerTable table);

// ---- Routing ---------------------------------------------------------------------------------

// Sends a command to the focused pane first, then to the frame's tables. False when no table
// has the command.
bool RouteCommand(ApWindow& frame, uint32_t id);
// The main window's accelerator table for a key that a pane or a page hands on: runs the
// key's command when its enabler allows it. True when the key is one of the table's.
bool TranslateFrameAccelerator(const QKeyEvent& key);
// The enabled state of a command before its menu opens: the focused pane's enabler, the
// registered tables (the edition's), then the shell's; enabled when none has one.
bool CommandEnabled(ApWindow& frame, uint32_t id);
// The accelerators of the menus carry their command in this property.
constexpr const char* kAcceleratorProperty = "acceleratorCommand";

// Editor commands: passed to the active window, enabled only when it answers them.
bool IsEditorCommand(uint32_t id);

void ResetCommandRouterForTests();
