// The key-map dialogs: the list of bindings, the edit dialog of one binding and the dialog that
// waits for the key to bind.
#pragma once

#include "frame/dialog/SDialog.h"

#include <string>

class EditorCommand;
class KeyMap;

// The modifier bits of the key map (Ctrl, Shift, Alt) held at this moment.
uint32_t HeldControlKeys();

// Template 20477 "Define key": any key but Ctrl, Shift and Alt alone is taken with the
// modifiers held, and the dialog closes with OK.
class DlgPressKey : public SDialog {
public:
    enum : uint32_t { Template = 20477 };
    explicit DlgPressKey(QWidget* parent = nullptr);
    bool HookKeyDown(uint32_t virtualKey, uint32_t keyData) override;

    uint32_t key = 0;
    uint32_t controlKeys = 0;
};

// Template 20474 "Edit command": description and script name of one binding, and its key.
class DlgEditKey : public SDialog {
public:
    enum : uint32_t {
        Template = 20474, IdDescription = 20476, IdScript = 20475, IdDefineKey = 20862, IdKeyText = 21099
    };
    DlgEditKey(KeyMap& map, ::EditorCommand& binding, QWidget* parent = nullptr);
    void SetupWindow() override;
    bool Find(uint32_t id, uint32_t notifyCode) override;
    bool CanClose() override;

private:
    KeyMap& map_;
    ::EditorCommand& binding_;
    std::string description_;
    std::string script_;
    uint32_t key_;
    uint32_t controlKeys_;
};

// Template 20472 "Editor key map": three lists kept in step, one binding a line. OK writes
// KEYMAP.INI; the changes stay in memory either way.
class DlgKeymap : public SDialog {
public:
    enum : uint32_t {
        Template = 20472, IdNames = 21586, IdOperations = 22026, IdKeys = 20471, IdOk = 502, IdEdit = 505,
        IdAdd = 507, IdDelete = 508, IdEditScript = 20862
    };
    explicit DlgKeymap(QWidget* parent = nullptr);
    void SetupWindow() override;
    bool Find(uint32_t id, uint32_t notifyCode) override;
    void CmOk() override;

    int Selected() const;

private:
    void Fill(int select);
    void Select(int row);
    void EnableButtons();
    void EditSelected();

    bool syncing_ = false;
};
