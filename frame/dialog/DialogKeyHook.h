// The keyboard hook of dialogs and property sheets: an application event filter that hands
// each key-down to the newest open dialog or sheet alone.
#pragma once

#include <cstdint>

class QKeyEvent;

class KeyHookClient {
public:
    virtual ~KeyHookClient() = default;
    // A key-down; true consumes the key.
    virtual bool HookKey(uint32_t virtualKey, uint32_t keyData, bool ctrl) = 0;
};

// Installed when a dialog or sheet is set up; removed (by identity) when it goes.
void InstallKeyHook(KeyHookClient* client);
void RemoveKeyHook(KeyHookClient* client);
KeyHookClient* NewestKeyHook();

// The key event that a hook is being asked about, null outside a hook's call: a hook that
// hands a key on to the main window's accelerators reads the whole key from it.
const QKeyEvent* HookedKeyEvent();
class HookedKeyScope {
public:
    explicit HookedKeyScope(const QKeyEvent* key);
    ~HookedKeyScope();
    HookedKeyScope(const HookedKeyScope&) = delete;
    HookedKeyScope& operator=(const HookedKeyScope&) = delete;

private:
    const QKeyEvent* outer_;
};

// F2 without Ctrl: the symbol-picker command to the parent of the focused control.
// True when the key was F2 without Ctrl (the key is then consumed, answered or not).
bool SendSymbolPickerCommand(uint32_t virtualKey, bool ctrl);
