// The programmer's script bindings in the program started as main starts it, on the
// demonstration programmer: the production script of the language reference programs, reads
// back and logs its chips headless; the bindings' values, errors and the refusal while a driver
// operation runs.
#include "AppTestSupport.h"

#include "common/FrameOptions.h"
#include "frame/messages/ConsoleList.h"
#include "frame/main/MainMenu.h"
#include "platform/RecordingPresenter.h"
#include "programmer/Buffer.h"
#include "programmer/DeviceSelection.h"
#include "programmer/SubLevel.h"
#include "programmer/program/DlgProgramTab.h"
#include "programmer/program/MessageWindow.h"
#include "programmer/program/ProgramCommands.h"
#include "programmer/program/ProgramEngine.h"
#include "programmer/program/ProgramOptions.h"
#include "programmer/program/ProgramWindow.h"
#include "script/CompilePath.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The closing example of the language reference: the code block after its heading.
std::string ProductionScript()
{
    const std::string doc = ReadAll(std::string(ZENTA_SOURCE_DIR) + "/doc/ScriptLanguage.md");
    const size_t heading = doc.find("## A production script");
    const size_t start = doc.find("```c\n", heading);
    if (heading == std::string::npos || start == std::string::npos)
        return "";
    return doc.substr(start + 5, doc.find("```\n", start + 5) - start - 5);
}

// 16 bytes at 0000 and 4 at 0FFC, the last bytes of the AT89C51's 4 KB.
const char kImage[] = ":10000000000102030405060708090A0B0C0D0E0F78\n"
                      ":040FFC00DEADBEEFB9\n"
                      ":00000001FF\n";

// Every text the running program showed since the console had `before` lines, and the boxes.
std::string Shown(size_t before, RecordingPresenter& presenter)
{
    std::string all;
    const ConsoleList& list = TheConsoleList();
    for (size_t i = before; i < list.Count(); ++i)
        all += list[i].text + "\n";
    for (const std::string& line : presenter.Lines())
        all += line + "\n";
    return all;
}

TEST(ProgrammerScript, TheProductionScriptProgramsReadsBackAndLogsEveryChip)
{
    StartFresh();
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    const std::string script = ProductionScript();
    ASSERT_NE(script.find("ExecFunction(\"Auto Programming\""), std::string::npos);
    std::string log, chip, shown;
    RunProgram([&](ApWindow&) {
        std::ofstream("PRODUCT.HEX") << kImage;
        std::ofstream("PRODUCT.CMD") << script;
        const size_t before = TheConsoleList().Count();
        RunCommandFile("PRODUCT", "", "", 0);
        log = ReadAll("PRODUCT.LOG");
        chip = ReadAll("SIM/Atmel_AT89C51_Code.bin");
        shown = Shown(before, presenter);
    });
    // The image's bytes, and 0xFF in the rest of the 4 KB.
    const uint32_t sum = 0x78 + 0xDE + 0xAD + 0xBE + 0xEF + (4096 - 20) * 0xFF;
    EXPECT_EQ(log, Format("chip 1: passed\nchip 2: passed\nchip 3: passed\n3 of 3 chips passed, image checksum %08X\n",
                          sum))
        << shown;
    ASSERT_EQ(chip.size(), 4096u) << shown;
    EXPECT_EQ(chip.substr(0, 4), std::string("\x00\x01\x02\x03", 4));
    EXPECT_EQ(chip.substr(0xFFC), "\xDE\xAD\xBE\xEF");
}

