// The target-memory, run-control and program-load built-ins through the real compiler and
// interpreter, over a chip with byte, word and double-word sub-levels.
#include "BuiltinChipFixture.h"

#include "common/FileSave.h"
#include "common/FrameOptions.h"

#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>

using namespace scripttest;

namespace {

using TargetBuiltins = BuiltinChipTest;

// Space 0: 64 K bytes; space 1: 16 words; space 2: 16 double words; space 3 and 4 name nothing.
const ScriptCase kMemoryCases[] = {
    // Units and byte order: the unit at the lower address is the low-order part.
    {"void main() { SetByte(0x10, 0, 0x1A5); printf(\"%X %X\", GetByte(0x10, 0), GetByte(0x11, 0)); }", "A5 0", ""},
    {"void main() { SetByte(0, 0, 1); SetByte(1, 0, 2); SetByte(2, 0, 3); SetByte(3, 0, 4);\n"
     " printf(\"%lX %X\", GetDword(0, 0), GetWord(1, 0)); }",
     "4030201 302", ""},
    {"void main() { SetDword(0x20, 0, 0x11223344); SetWord(0x30, 0, 0xABCD);\n"
     " printf(\"%X %X %X %X\", GetByte(0x20, 0), GetByte(0x23, 0), GetByte(0x30, 0), GetByte(0x31, 0)); }",
     "44 11 CD AB", ""},
    // Word units: a word is one unit, a double word two.
    {"void main() { SetWord(2, 1, 0x1234); SetWord(3, 1, 0xABCD);\n"
     " printf(\"%X %X %lX\", GetByte(2, 1), GetWord(2, 1), GetDword(2, 1)); }",
     "1234 1234 ABCD1234", ""},
    // Double-word units: a word moves nothing, a byte reads the whole unit and gives its low half.
    {"void main() { SetDword(1, 2, 0x89ABCDEF); SetWord(1, 2, 0); SetByte(2, 2, 0x12345678);\n"
     " printf(\"%X %X %lX %lX\", GetByte(1, 2), GetWord(1, 2), GetDword(1, 2), GetDword(2, 2)); }",
     "CDEF 0 89ABCDEF 5678", ""},
    // Blocks: the array's element size counts, in units of the space.
    {"void main() { unsigned char a[4]; unsigned char b[4]; a[0] = 9; a[1] = 8; a[2] = 7; a[3] = 6;\n"
     " SetMemory(a, 4, 0x40, 0); GetMemory(b, 3, 0x41, 0); printf(\"%d %d %d %X\", b[0], b[1], b[2], GetByte(0x43, 0)); }",
     "8 7 6 6", ""},
    {"void main() { unsigned int w[2]; SetWord(5, 1, 0x55AA); SetWord(6, 1, 0x1234); GetMemory(w, 2, 5, 1);\n"
     " printf(\"%X %X\", w[0], w[1]); }",
     "55AA 1234", ""},
    {"void main() { unsigned char a[10]; GetMemory(a, 10, 0, 1); printf(\"read\"); }", "",
     "GetMemory():  Too short array"},
    // GetMemory writes its array: a read-only one is refused before anything moves.
    {"extern char ApplName[];\nvoid main() { SetByte(0, 0, 'X'); GetMemory(ApplName, 1, 0, 0); printf(\"read\"); }", "",
     "Attempt to write to a read-only array"},
    {"void main() { unsigned char a[4]; SetMemory(a, 4, 0xFFFE, 0); printf(\"written\"); }", "",
     "SetMemory():  Address    10001H is out of range (0H...FFFFH)"},
    // Checksums add the bytes of every unit, in blocks of 8192 units.
    {"void main() { SetByte(0x8000, 0, 1); SetByte(0x9FFF, 0, 2); SetByte(0xA000, 0, 4); SetByte(0xFFFF, 0, 0x80);\n"
     " printf(\"%lu %lu %lu %lu\", CheckSum(0x8000, 0x9FFF, 0), CheckSum(0x8000, 0xA000, 0),\n"
     " CheckSum(0x9FFF, 0x9FFF, 0), CheckSum(0xA001, 0xFFFF, 0)); }",
     "3 7 2 128", ""},
    {"void main() { SetWord(0, 1, 0x0102); SetDword(15, 2, 0xFFFFFFFF); printf(\"%lu %lu\", CheckSum(0, 0, 1),\n"
     " CheckSum(15, 15, 2)); }",
     "3 1020", ""},
    // A failing built-in ends its statement and the script.
    {"void main() { printf(\"%lu\", CheckSum(5, 4, 0)); }", "",
     "CheckSum():  End address should be greater than start address"},
    // Limits of the spaces, and the address check of the programmer.
    {"void main() { printf(\"%lX %lX %lX %lX\", MinAddr(0), MaxAddr(0), MaxAddr(1), MaxAddr(2)); }", "0 FFFF F F",
     ""},
    {"void main() { printf(\"%X\", GetByte(0x10000, 0)); }", "",
     "GetByte():  Address    10000H is out of range (0H...FFFFH)"},
    {"void main() { SetByte(0, 3, 1); printf(\"set\"); }", "", "SetByte():  Invalid address space"},
    {"void main() { printf(\"%X\", GetWord(0, 4)); }", "", "GetWord():  Invalid address space"},
};

TEST_F(TargetBuiltins, MemoryUnitsBlocksAndChecksums)
{
    for (size_t i = 0; i < std::size(kMemoryCases); ++i)
        ExpectCase(kMemoryCases[i], Outcome(kMemoryCases[i].source, "M" + std::to_string(i)));
}

// One-address accesses at the last address of each space, with the id's high byte ignored, and
// the values that do not fit a unit.
const ScriptCase kEdgeCases[] = {
    {"void main() { SetByte(0xFFFF, 0, 0x5A); SetWord(15, 1, 0xBEEF); SetDword(15, 2, 0xCAFEF00D);\n"
     " printf(\"%X %X %lX %X\", GetByte(0xFFFF, 0), GetWord(15, 1), GetDword(15, 2), GetByte(15, 2)); }",
     "5A BEEF CAFEF00D F00D", ""},
    {"void main() { SetByte(3, 1, 0x12345); SetByte(7, 0x100, 0x1FF); printf(\"%X %X\", GetWord(3, 1), GetByte(7, 0)); }",
     "2345 FF", ""},
    {"void main() { printf(\"%X\", GetByte(16, 1)); }", "", "GetByte():  Address       10H is out of range (0H...FH)"},
    {"void main() { SetDword(16, 2, 1); printf(\"set\"); }", "",
     "SetDword():  Address       10H is out of range (0H...FH)"},
    {"void main() { printf(\"%X\", GetByte(0, 0x103)); }", "", "GetByte():  Invalid address space"},
    {"void main() { SetWord(0xFFFFFFFF, 0, 1); printf(\"set\"); }", "",
     "SetWord():  Address FFFFFFFFH is out of range (0H...FFFFH)"},
};

TEST_F(TargetBuiltins, OneAddressAccessesAtTheEdgesOfSpaces)
{
    for (size_t i = 0; i < std::size(kEdgeCases); ++i)
        ExpectCase(kEdgeCases[i], Outcome(kEdgeCases[i].source, "E" + std::to_string(i)));
}

// A word or double word that runs past the last address of its space is refused before anything
// moves, by the buffer check and by any other installed check alike; the message names the last
// address of the access.
TEST_F(TargetBuiltins, AnAccessRunningPastTheEndOfItsSpaceMovesNothing)
{
    struct Case {
        const char* access;
        uint16_t space;
        uint32_t first;
        const char* error;
    };
    const Case cases[] = {
        {"SetDword(0xFFFE, 0, 0xAABBCCDD)", 0, 0xFFFE, "SetDword():  Address    10001H is out of range (0H...FFFFH)"},
        {"SetWord(0xFFFF, 0, 0xAABB)", 0, 0xFFFF, "SetWord():  Address    10000H is out of range (0H...FFFFH)"},
        {"SetDword(15, 1, 0xAABBCCDD)", 1, 15, "SetDword():  Address       10H is out of range (0H...FH)"},
        {"printf(\"%lX\", GetDword(0xFFFD, 0))", 0, 0xFFFD, "GetDword():  Address    10000H is out of range (0H...FFFFH)"},
        {"printf(\"%X\", GetWord(0xFFFF, 0))", 0, 0xFFFF, "GetWord():  Address    10000H is out of range (0H...FFFFH)"},
        {"printf(\"%lX\", GetDword(15, 1))", 1, 15, "GetDword():  Address       10H is out of range (0H...FH)"},
    };
    for (bool otherCheck : {false, true}) {
        if (otherCheck)
            Neighbour::ScriptAddressCheck = [](uint16_t space, uint32_t address) {
                return CheckBufferAddress(space, address);
            };
        for (const Case& c : cases) {
            const uint8_t before[4] = {0x5A, 0x5A, 0x5A, 0x5A};
            chip_->WriteUnits(before, c.first, 1, c.space);
            const std::string source = std::string("void main() { ") + c.access + "; printf(\"moved\"); }";
            ExpectCase({source.c_str(), "", c.error}, Outcome(source));
            uint8_t after[4] = {};
            chip_->ReadUnits(after, c.first, 1, c.space);
            EXPECT_EQ(after[0], 0x5A) << c.access << (otherCheck ? ", other check" : "");
            EXPECT_EQ(after[1], c.space == 1 ? 0x5A : 0) << c.access << (otherCheck ? ", other check" : "");
        }
    }
}

// A script that stops in the middle (Run, then WaitStop until the test lets the target stop),
// a change of the chip's buffers while it waits, and what the rest of the script then sees.
struct ChangeCase {
    const char* tail;
    void (*change)();
    const char* output;
    const char* error;
};

SubLevel& LevelOf(uint16_t id)
{
    return *FindSubLevel(id);
}

const ChangeCase kChangeCases[] = {
    // Another buffer in the place of buffer 0: its blank sub-level.
    {"printf(\"%X\", GetByte(1, 0));",
     [] { BufferList()[0] = std::make_unique<Buffer>("Buffer #0"); }, "a0", ""},
    // A smaller sub-level ends sooner.
    {"printf(\"%lX \", MaxAddr(0)); printf(\"%X\", GetByte(0x100, 0));",
     [] { LevelOf(0).Resize(0x100, true); }, "aFF ", "is out of range (0H...FFH)"},
    // Force byte on the word sub-level: its addresses count bytes from now on.
    {"SetByte(0x1F, 1, 0x77); printf(\"%lX %X\", MaxAddr(1), GetByte(0x1F, 1));",
     [] {
         SubLevel& words = LevelOf(1);
         words.forceByte = 1;
         words.SetArea(words.area);
     },
     "a1F 77", ""},
    // A sub-level that is gone, a buffer that has come.
    {"printf(\"%lX\", GetDword(0, 2));", [] { BufferList()[0]->subLevels.pop_back(); }, "a",
     "GetDword():  Invalid address space"},
    {"SetByte(1, 4, 0x66); printf(\"%X %X\", GetByte(1, 4), GetByte(1, 0));",
     [] { BufferList().push_back(std::make_unique<Buffer>("Buffer #1")); }, "a66 11", ""},
    // No chip any more: nothing to read, and nothing to report.
    {"printf(\"%X\", GetByte(1, 0));", [] { SetTheChip(nullptr); }, "a0", ""},
};

// Lets waiting scripts resume until the output reads `text` or the time is up.
void SettleUntilOutput(const std::string& text)
{
    QElapsedTimer timer;
    timer.start();
    while (ScriptFixture::Output() != text && timer.elapsed() < 5000) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

class TargetChanges : public BuiltinChipTest {
protected:
    void ExpectChangeCases()
    {
        for (size_t i = 0; i < std::size(kChangeCases); ++i) {
            const ChangeCase& c = kChangeCases[i];
            SetUpChip();
            fixture.TerminateAllCommandFilesForTests();
            Messages().clear();
            TargetRun() = TargetRunState{};
            const std::string source =
                std::string("void main() { SetByte(1, 0, 0x11); printf(\"a\"); Run(); WaitStop(); ") + c.tail + " }";
            Run(source, "C" + std::to_string(i));
            SettleUntilOutput("a");
            CommandFile* script = FindCommandFile("C" + std::to_string(i));
            ASSERT_NE(script, nullptr) << source << "\n" << ScriptFixture::Errors();
            ASSERT_EQ(script->state, ScriptState::Waiting) << source;
            c.change();
            TargetRun().started = 0;
            Settle(1000);
            std::string errors = ScriptFixture::Errors();
            ExpectCase({source.c_str(), c.output, c.error},
                       ScriptFixture::Output() + (errors.empty() ? "" : " | " + errors));
        }
    }

private:
    // Every case starts from the fixture's one buffer of three sub-levels over the same chip.
    void SetUpChip()
    {
        SetTheChip(chip_.get());
        BufferList().clear();
        for (AREA* area : AreaList()) {
            KernelData<unsigned long>::USetValue(&area->size, KernelData<unsigned long>::UGetValue(&area->defaultSize));
            KernelData<BuffUnit>::USetValue(&area->unit, KernelData<BuffUnit>::UGetValue(&area->defaultUnit));
        }
        BufferList().push_back(std::make_unique<Buffer>("Buffer #0"));
    }
};

TEST_F(TargetChanges, ChangesOfBuffersBetweenTwoCallsAreSeen)
{
    ExpectChangeCases();
}

// The buffer check answers the same through a hook installed in its place, which the handlers
// do not know: every table gives the same results through the general path.
TEST_F(TargetChanges, AnotherInstalledCheckGivesTheSameResults)
{
    Neighbour::ScriptAddressCheck = [](uint16_t space, uint32_t address) { return CheckBufferAddress(space, address); };
    for (size_t i = 0; i < std::size(kMemoryCases); ++i)
        ExpectCase(kMemoryCases[i], Outcome(kMemoryCases[i].source, "M" + std::to_string(i)));
    for (size_t i = 0; i < std::size(kEdgeCases); ++i)
        ExpectCase(kEdgeCases[i], Outcome(kEdgeCases[i].source, "E" + std::to_string(i)));
    ExpectChangeCases();
}

// Run control keeps its protocol over the inert target: the script waits like any other wait.
TEST_F(TargetBuiltins, RunControlMakesTheScriptWait)
{
    // Run resumes at the next poll; nothing runs, so Stop and WaitStop return at once.
    EXPECT_EQ(Outcome("void main() { Stop(); WaitStop(); printf(\"a\"); Run(); printf(\"b\"); }"), "ab");
    EXPECT_EQ(TargetRun().started, 1);
    EXPECT_EQ(TargetRun().mode, 0);

    // Once started, the target counts as running until the script is ended.
    EXPECT_EQ(Outcome("void main() { RunTo(0x1234); printf(\"never\"); }", "R2"), "");
    EXPECT_EQ(TargetRun().mode, 2);
    EXPECT_EQ(TargetRun().runToAddress, 0x1234u);
    CommandFile* script = FindCommandFile("R2");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->state, ScriptState::Waiting);

    EXPECT_EQ(Outcome("void main() { WaitStop(); printf(\"never\"); }", "R3"), "");
    ASSERT_NE(FindCommandFile("R3"), nullptr);
    EXPECT_EQ(FindCommandFile("R3")->state, ScriptState::Waiting);

    // A running operation is stopped, and Run leaves it alone.
    TargetRun() = TargetRunState{};
    chip_->running = true;
    EXPECT_EQ(Outcome("void main() { Run(); printf(\"r\"); Stop(); printf(\"s\"); }", "R4"), "rs");
    EXPECT_EQ(chip_->stops, 1);
    EXPECT_EQ(TargetRun().started, 0);

    ExpectCase({"RunTo", "", "RunTo():  Address    10000H is out of range (0H...FFFFH)\n\nScript name: R5"},
               Outcome("void main() { RunTo(0x10000); printf(\"never\"); }", "R5"));
}

TEST_F(TargetBuiltins, TargetServicesAndProjectsAreInert)
{
    const ScriptCase cases[] = {
        {"void main() { Reset(); ResetTimeCounter(); Origin(); LoadProject(\"x.prj\"); CloseProject();\n"
         " ReloadProgram(); SelectChip(\"8051\"); printf(\"ok\"); }",
         "ok", ""},
        {"void main() { SelectChip(\"Z80\"); printf(\"chosen\"); }", "", "SelectChip():  Invalid target processor 'Z80'"},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        ExpectCase(cases[i], Outcome(cases[i].source, "I" + std::to_string(i)));
}

std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(TargetBuiltins, SaveDataWritesTheRangeThroughTheSaveHelper)
{
    EXPECT_EQ(Outcome("void main() { SetByte(0x10, 0, 0x41); SetByte(0x12, 0, 0x43); SetByte(0x11, 0, 0x42);\n"
                      " SaveData(\"range.bin\", 1, 0, 0x10, 0x12); printf(\"saved\"); }"),
              "saved");
    EXPECT_EQ(FileBytes(fixture.Dir() / "range.bin"), "ABC");

    // Intel HEX of the same range. Script texts are code page 1251: the file gets the UTF-8 name.
    EXPECT_EQ(Outcome("void main() { SaveData(\"\xE4\xE8\xE0\xEF\xE0\xE7\xEE\xED.hex\", 0, 0, 0x10, 0x12);\n"
                      " printf(\"saved\"); }",
                      "S1"),
              "saved");
    EXPECT_EQ(FileBytes(fixture.Dir() / "диапазон.hex"), ":0300100041424327\r\n:00000001FF\r\n");

    // Refused before anything is written: the old file stays, no new file appears.
    ExpectCase({"SaveData", "", "SaveData():  End address should be greater than start address"},
               Outcome("void main() { SaveData(\"range.bin\", 1, 0, 0x12, 0x10); printf(\"saved\"); }", "S2"));
    EXPECT_EQ(FileBytes(fixture.Dir() / "range.bin"), "ABC");
    const std::string missing = Outcome("void main() { SaveData(\"no/such/dir.bin\", 1, 0, 0, 1); }", "S3");
    EXPECT_NE(missing.find("SaveData():  Unable to create file: 'no/such/dir.bin'"), std::string::npos) << missing;
    const std::string outside = Outcome("void main() { SaveData(\"x.bin\", 1, 0, 0, 0x10000); }", "S4");
    EXPECT_NE(outside.find("SaveData():  Address    10000H is out of range"), std::string::npos) << outside;
    EXPECT_FALSE(std::filesystem::exists(fixture.Dir() / "x.bin"));
}

// A file that must be written in place (it has a second name) is saved once: one copy of its
// old contents, no probe before; a save that fails keeps its bytes and its last-write time.
TEST_F(TargetBuiltins, SaveDataOntoAFileWrittenInPlaceSavesItOnce)
{
    const auto file = fixture.Dir() / "linked.bin";
    std::ofstream(file, std::ios::binary) << "old contents";
    std::filesystem::create_hard_link(file, fixture.Dir() / "linked2.bin");
    const timespec then[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), then, 0), 0);
    static std::vector<SaveStep> steps;
    steps.clear();
    SetSaveFault([](SaveStep step, const std::string&, uint64_t, size_t) {
        steps.push_back(step);
        return 0;
    });
    EXPECT_EQ(Outcome("void main() { SetByte(0, 0, 0x41); SetByte(1, 0, 0x42); SaveData(\"linked.bin\", 1, 0, 0, 1);\n"
                      " printf(\"saved\"); }"),
              "saved");
    EXPECT_EQ(FileBytes(fixture.Dir() / "linked2.bin"), "AB");
    // The copy flushed with its directory, the new contents written and flushed: nothing more.
    const auto writes = std::count(steps.begin(), steps.end(), SaveStep::Write);
    EXPECT_GE(writes, 1);
    EXPECT_EQ(steps.size(), static_cast<size_t>(writes) + 4u);

