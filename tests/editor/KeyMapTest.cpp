// The key map: KEYMAP.INI read and written, key texts, and what a key press runs.
#include "editor/KeyMap.h"

#include "common/Message.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_ran;
int g_messages = 0;

class KeyMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/keymapXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        file = dir + "/KEYMAP.INI";
        g_ran.clear();
        g_messages = 0;
        oldHandler = GetMessageHandler();
        SetMessageHandler([](const char*, FmtArgs) {
            ++g_messages;
            return 1;
        });
        SetKeyScriptRunner([](const std::string& path) { g_ran.push_back(path); });
    }
    void TearDown() override
    {
        SetKeyScriptRunner(nullptr);
        SetMessageHandler(oldHandler);
        TheKeyMap().items.clear();
        // A hit's pending drop of the next character must not reach the next test's typing.
        TakeCharAfterKeyMapHit();
        std::remove(file.c_str());
        std::remove(dir.c_str());
    }
    std::string Read() const
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string dir;
    std::string file;
    MessageHandler oldHandler = nullptr;
};

TEST_F(KeyMapTest, FileReadWrittenAndReadAgain)
{
    std::ofstream(file, std::ios::binary) << "[Word left]\nKey=37\nControlKeys=2\nCommand=21297\n"
                                             "[Run tool]\nKey=75\nControlKeys=6\nScript=TOOL\n"
                                             "[No script]\nKey=76\n"
                                             "[Сохранить всё]\nKey=83\nControlKeys=3\nCommand=0\nScript=SAVEALL\n";
    KeyMap map;
    map.Load(file);
    struct Row {
        const char* name;
        uint32_t key, controlKeys, command;
        const char* script;
    } rows[] = {
        {"Word left", 37, 2, 21297, ""},
        {"Run tool", 75, 6, 0, "TOOL"},       // no Command: a script binding
        {"No script", 76, 0, 0, "Unknown"},   // no Script either
        {"Сохранить всё", 83, 3, 0, "SAVEALL"}, // UTF-8 names stay as they are
    };
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(map.items.size(), std::size(rows)) << "pass " << pass;
        for (size_t i = 0; i < std::size(rows); ++i) {
            const EditorCommand& c = *map.items[i];
            EXPECT_EQ(c.name, rows[i].name);
            EXPECT_EQ(c.Key, rows[i].key);
            EXPECT_EQ(c.ControlKeys, rows[i].controlKeys);
            EXPECT_EQ(c.Command, rows[i].command);
            EXPECT_EQ(c.Script, rows[i].script);
        }
        ASSERT_TRUE(map.Save(file));
        map.Load(file);
    }
    // A command binding is written without a script; the keys in their order.
    EXPECT_NE(Read().find("[Word left]\nKey=37\nControlKeys=2\nCommand=21297\n\n[Run tool]"), std::string::npos) << Read();

    // Two bindings of one name share a section: the later values are what the next load finds.
    map.items.push_back(std::make_unique<EditorCommand>(90, kKeyCtrl));
    map.items.back()->name = "Word left";
    ASSERT_TRUE(map.Save(file));
    map.Load(file);
    ASSERT_EQ(map.items.size(), std::size(rows));
    EXPECT_EQ(map.items[0]->Key, 90u);

    // A missing file leaves the key map empty.
    map.Load(dir + "/none.ini");
    EXPECT_TRUE(map.items.empty());
}

TEST_F(KeyMapTest, KeyTexts)
{
    EXPECT_EQ(KeyText(116, kKeyCtrl | kKeyShift), "Ctrl+Shift+F5");
    EXPECT_EQ(KeyText(75, kKeyCtrl | kKeyAlt | kKeyShift), "Ctrl+Alt+Shift+K");
    EXPECT_EQ(KeyText(220, 0), "\\");
    EXPECT_EQ(KeyText(3, kKeyAlt), "Alt+3: Unknown");
}

