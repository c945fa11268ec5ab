// Test entry: every test program runs with a real QApplication on the offscreen platform.
#include "ProgramDirectoryCheck.h"
#include "platform/Directories.h"
#include "platform/ExitRoutines.h"
#include "platform/NumericLocale.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A directory of the test process's own, removed when the process ends (not by a child forked
// from it).
const fs::path& OwnDirectory()
{
    static const fs::path dir = fs::temp_directory_path() / ("zenta-test-" + std::to_string(getpid()));
    return dir;
}
pid_t g_owner = 0;

void RemoveOwnDirectory()
{
    std::error_code error;
    if (getpid() == g_owner)
        fs::remove_all(OwnDirectory(), error);
}

// The program's exit routines write its histories when the process ends, from whatever the tests
// left in them: here they run in the process's own directory, never into the one the tests run in.
void RunExitRoutinesAside()
{
    const fs::path current = fs::current_path();
    const std::string programDir = ProgramDir(), startupDir = StartupDir();
    fs::current_path(OwnDirectory());
    SetProgramDir(OwnDirectory().string());
    SetStartupDir(OwnDirectory().string());
    RunExitRoutines();
    SetStartupDir(startupDir);
    SetProgramDir(programDir);
    fs::current_path(current);
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Pictures that tests read pixel by pixel must not depend on the fonts this machine happens to
    // have, nor on a scale the user's desktop asks for.
    setenv("FONTCONFIG_FILE", ZENTA_SOURCE_DIR "/tests/fonts.conf", 1);
    for (const char* scale : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                              "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI", "QT_SCALE_FACTOR_ROUNDING_POLICY"})
        unsetenv(scale);
    // A test that needs a scaled screen starts a child of its own with ZENTA_TEST_SCALE.
    if (const char* scale = std::getenv("ZENTA_TEST_SCALE"))
        setenv("QT_SCALE_FACTOR", scale, 1);
    testing::InitGoogleTest(&argc, argv);
    // The trace log goes into the directory the program started in: for a test process, one of
    // its own, not the program directory the tests run in. A test of the log names its own.
    std::error_code error;
    fs::remove_all(OwnDirectory(), error);
    fs::create_directories(OwnDirectory(), error);
    g_owner = getpid();
    std::atexit(&RemoveOwnDirectory);
    SetStartupDir(OwnDirectory().string());
    const fs::path programDir = program_directory_check::TheProgramDirectory();
    const program_directory_check::Listing atStart = program_directory_check::List(programDir);
    testing::UnitTest::GetInstance()->listeners().Append(new program_directory_check::Listener(programDir));
    int result = 0;
    {
        QApplication app(argc, argv);
        KeepNumbersInCLocale();
        result = RUN_ALL_TESTS();
    }
    RunExitRoutinesAside();
    const std::string differences = program_directory_check::Differences(atStart, program_directory_check::List(programDir));
    if (!differences.empty()) {
        std::string message = program_directory_check::Advice(programDir);
        message.replace(message.find("%s"), 2, differences);
        std::fprintf(stderr, "At the end of the test program: %s\n", message.c_str());
        result = 1;
    }
    return result;
}
