// Fuzzes the reading of KEYMAP.INI: one binding a section, its key, modifiers, command and
// script. Each binding is named as the key dialog names it; what is read is written back and
// reads again as the same bindings.
#include "editor/KeyMap.h"
#include "fuzz/FuzzSupport.h"

#include <cstring>
#include <set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Messages();
    const std::string path = fuzz::InputFile(data, size, "KEYMAP.INI");
    KeyMap map;
    map.Load(path);
    for (const auto& binding : map.items) {
        KeyText(binding->Key, binding->ControlKeys);
        if (binding->IsScript() && IsKeyScriptName(binding->Script))
            KeyScriptPath(binding->Script);
    }
    const std::string copy = fuzz::ScratchDir() + "/KEYMAP.OUT";
    if (!map.Save(copy))
        return 0;
    KeyMap again;
    again.Load(copy);
    // What the file's form cannot carry: a line break or "]" in a name, two bindings of one name
    // (a name finds its first section), a script that begins with a blank (a value loses its
    // leading blanks) or holds a reference (read again, it is expanded again).
    std::set<std::string> names;
    for (const auto& binding : map.items) {
        const std::string& script = binding->Script;
        if (binding->name.find_first_of("\r\n]") != std::string::npos || !names.insert(binding->name).second ||
            script.find_first_of("\r\n") != std::string::npos || script.find("@[") != std::string::npos ||
            (!script.empty() && std::strchr(" \t\r\v\f", script[0])))
            return 0;
    }
    fuzz::Check(again.items.size() == map.items.size(), "every binding is read back");
    for (size_t i = 0; i < map.items.size() && i < again.items.size(); ++i) {
        const EditorCommand& a = *map.items[i];
        const EditorCommand& b = *again.items[i];
        fuzz::Check(a.name == b.name && a.Key == b.Key && a.ControlKeys == b.ControlKeys && a.Command == b.Command,
                    "a binding reads back as it was written");
        fuzz::Check(!a.IsScript() || a.Script == b.Script, "a script binding keeps its script");
    }
    return 0;
}