TEST(ProgrammerScript, TheBindingsReadWriteAndRefuseAsTheProgramWindowDoes)
{
    StartFresh();
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    std::string printed, shown, pane;
    uint8_t insertTest = 0;
    RunProgram([&](ApWindow&) {
        std::ofstream("IMAGE.HEX") << kImage;
        std::ofstream("BIND.CMD")
            << "void main() {\n"
               " unsigned long f; int r;\n"
               " f = fopen(\"BIND.LOG\", \"w\");\n"
               " r = SetDevice(\"Atmel\", \"AT89C51\");\n"
               " LoadProgram(\"IMAGE.HEX\", 0, 0, 0);\n"
               " InsertTest = 7; DialogOnError = 0;\n"
               " fprintf(f, \"%d %d %d %d\\n\", r, SubLevel(1, 2), InsertTest, DialogOnError);\n"
               " SetProgOption(\"verify MODE\", \"fail verify on purpose\");\n"
               " fprintf(f, \"%d \", ExecFunction(\"Verify\", 0, 0));\n"
               " fprintf(f, \"[%s] \", LastErrorMessage);\n"
               " ProgOptionDefault(\"Verify mode\");\n"
               " SetProgOption(\"Serial number\", \"SN-0001\");\n"
               " AllProgOptionsDefault();\n"
               " fprintf(f, \"%d\\n\", ExecFunction(\"Auto Programming\", SubLevel(0, 1), 2));\n"
               " mprintf(\"%s: %d\", \"printed\", 5);\n"
               " fprintf(f, \"%lX %lX %lX\", ChipStartAddr, ChipEndAddr, BufferStartAddr);\n"
               " fclose(f);\n"
               "}\n";
        const size_t before = TheConsoleList().Count();
        RunCommandFile("BIND", "", "", 0);
        printed = ReadAll("BIND.LOG");
        shown = Shown(before, presenter);
        insertTest = InsertTest;
        if (ProgramWindow* w = TheProgramWindow(); w && w->Pane())
            for (const std::string& row : w->Pane()->RowTexts())
                pane += row + "\n";
    });
    // The verify failed on purpose: the driver's message is the last error; the defaults
    // make auto programming pass again.
    EXPECT_EQ(printed.substr(0, printed.find('\n') + 1), "1 6 1 0\n") << shown;
    EXPECT_EQ(printed.substr(printed.find('\n') + 1, 2), "1 ") << printed;
    EXPECT_NE(printed.find("] 0\n"), std::string::npos) << printed << shown;
    EXPECT_GT(printed.find("] 0\n"), printed.find("[") + 2) << "the last error names the failure: " << printed;
    EXPECT_EQ(insertTest, 1);
    // No function is selected on the Program page: its sub-level has no addresses to give.
    EXPECT_EQ(printed.substr(printed.rfind('\n') + 1), "0 0 0");
    EXPECT_NE(pane.find("printed: 5"), std::string::npos) << pane;
}

