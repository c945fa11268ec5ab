// The key map: keys with their modifier keys bound to editor commands or to command files in
// KEYCMD, kept in KEYMAP.INI in the program directory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class INIStream;

// Modifier bits of a binding.
constexpr uint32_t kKeyShift = 1;
constexpr uint32_t kKeyCtrl = 2;
constexpr uint32_t kKeyAlt = 4;

// The raw-data table of key names by virtual-key code.
constexpr uint16_t kKeyNameTable = 20473;

// One key binding. Command 0 runs the script of that base name instead of a command.
class EditorCommand {
public:
    // From the stream's current section, whose name becomes the binding's.
    explicit EditorCommand(INIStream& stream);
    // A new binding of the key: no name yet, and command 1 until it is edited.
    EditorCommand(uint32_t key, uint32_t controlKeys);

    bool IsScript() const { return Command == 0; }

    std::string name;
    uint32_t Key = 0;
    uint32_t ControlKeys = 0;
    uint32_t Command = 1;
    std::string Script;
};

class KeyMap {
public:
    // Replaces the bindings with the sections of the file, in file order; a missing or
    // unreadable file gives an empty key map.
    void Load(const std::string& fileName);
    // Rewrites the file with one section per binding, in list order. False when it could not
    // be written (the message is out and the old file stays).
    bool Save(const std::string& fileName) const;

    // The first binding of exactly this key and these modifiers, or null.
    EditorCommand* Find(uint32_t key, uint32_t controlKeys) const;

    std::vector<std::unique_ptr<EditorCommand>> items;
};

// The program's key map, read from the program directory at start-up.
KeyMap& TheKeyMap();
std::string KeyMapPath();
void LoadKeyMap();
bool SaveKeyMap();

// "Ctrl+Alt+Shift+name": the modifiers that are held, then the key's name.
std::string KeyText(uint32_t key, uint32_t controlKeys);

// A script name names a file inside KEYCMD only: no path separator and no "..".
bool IsKeyScriptName(std::string_view script);
// The command file of a script binding: KEYCMD/<script>.CMD in the program directory.
std::string KeyScriptPath(std::string_view script);

// Runs a command file (the script engine, installed at start-up; the editor cannot see it).
using KeyScriptRunner = void (*)(const std::string& path);
void SetKeyScriptRunner(KeyScriptRunner runner);
KeyScriptRunner GetKeyScriptRunner();

// Where a command binding goes: the window that handles the key.
using KeyCommandSink = std::function<void(uint32_t command)>;
// The OK of the edit-key dialog on one binding of the map: the texts of its two boxes and the
// key it defined. A script binding refuses an empty script name (5119) and a name that leaves
// KEYCMD (6920): the answer is then that text's id and nothing changes. Otherwise the texts
// (a command binding keeps its own) and the key are stored, and the answer is 0;
// *alreadyAssigned names the first other binding of the same key, which the dialog warns of (6453).
uint32_t ApplyEditKey(KeyMap& map, EditorCommand& binding, const std::string& description, const std::string& script,
                      uint32_t key, uint32_t controlKeys, const EditorCommand** alreadyAssigned);

// Looks the key up; a command binding is sent to the sink, a script binding runs its command
// file. True when a binding was found (the key is then consumed).
bool DispatchKey(uint32_t key, uint32_t controlKeys, const KeyCommandSink& sendCommand);
// The character message that follows a key the key map took is not typed: true once after a
// hit (the window drops that character), false after any other key.
bool TakeCharAfterKeyMapHit();
