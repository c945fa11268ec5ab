// A key bound to a script in the running program runs KEYCMD/<name>.CMD through the real
// compiler and interpreter.
#include "FreshProgram.h"
#include "ScratchDirectory.h"
#include "editor/KeyMap.h"
#include "platform/Directories.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

TEST(KeyMapScript, ABoundKeyRunsItsCommandFile)
{
    // KEYCMD lies in the program directory: this one's own.
    ScratchDirectory scratch("zenta-keymap-script-");
    StartFresh();
    ASSERT_NE(GetKeyScriptRunner(), nullptr);
    namespace fs = std::filesystem;
    const std::string name = "KM" + std::to_string(getpid() % 100000);
    const fs::path keycmd = fs::path(ProgramDir()) / "KEYCMD";
    const fs::path result = fs::temp_directory_path() / (name + "-result.txt");
    fs::create_directories(keycmd);
    fs::remove(result);
    std::ofstream(keycmd / (name + ".CMD")) << "void main()\n{\n    unsigned long f;\n"
                                               "    f = fopen(\"" << result.string() << "\", \"w\");\n"
                                               "    fprintf(f, \"key %d\\n\", 6 * 7);\n    fclose(f);\n}\n";
    KeyMap& map = TheKeyMap();
    auto kept = std::move(map.items);
    map.items.clear();
    map.items.push_back(std::make_unique<EditorCommand>(75, kKeyCtrl | kKeyAlt));
    map.items.back()->Command = 0;
    map.items.back()->Script = name;

    EXPECT_TRUE(DispatchKey(75, kKeyCtrl | kKeyAlt, nullptr));
    // The interpreter runs in steps between events.
    QElapsedTimer waited;
    waited.start();
    while (!fs::exists(result) && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::string line;
    std::getline(std::ifstream(result), line);
    EXPECT_EQ(line, "key 42");

    map.items = std::move(kept);
    fs::remove(result);
}

} // namespace