// An option a script sets is the one the next run uses and reads back after it, whichever page
// of the Program window is in front; a blank check switched off by the script lets a chip
// already programmed be programmed again.
TEST(ProgrammerScript, AnOptionTheScriptSetsIsTheOneTheNextRunUses)
{
    StartFresh();
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    const std::pair<const char*, uint8_t*> options[] = {
        {"InsertTest", &InsertTest},
        {"ReverseBytesOrder", &ReverseBytes},
        {"BlankCheck", &BlankCheck},
        {"VerifyAfterProgram", &VerifyAfterProgram},
        {"VerifyAfterRead", &VerifyAfterRead},
    };
    auto allOff = [&] {
        for (const auto& option : options)
            *option.second = 0;
    };
    std::string printed, wanted, reprogrammed, shown;
    std::vector<std::string> lastRows(2);
    RunProgram([&](ApWindow&) {
        std::ofstream("IMAGE.HEX") << kImage;
        std::ofstream("SEL.CMD") << "void main() { SetDevice(\"Atmel\", \"AT89C51\"); LoadProgram(\"IMAGE.HEX\", 0, 0, 0); }\n";
        RunCommandFile("SEL", "", "", 0);
        ProgramWindow* window = OpenProgramWindow();
        ASSERT_NE(window, nullptr);
        const size_t before = TheConsoleList().Count();
        for (int page : {1, 0})
            for (const auto& [name, variable] : options)
                for (int value : {0, 1}) {
                    // The page shows the other value when the script starts.
                    allOff();
                    *variable = static_cast<uint8_t>(!value);
                    window->RefreshPages();
                    window->ShowPage(page);
                    std::ofstream("OPT.CMD") << "void main() { unsigned long f; f = fopen(\"OPT.LOG\", \"a\");\n " << name
                                             << " = " << value << "; ExecFunction(\"Read\", 0, 1);\n fprintf(f, \"" << name
                                             << "=%d \", " << name << "); fclose(f); }\n";
                    RunCommandFile("OPT", "", "", 0);
                    wanted += Format("%s=%d ", name, value);
                }
        printed = ReadAll("OPT.LOG");
        // The chip is programmed; the Programming Modes page shows the blank check on.
        allOff();
        std::ofstream("PROG.CMD") << "void main() { ExecFunction(\"Erase\", 0, 1); ExecFunction(\"Program\", 0, 1); }\n";
        RunCommandFile("PROG", "", "", 0);
        BlankCheck = 1;
        window->RefreshPages();
        window->ShowPage(0);
        std::ofstream("AGAIN.CMD") << "void main() { unsigned long f; f = fopen(\"AGAIN.LOG\", \"w\"); BlankCheck = 0;\n"
                                      " fprintf(f, \"%d %d\", ExecFunction(\"Program\", 0, 1), BlankCheck); fclose(f); }\n";
        RunCommandFile("AGAIN", "", "", 0);
        reprogrammed = ReadAll("AGAIN.LOG");
        shown = Shown(before, presenter);
        for (const std::string& row : window->Pane()->RowTexts())
            if (!row.empty())
                lastRows = {lastRows.back(), row};
        allOff();
    });
    EXPECT_EQ(printed, wanted) << shown;
    // ExecFunction gives 0 for a run that passed.
    EXPECT_EQ(reprogrammed, "0 0") << shown;
    // The second program follows the first at once: no blank check ran before it.
    for (const std::string& row : lastRows)
        EXPECT_EQ(row.rfind("Programming Code:", 0), 0u) << row;
}

// On a device with two areas, the blank check and the verifies that the options add are those of
// the area the function works on: a correct program of either area passes with them on, a wrong
// one fails.
TEST(ProgrammerScript, TheAddedChecksOfAFunctionAreThoseOfItsArea)
{
    StartFresh();
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    std::string printed, shown;
    RunProgram([&](ApWindow&) {
        std::ofstream("IMAGE.HEX") << kImage;
        std::ofstream("AREAS.CMD")
            << "void main() {\n"
               " unsigned long f, a;\n"
               " f = fopen(\"AREAS.LOG\", \"w\");\n"
               " SetDevice(\"Atmel\", \"AT89S8252\");\n"
               " LoadProgram(\"IMAGE.HEX\", 0, 0, 0);\n"
               " for (a = 0; a < 2048; a++) SetByte(a, SubLevel(0, 1), (a * 7 + 3) & 0xFF);\n"
               " BlankCheck = 1; VerifyAfterProgram = 1; VerifyAfterRead = 1;\n"
               " fprintf(f, \"%d \", ExecFunction(\"Program\", 0, 1));\n"
               " fprintf(f, \"%d \", ExecFunction(\"Data EEPROM^Program\", SubLevel(0, 1), 1));\n"
               " fprintf(f, \"%d \", ExecFunction(\"Data EEPROM^Read\", SubLevel(0, 1), 1));\n"
               " BlankCheck = 0; VerifyAfterProgram = 0; VerifyAfterRead = 0;\n"
               " fprintf(f, \"%d \", ExecFunction(\"Data EEPROM^Program\", SubLevel(0, 1), 1));\n"
               " SetByte(0, 0, 0xFF); VerifyAfterProgram = 1;\n"
               " fprintf(f, \"%d\", ExecFunction(\"Program\", 0, 1));\n"
               " VerifyAfterProgram = 0;\n"
               " fclose(f);\n"
               "}\n";
        const size_t before = TheConsoleList().Count();
        RunCommandFile("AREAS", "", "", 0);
        printed = ReadAll("AREAS.LOG");
        shown = Shown(before, presenter);
        if (ProgramWindow* w = TheProgramWindow(); w && w->Pane())
            for (const std::string& row : w->Pane()->RowTexts())
                shown += row + "\n";
        BlankCheck = VerifyAfterProgram = VerifyAfterRead = 0;
    });
    // The code programmed; the data EEPROM programmed and read back, with its own checks and
    // then without; the code programmed again over a byte it cannot take.
    EXPECT_EQ(printed, "0 0 0 0 1") << shown;
}