    std::ofstream(file, std::ios::binary | std::ios::trunc) << "old contents";
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), then, 0), 0);
    SetSaveFault([](SaveStep step, const std::string&, uint64_t, size_t) { return step == SaveStep::Write ? ENOSPC : 0; });
    const std::string failed = Outcome("void main() { SaveData(\"linked.bin\", 1, 0, 0, 1); printf(\"saved\"); }", "S2");
    SetSaveFault(nullptr);
    EXPECT_NE(failed.find(" | Error writing file"), std::string::npos) << failed;
    EXPECT_EQ(FileBytes(file), "old contents");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, then[1].tv_sec);
}

TEST_F(TargetBuiltins, LoadProgramLoadsThroughTheLoadSequence)
{
    std::ofstream(fixture.Dir() / "in.hex") << ":0400100001020304E2\n:00000001FF\n";
    std::ofstream(fixture.Dir() / "in.bin", std::ios::binary) << "\x34\x12\x78\x56";
    EXPECT_EQ(Outcome("void main() { LoadProgram(\"in.hex\", 0, 0, 0); LoadProgram(\"in.bin\", 1, 1, 4);\n"
                      " printf(\"%lX %X %X\", GetDword(0x10, 0), GetWord(4, 1), GetWord(5, 1)); }"),
              "4030201 1234 5678");
    // The settings stay for the operator's Re-load.
    EXPECT_EQ(std::string(Neighbour::LastProgram), (fixture.Dir() / "in.bin").string());
    EXPECT_EQ(LoadFormat, 1);
    EXPECT_EQ(LoadAddrSpace, 1);
    EXPECT_EQ(Neighbour::BinaryLoadAddress, 4u);

    const std::string name259(259, 'n'), name260(260, 'n');
    const ScriptCase cases[] = {
        // A name of 259 characters is tried (and not found); one more is refused by the built-in.
        {nullptr, "", "Unable to open file"},
        {nullptr, "", "LoadProgram():  Too long file name"},
        {"void main() { unsigned char n[3]; n[0] = 'a'; n[1] = 'b'; n[2] = 'c'; LoadProgram(n, 0, 0, 0); }", "",
         "LoadProgram():  String is not closed with zero byte"},
        {"void main() { LoadProgram(\"in.hex\", 0, 8, 0); }", "", "LoadProgram():  Invalid address space"},
        {"void main() { LoadProgram(\"in.bin\", 1, 1, 16); }", "", "LoadProgram():  Address       10H is out of range"},
    };
    const std::string sources[2] = {"void main() { LoadProgram(\"" + name259 + "\", 1, 0, 0); }",
                                     "void main() { LoadProgram(\"" + name260 + "\", 1, 0, 0); }"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string source = cases[i].source ? cases[i].source : sources[i];
        ExpectCase({source.c_str(), cases[i].output, cases[i].error}, Outcome(source, "L" + std::to_string(i)));
    }
    // Too long to be held absolute: kept as given.
    EXPECT_EQ(std::string(Neighbour::LastProgram), name259);
}

