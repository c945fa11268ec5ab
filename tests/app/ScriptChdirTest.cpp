// A script's chdir moves only the scripts' own relative paths: Re-load reads the file loaded
// before it, and the session, desktop and options files are saved where the program started.
#include "AppTestSupport.h"
#include "frame/NeighbourHooks.h"
#include "platform/RecordingPresenter.h"
#include "script/CompilePath.h"

#include <fstream>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The names of the files in a directory with one of the extensions.
std::vector<std::string> ConfigFilesIn(const fs::path& dir)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".SES" || ext == ".DSK" || ext == ".OPT")
            found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

TEST(ScriptChdir, ReloadAndTheSavesAtExitKeepTheirFiles)
{
    StartFresh();
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    ScratchDirectory scratch("zenta-chdir-", true);
    const fs::path start = scratch.Path();
    std::ofstream(start / "IMAGE.HEX") << ":040000001122334452\n:00000001FF\n";
    std::ofstream(start / "CHDIR.CMD")
        << "void main() { unsigned long f;\n"
           " SetDevice(\"Atmel\", \"AT89C51\"); LoadProgram(\"IMAGE.HEX\", 0, 0, 0);\n"
           " mkdir(\"\xE4\xE0\xEB\xE5\xEA\xEE\"); chdir(\"\xE4\xE0\xEB\xE5\xEA\xEE\");\n"
           " SetByte(0, 0, 0x55); ReloadProgram();\n"
           " f = fopen(\"CHDIR.LOG\", \"w\"); fprintf(f, \"%X \", GetByte(0, 0)); SetByte(1, 0, 0x66); fclose(f); }\n";
    std::string lastProgram;
    uint32_t afterOperatorReload = 0;
    QTimer::singleShot(300, [&] {
        ApWindow* frame = MainWindow();
        ASSERT_NE(frame, nullptr);
        RunCommandFile((start / "CHDIR").string(), "", "", 0);
        lastProgram = Neighbour::LastProgram;
        // The operator's Re-load, with the current directory still where the script left it.
        if (QAction* reload = frame->FindCommandAction(CM_RELOAD))
            reload->trigger();
        std::ofstream(start / "BYTE1.CMD")
            << "void main() { unsigned long f; f = fopen(\"BYTE1.LOG\", \"w\"); fprintf(f, \"%X\", GetByte(1, 0));"
               " fclose(f); }\n";
        RunCommandFile((start / "BYTE1").string(), "", "", 0);
        afterOperatorReload = 1;
        if (QAction* exit = frame->FindCommandAction(CM_EXIT))
            exit->trigger();
    });
    const char* argv[] = {"zenta", "/M1", nullptr};
    EXPECT_EQ(OwlMain(2, const_cast<char**>(argv)), 0);
    TheInputHistory().Clear();

    const fs::path moved = start / "далеко";
    std::string shown;
    for (const std::string& line : presenter.Lines())
        shown += line + "\n";
    EXPECT_EQ(lastProgram, (start / "IMAGE.HEX").string());
    EXPECT_EQ(afterOperatorReload, 1u);
    // The script's Re-load restored the byte; the operator's restored the one set after it. The
    // scripts' own relative names follow the chdir.
    EXPECT_EQ(ReadAll(moved / "CHDIR.LOG"), "11 ") << shown;
    EXPECT_EQ(ReadAll(moved / "BYTE1.LOG"), "22") << shown;
    EXPECT_EQ(ConfigFilesIn(moved), std::vector<std::string>{});
    // Under the programmer's name at the end, as without the chdir.
    EXPECT_EQ(ConfigFilesIn(start), (std::vector<std::string>{"ZENTA.SES", "ZP48.DSK", "ZP48.OPT"}));
}

} // namespace