// The address variables are the fields of the Program page's sub-level; a write goes through the
// Addresses page only while it is in front.
TEST(ProgrammerScript, AddressVariablesFollowTheAddressesPage)
{
    StartFresh();
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    std::string printed, shown;
    RunProgram([&](ApWindow&) {
        std::ofstream("SEL.CMD") << "void main() { SetDevice(\"Atmel\", \"AT89C51\"); }\n";
        RunCommandFile("SEL", "", "", 0);
        ProgramWindow* window = OpenProgramWindow();
        ASSERT_NE(window, nullptr);
        window->ProgramTab()->SelectFunction(FindFunItemByPath("Program"));
        window->ShowPage(0);
        std::ofstream("ADDR.CMD") << "void main() { unsigned long f; f = fopen(\"ADDR.LOG\", \"a\");\n"
                                     " fprintf(f, \"%lX %lX \", ChipStartAddr, ChipEndAddr); ChipEndAddr = 0x7FF;\n"
                                     " fprintf(f, \"%lX;\", ChipEndAddr); fclose(f); }\n";
        const size_t before = TheConsoleList().Count();
        RunCommandFile("ADDR", "", "", 0);
        window->ShowPage(2);
        RunCommandFile("ADDR", "", "", 0);
        printed = ReadAll("ADDR.LOG");
        shown = Shown(before, presenter);
    });
    EXPECT_EQ(printed, "0 FFF FFF;0 FFF 7FF;") << shown;
}

TEST(ProgrammerScript, ErrorsOfTheBindingsStopTheScriptWithTheirMessage)
{
    StartFresh();
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    struct Case {
        const char* call;
        const char* message;
    };
    const Case cases[] = {
        {"ExecFunction(\"No such function\", 0, 1)", "ExecFunction():  Invalid programming function or menu name:\n'No such function'"},
        {"ExecFunction(\"Program\", 4, 1)", "ExecFunction():  Invalid address space"},
        // An int count: -1 would be 65,535 repetitions, -32768 the 32,768 of its bits.
        {"ExecFunction(\"Verify\", 0, -1)", "ExecFunction():  Number of repetitions cannot be negative: -1"},
        {"ExecFunction(\"Verify\", 0, -32768)", "ExecFunction():  Number of repetitions cannot be negative: -32768"},
        {"SetProgOption(\"No such option\", \"1\")", "SetProgOption():  Invalid programming option name"},
        {"SetProgOption(\"Verify mode\", \"Sometimes\")", "SetProgOption():  Invalid programming option name"},
        {"SetProgOption(\"Device ID\", \"1\")", "SetProgOption():  This programming option cannot be changed"},
        {"SetProgOption(\"Serial number\", \"0123456789ABCDEFG\")",
         "SetProgOption():  Programming option string is too long.\nMax. length is 16."},
        {"ProgOptionDefault(\"Nothing\")", "ProgOptionDefault():  Invalid programming option name"},
        {"GetByte(0x1000, 0)", "GetByte():  Address     1000H is out of range (0H...FFFH)"},
    };
    std::vector<std::string> shown(std::size(cases));
    RunProgram([&](ApWindow&) {
        std::ofstream("SEL.CMD") << "void main() { SetDevice(\"Atmel\", \"AT89C51\"); }\n";
        RunCommandFile("SEL", "", "", 0);
        for (size_t i = 0; i < std::size(cases); ++i) {
            const std::string name = "E" + std::to_string(i);
            std::ofstream(name + ".CMD") << "void main() { " << cases[i].call << "; printf(\"went on\"); }\n";
            presenter.Clear();
            const size_t before = TheConsoleList().Count();
            RunCommandFile(name, "", "", 0);
            shown[i] = Shown(before, presenter);
        }
    });
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_NE(shown[i].find(cases[i].message), std::string::npos) << cases[i].call << "\n" << shown[i];
        EXPECT_EQ(shown[i].find("went on"), std::string::npos) << cases[i].call;
    }
}