TEST_F(KeyMapTest, DispatchRunsTheFirstExactBinding)
{
    KeyMap& map = TheKeyMap();
    auto add = [&](uint32_t key, uint32_t mods, uint32_t command, const char* script) {
        map.items.push_back(std::make_unique<EditorCommand>(key, mods));
        map.items.back()->Command = command;
        map.items.back()->Script = script;
    };
    add(75, kKeyCtrl, 21452, "");
    add(75, kKeyCtrl, 21830, "");         // the same key again: the first wins
    add(76, kKeyAlt, 0, "TOOL");
    add(77, kKeyAlt, 0, "../../bin/rm");  // names that leave KEYCMD are never run
    add(78, kKeyAlt, 0, "sub/TOOL");
    add(79, kKeyAlt, 0, "..\\TOOL");
    std::vector<uint32_t> sent;
    auto sink = [&](uint32_t command) { sent.push_back(command); };

    EXPECT_TRUE(DispatchKey(75, kKeyCtrl, sink));
    EXPECT_TRUE(TakeCharAfterKeyMapHit());
    EXPECT_FALSE(TakeCharAfterKeyMapHit());
    EXPECT_FALSE(DispatchKey(75, kKeyCtrl | kKeyAlt, sink)); // Ctrl+Alt+K is not Ctrl+K
    EXPECT_FALSE(TakeCharAfterKeyMapHit());
    EXPECT_FALSE(DispatchKey(75, 0, sink));
    EXPECT_EQ(sent, std::vector<uint32_t>{21452});

    EXPECT_TRUE(DispatchKey(76, kKeyAlt, sink));
    ASSERT_EQ(g_ran.size(), 1u);
    EXPECT_NE(g_ran[0].find("/KEYCMD/TOOL.CMD"), std::string::npos) << g_ran[0];
    EXPECT_EQ(g_messages, 0);
    for (uint32_t key : {77u, 78u, 79u})
        EXPECT_TRUE(DispatchKey(key, kKeyAlt, sink)) << key;
    EXPECT_EQ(g_ran.size(), 1u);
    EXPECT_EQ(g_messages, 3);
    EXPECT_EQ(sent.size(), 1u);
}

TEST(KeyScriptName, OnlyNamesInsideKeycmd)
{
    for (const char* good : {"TOOL", "tool_2", "ÜBER", "a.b", ""})
        EXPECT_TRUE(IsKeyScriptName(good)) << good;
    for (const char* bad : {"..", "../TOOL", "a/b", "a\\b", "..TOOL", "/etc/x"})
        EXPECT_FALSE(IsKeyScriptName(bad)) << bad;
}

// The edit dialog's OK: what is refused keeps the binding as it was.
TEST(KeyMapEdit, OkChecksTheScriptNameAndWarnsOfATakenKey)
{
    KeyMap map;
    map.items.push_back(std::make_unique<EditorCommand>(75, kKeyCtrl));
    map.items.back()->name = "Delete line";
    map.items.back()->Command = 21452;
    map.items.push_back(std::make_unique<EditorCommand>(0, 0));
    EditorCommand& script = *map.items.back();
    script.Command = 0;
    script.Script = "<Undefined>";
    struct Row {
        const char* script;
        uint32_t key, mods, answer;
        const char* stored;
        bool warned;
    } rows[] = {
        {"", 76, 0, 5119, "<Undefined>", false},
        {"../TOOL", 76, 0, 6920, "<Undefined>", false},
        {"a\\b", 76, 0, 6920, "<Undefined>", false},
        {"TOOL", 75, kKeyCtrl, 0, "TOOL", true}, // taken: stored anyway, with the warning
        {"ÜBER", 76, kKeyAlt, 0, "ÜBER", false},
    };
    for (const Row& r : rows) {
        const EditorCommand* taken = nullptr;
        const uint32_t oldKey = script.Key;
        EXPECT_EQ(ApplyEditKey(map, script, "Run it", r.script, r.key, r.mods, &taken), r.answer) << r.script;
        EXPECT_EQ(script.Script, r.stored);
        EXPECT_EQ(script.Key, r.answer ? oldKey : r.key);
        EXPECT_EQ(taken, r.warned ? map.items[0].get() : nullptr) << r.script;
    }
    EXPECT_EQ(script.name, "Run it");
    // A command binding keeps its description and takes only the key.
    EXPECT_EQ(ApplyEditKey(map, *map.items[0], "changed", "", 77, 0, nullptr), 0u);
    EXPECT_EQ(map.items[0]->name, "Delete line");
    EXPECT_EQ(map.items[0]->Key, 77u);
}

} // namespace