// A second buffer beside the first, whose word sub-level forces bytes: whichever of the two was
// bound last (its unit is then in the area's shared cells), a script addresses each in its own
// units. Space 1 is 32 bytes, space 5 16 words.
TEST_F(TargetBuiltins, AForcedBufferAndAnotherCountTheirOwnUnits)
{
    BufferList().push_back(std::make_unique<Buffer>("Buffer #1"));
    SubLevel& forced = *FindSubLevel(1);
    SubLevel& words = *FindSubLevel(5);
    forced.forceByte = 1;
    for (bool forcedLast : {false, true}) {
        SCOPED_TRACE(forcedLast ? "the forced buffer bound last" : "the word buffer bound last");
        BindInOrder(forcedLast, forced, words);
        ExpectCase({"", "1F F 77 7700 BEEF", ""},
                   Outcome("void main() { SetByte(0x1F, 1, 0x77); SetWord(0xF, 5, 0xBEEF);\n"
                           " printf(\"%lX %lX %X %X %X\", MaxAddr(1), MaxAddr(5), GetByte(0x1F, 1), GetWord(0x1E, 1),\n"
                           " GetWord(0xF, 5)); }",
                           forcedLast ? "F1" : "F0"));
        EXPECT_EQ(Bytes(forced, 0x1E, 2), (std::vector<uint8_t>{0, 0x77}));
        EXPECT_EQ(Bytes(words, 0x1E, 2), (std::vector<uint8_t>{0xEF, 0xBE}));
    }
}

} // namespace