// Run hands the main window an idle pass and the script waits for the next poll, in the program
// as in the engine alone.
TEST(ProgrammerScript, RunLetsTheScriptGoOnAtTheNextPoll)
{
    StartFresh();
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    std::string printed;
    RunProgram([&](ApWindow&) {
        std::ofstream("RUN.CMD") << "void main() { unsigned long f; Run(); f = fopen(\"RUN.LOG\", \"w\");\n"
                                    " fprintf(f, \"resumed\"); fclose(f); }\n";
        RunCommandFile("RUN", "", "", 0);
        QElapsedTimer timer;
        timer.start();
        while (printed.empty() && timer.elapsed() < 3000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            printed = ReadAll("RUN.LOG");
        }
    });
    EXPECT_EQ(printed, "resumed");
}

// A number outside an option's limits is the operator's box, not a script error: the script goes on.
TEST(ProgrammerScript, NumbersOutsideAnOptionsLimitsAreShownAndNotStored)
{
    StartFresh();
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    std::string printed, shown;
    RunProgram([&](ApWindow&) {
        std::ofstream("NUM.CMD") << "void main() { unsigned long f; SetDevice(\"AMD\", \"AM27C256\");\n"
                                    " SetProgOption(\"Programming pulse width\", \"5000\");\n"
                                    " SetProgOption(\"VCC for verify\", \"4.75\");\n"
                                    " SetProgOption(\"VCC for verify\", \"7\");\n"
                                    " f = fopen(\"NUM.LOG\", \"w\"); fprintf(f, \"went on %d\", SubLevel(0, 5)); fclose(f); }\n";
        const size_t before = TheConsoleList().Count();
        RunCommandFile("NUM", "", "", 0);
        printed = ReadAll("NUM.LOG");
        shown = Shown(before, presenter);
    });
    EXPECT_EQ(printed, "went on 5") << shown;
    EXPECT_NE(shown.find("Value 5000.00 is out of range of 10.00...1000.00"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Value 7.00 is out of range of 4.50...6.50"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Value 4.75"), std::string::npos) << shown;
}

// A script started while auto programming runs (a key's script, a waiting script resumed) must
// not select a device or start a second run under it.
TEST(ProgrammerScript, SelectingAndRunningAreRefusedWhileADriverOperationRuns)
{
    StartFresh();
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    std::string shown, printed;
    bool wasActive = false;
    RunProgram([&](ApWindow& frame) {
        std::ofstream("SEL.CMD") << "void main() { SetDevice(\"Atmel\", \"AT89C51\"); }\n";
        RunCommandFile("SEL", "", "", 0);
        std::ofstream("DURING.CMD") << "void main() { unsigned long f; f = fopen(\"DURING.LOG\", \"w\");\n"
                                       " fprintf(f, \"%d\", ExecFunction(\"Program\", 0, 1)); fclose(f);\n"
                                       " SetDevice(\"AMD\", \"AM27C256\"); }\n";
        const size_t before = TheConsoleList().Count();
        QTimer::singleShot(0, [&] {
            wasActive = ProgrammingActive();
            RunCommandFile("DURING", "", "", 0);
        });
        RouteCommand(frame, CM_AUTOPROGRAMMING);
        shown = Shown(before, presenter);
        printed = ReadAll("DURING.LOG");
    });
    ASSERT_TRUE(wasActive) << "the script ran after the operation: " << shown;
    EXPECT_EQ(printed, "1");
    // Told, not stopped: the script goes on to its log and its next call.
    EXPECT_NE(shown.find("ExecFunction(): not possible while a programmer operation is running"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find("SetDevice(): not possible while a programmer operation is running"), std::string::npos)
        << shown;
}

} // namespace
