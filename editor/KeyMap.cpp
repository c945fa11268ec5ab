// Reading, writing and looking up the key map, and running what a key is bound to.
#include "editor/KeyMap.h"

#include "common/FileHelpers.h"
#include "common/INIStream.h"
#include "common/LangText.h"
#include "common/Message.h"

namespace {

// Holds the key bindings and runs what they are bound to. LoadKeyMap fills the shared map from
// KEYMAP.INI, one binding per section, and SaveKeyMap writes it back. DispatchKey looks a key up
// and either sends its command to the caller's sink or gives a script's path to the installed
// runner. It also notes the hit for TakeCharAfterKeyMapHit, which the window asks when the
// character message arrives. ApplyEditKey changes a binding in memory; saving is a separate call.
constexpr uint32_t kScriptNameEscapes = 6921;
constexpr uint32_t kEmptyInput = 5119;
constexpr uint32_t kScriptNameRefused = 6920;

bool g_charAfterHit = false;
// Null until SetKeyScriptRunner is called; a script key is consumed until then but runs nothing.
KeyScriptRunner g_runScript = nullptr;

} // namespace

// Reads from the stream's current section, so the caller sets that first. Script is read just for
// Command 0 and stays empty in a command binding.
EditorCommand::EditorCommand(INIStream& stream) : name(stream.section)
{
    stream >> INIGet("Key", Key, 0) >> INIGet("ControlKeys", ControlKeys, 0) >> INIGet("Command", Command, 0);
    if (Command == 0)
        stream.GetString("Script", "Unknown", Script);
}

EditorCommand::EditorCommand(uint32_t key, uint32_t controlKeys) : Key(key), ControlKeys(controlKeys) {}

void KeyMap::Load(const std::string& fileName)
{
    items.clear();
    INIStream stream(fileName, 1);
    for (const SectionItem section : stream.Sections()) {
        stream.section = section->Name();
        items.push_back(std::make_unique<EditorCommand>(stream));
    }
}

bool KeyMap::Save(const std::string& fileName) const
{
    INIStream stream(fileName);
    // The old sections go first, so a binding deleted from the list does not survive in the file.
    stream.RemoveSectionsPrefixed("");
    for (const std::unique_ptr<EditorCommand>& c : items) {
        stream.section = c->name;
        stream << INIPut("Key", c->Key) << INIPut("ControlKeys", c->ControlKeys) << INIPut("Command", c->Command);
        if (c->IsScript())
            stream << INIPut("Script", c->Script);
    }
    return stream.Flush();
}

// Modifiers must match exactly: a binding of Ctrl is not found with Ctrl+Shift held. The map owns
// the result, which is valid until that binding is removed or the map is reloaded.
EditorCommand* KeyMap::Find(uint32_t key, uint32_t controlKeys) const
{
    for (const std::unique_ptr<EditorCommand>& c : items) {
        if (c->Key == key && c->ControlKeys == controlKeys)
            return c.get();
    }
    return nullptr;
}

KeyMap& TheKeyMap()
{
    static KeyMap map;
    return map;
}

std::string KeyMapPath()
{
    return ProgramDirPath("KEYMAP.INI");
}

void LoadKeyMap()
{
    TheKeyMap().Load(KeyMapPath());
}

bool SaveKeyMap()
{
    return TheKeyMap().Save(KeyMapPath());
}

// The order of the prefixes is fixed: controlKeys 3 (kKeyCtrl 2 + kKeyShift 1) gives "Ctrl+Shift+"
// and the key's name.
std::string KeyText(uint32_t key, uint32_t controlKeys)
{
    std::string text;
    if (controlKeys & kKeyCtrl)
        text += "Ctrl+";
    if (controlKeys & kKeyAlt)
        text += "Alt+";
    if (controlKeys & kKeyShift)
        text += "Shift+";
    return text + LoadRcDataText(kKeyNameTable, key);
}

// ".." is refused anywhere, so "a..b" fails too. An empty name passes; ApplyEditKey tests for that
// itself.
bool IsKeyScriptName(std::string_view script)
{
    return script.find_first_of("/\\") == std::string_view::npos && script.find("..") == std::string_view::npos;
}

std::string KeyScriptPath(std::string_view script)
{
    return ProgramDirPath(script, "CMD", "KEYCMD");
}

bool DispatchKey(uint32_t key, uint32_t controlKeys, const KeyCommandSink& sendCommand)
{
    EditorCommand* binding = TheKeyMap().Find(key, controlKeys);
    // Written on a miss as well, so a hit whose character never came does not swallow the
    // character of a later key.
    g_charAfterHit = binding != nullptr;
    if (!binding)
        return false;
    if (!binding->IsScript()) {
        if (sendCommand)
            sendCommand(binding->Command);
        return true;
    }
    // KEYMAP.INI is a text anyone may edit: a name that leaves KEYCMD is never run.
    if (!IsKeyScriptName(binding->Script)) {
        DoMessage("m", kScriptNameEscapes, binding->Script, KeyText(key, controlKeys));
        return true;
    }
    // Copied: the script may change the key map while it runs.
    std::string path = KeyScriptPath(binding->Script);
    // The binding may be gone once the script has run, so it is not used after this call.
    if (g_runScript)
        g_runScript(path);
    return true;
}

bool TakeCharAfterKeyMapHit()
{
    // Reading clears the flag, so one hit drops one character at most.
    const bool drop = g_charAfterHit;
    g_charAfterHit = false;
    return drop;
}

void SetKeyScriptRunner(KeyScriptRunner runner)
{
    g_runScript = runner;
}

KeyScriptRunner GetKeyScriptRunner()
{
    return g_runScript;
}

uint32_t ApplyEditKey(KeyMap& map, EditorCommand& binding, const std::string& description, const std::string& script,
                      uint32_t key, uint32_t controlKeys, const EditorCommand** alreadyAssigned)
{
    if (alreadyAssigned)
        *alreadyAssigned = nullptr;
    if (binding.IsScript()) {
        // Both checks come before the first store, so a refused script name leaves the binding
        // whole.
        if (script.empty())
            return kEmptyInput;
        if (!IsKeyScriptName(script))
            return kScriptNameRefused;
        binding.Script = script;
        binding.name = description;
    }
    for (const std::unique_ptr<EditorCommand>& other : map.items) {
        // The binding itself is skipped, or keeping its old key would count as a conflict. A
        // conflict does not stop the change: both bindings then hold the key, and Find returns the
        // one earlier in the list.
        if (other.get() != &binding && other->Key == key && other->ControlKeys == controlKeys) {
            if (alreadyAssigned)
                *alreadyAssigned = other.get();
            break;
        }
    }
    binding.Key = key;
    binding.ControlKeys = controlKeys;
    return 0;
}
