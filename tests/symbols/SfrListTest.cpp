// Register description files: includes, duplicates, bit fields and their reads and writes,
// descriptions, and the list built at device selection from CPU.DEF.
#include "symbols/SfrList.h"

#include "MemoryDouble.h"
#include "common/Message.h"
#include "frame/UtilityOps.h"
#include "platform/Directories.h"
#include "programmer/Chip.h"
#include "programmer/DeviceSelection.h"
#include "symbols/BaseTypes.h"
#include "symbols/ChipMemory.h"
#include "symbols/SymbolFormat.h"
#include "symbols/SymbolTable.h"
#include "symbols/TypeRecords.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <pthread.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The texts live in a function-local static because the message handler is a plain function
// pointer with no object to reach. They outlast a single test, so whoever installs Record must
// clear them first.
std::vector<std::string>& Messages()
{
    static std::vector<std::string> texts;
    return texts;
}

// Flattens one message call into a single string: the flags, then a bar and the text of each
// argument. A call whose flags end in m and whose first argument is 6840 thus contains "m|6840|".
// Nothing is substituted into a format string, so tests can search for the raw '%s' text.
int Record(const char* flags, FmtArgs args)
{
    // Null flags become an empty string, since building a std::string from a null pointer is
    // undefined.
    std::string text = flags ? flags : "";
    for (const FmtArg& a : args)
        text += "|" + (a.kind == FmtArg::Text ? std::string(a.s) : std::to_string(a.kind == FmtArg::Int ? a.i : a.u));
    Messages().push_back(text);
    return 1;
}

// Gives each test a fresh program directory, an empty type table and symbol table, and a recording
// message handler. These are process-wide, so what SetUp replaces is saved and TearDown puts it
// back.
class SfrListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six trailing X characters in place, so the pattern has to be a
        // writable array and not a pointer to a literal.
        char pattern[] = "/tmp/zenta-sfrXXXXXX";
        dir = mkdtemp(pattern);
        fs::create_directory(dir / "SFR");
        savedDir = ProgramDir();
        SetProgramDir(dir.string() + "/");
        previous = GetMessageHandler();
        SetMessageHandler(&Record);
        Messages().clear();
        TypeTable().clear();
        ResetSymbolTable(GlobalSymbols(), true);
        // Space 0 is the one space SetUp adds. The AddrSpace=77 record further down depends on 77
        // not being present.
        mem.AddSpace(0, 1, 256);
    }
    void TearDown() override
    {
        // The symbols go before the handler and the directory are restored, so that later tests do
        // not find registers of this one in the global table.
        ResetSymbolTable(GlobalSymbols(), true);
        SetMessageHandler(previous);
        SetProgramDir(savedDir);
        fs::remove_all(dir);
    }
    void Write(const std::string& relative, const std::string& text)
    {
        std::ofstream(dir / relative) << text;
    }
    // Searches by name and kind together, because the table may hold one name twice, once as a
    // register and once as a bit. Returns the first match in table order, or null when there is
    // none or the match is not an SSINISfr.
    SSINISfr* Sfr(const char* name, uint32_t kind)
    {
        SymbolTable& t = GlobalSymbols();
        for (size_t i = 0; i < t.Count(); ++i)
            if (t.At(i)->name == name && t.At(i)->kind == kind)
                return dynamic_cast<SSINISfr*>(t.At(i));
        return nullptr;
    }
    // Joins the first two bytes, low byte first. The buffer starts zeroed, so a one-byte value
    // leaves the upper half 0. Pass result where the read may fail; without it the status is
    // dropped.
    uint32_t Read(SSymbol* s, int* result = nullptr)
    {
        uint8_t v[8] = {};
        int r = s->ReadValue(0, v);
        if (result)
            *result = r;
        return v[0] | (v[1] << 8);
    }
    int WriteByte(SSymbol* s, uint8_t value)
    {
        uint8_t v[8] = {value};
        return s->WriteValue(0, v);
    }

    fs::path dir;
    std::string savedDir;
    MessageHandler previous = nullptr;
    MemoryDouble mem;
};

} // namespace

TEST_F(SfrListTest, FieldsReadAndWriteTheirBitsOfTheRegisterByte)
{
    // Spells the same field three ways, 7-4, 7..4 and 7.4, and one with its numbers reversed, 3-5.
    // The doubled escapes in Descr put a backslash before each quote in the file, and the loader
    // is expected to remove it.
    Write("SFR/T.SFR", "[REG]\nAddr=0x10\nDescr=A register\n"
                       "[HI]\nSFR=REG.7-4\n[MID]\nSFR=REG.3-5\n[B0]\nSFR=REG.0\nDescr=Bit \\\"zero\\\" of REG\n"
                       "[B1]\nSFR=REG.1\n[DOTS]\nSFR=REG.7..4\n[DOT]\nSFR=REG.7.4\n");
    LoadSfrFile("t"); // found without regard to case
    // 0xA5 is 1010 0101: bits 7 to 4 give 0xA, bit 5 is 1, bit 1 is 0 and bit 0 is 1.
    mem.spaces[0].bytes[0x10] = 0xA5;
    SSINISfr* hi = Sfr("HI", KindSfrBit);
    ASSERT_NE(hi, nullptr);
    EXPECT_EQ(Read(hi), 0xAu);
    EXPECT_EQ(Read(Sfr("DOTS", KindSfrBit)), 0xAu);
    EXPECT_EQ(Read(Sfr("DOT", KindSfrBit)), 0xAu);
    EXPECT_EQ(Read(Sfr("MID", KindSfrBit)), 1u); // the first number is the high bit: bit 5 only
    // A field write must keep the neighbouring bits. Writing 3 to bits 7 to 4 turns 0xA5 into
    // 0x35, and setting bit 1 then turns 0011 0101 into 0011 0111, which is 0x37.
    ASSERT_EQ(WriteByte(hi, 3), kSymOk);
    EXPECT_EQ(mem.spaces[0].bytes[0x10], 0x35);
    ASSERT_EQ(WriteByte(Sfr("B1", KindSfrBit), 1), kSymOk);
    EXPECT_EQ(mem.spaces[0].bytes[0x10], 0x37);

    SSINISfr* reg = Sfr("REG", KindSfr);
    ASSERT_NE(reg, nullptr);
    // The argument selects how much is returned: 0 gives nothing, 1 the register's own text, and 7
    // adds a row per bit. A row shows the register's bit at that position and not the field's
    // value: HI holds 3, yet its row 4 says 1.
    EXPECT_EQ(reg->GetDescription(0), "");
    EXPECT_EQ(reg->GetDescription(1), "A register");
    // HI, DOTS and DOT share row 4; the first listed keeps it. MID's low bit is 5.
    EXPECT_EQ(reg->GetDescription(7), "A register\n7: -\n6: -\n5: MID  = 1\n4: HI   = 1\n3: -\n2: -\n"
                                      "1: B1   = 1\n0: B0   = 1  Bit \"zero\" of REG");

    char out[96];
    // A register shows its address as four hex digits. A field shows the register and bits it
    // belongs to instead, in the 7..4 form even though the file wrote 7-4, and a single bit is
    // called "bit" rather than "bitfield".
    reg->Format(FormatHex, kFmtName | kFmtValue | kFmtType | kFmtAddress, sizeof out, out);
    EXPECT_STREQ(out, "REG  0x37 SFR unsigned char (0010)");
    hi->Format(FormatDecimal, kFmtName | kFmtValue | kFmtType | kFmtAddress, sizeof out, out);
    EXPECT_STREQ(out, "HI  3 SFR bitfield [REG.7..4] ");
    Sfr("B0", KindSfrBit)->Format(FormatHex, kFmtValue | kFmtType, sizeof out, out);
    EXPECT_STREQ(out, "1 SFR bit [REG.0]");
}

TEST_F(SfrListTest, IncludesLoadFirstAndTheFirstDefinitionWins)
{
    Write("SFR/BASE.SFR", "[Options]\nReverse=0\n[ACC]\nAddr=0xE0\nDescr=base\n[ACC7]\nSFR=ACC.7\n");
    // DEV redefines ACC, which BASE has already supplied, and names itself in Include2, which must
    // neither loop nor load it twice. The other sections cover sizes and the UsedBy and Invisible
    // filters.
    Write("SFR/DEV.SFR", "[Options]\nInclude=BASE\nInclude2=DEV\n"
                         "[ACC]\nAddr=0x20\nDescr=device\n[ACC7]\nAddr=1\n[WIDE]\nAddr=2\nSize=2\n[ODD]\nAddr=4\nSize=3\n"
                         "[SEEN]\nAddr=5\nUsedBy=as\n[HIDDEN]\nAddr=6\nUsedBy=X\n[INV]\nAddr=7\nInvisible=1\n");
    LoadSfrFile("DEV");
    SSINISfr* acc = Sfr("ACC", KindSfr);
    ASSERT_NE(acc, nullptr);
    // BASE loads before DEV's own sections, so its 0xE0 and its description stand and the later
    // 0x20 is dropped.
    EXPECT_EQ(acc->address, 0xE0u);
    EXPECT_EQ(acc->description, "base");
    EXPECT_NE(Sfr("ACC7", KindSfrBit), nullptr);
    EXPECT_NE(Sfr("ACC7", KindSfr), nullptr); // the same name of another kind is kept as well
    // Size=2 selects the two-byte unsigned type. Size=3 fits neither and falls back to one byte
    // instead of rejecting the register.
    EXPECT_EQ(Sfr("WIDE", KindSfr)->resolvedType, TypeUInt);
    EXPECT_EQ(Sfr("ODD", KindSfr)->resolvedType, TypeUChar);
    EXPECT_NE(Sfr("SEEN", KindSfr), nullptr);
    EXPECT_EQ(Sfr("HIDDEN", KindSfr), nullptr);
    EXPECT_EQ(Sfr("INV", KindSfr), nullptr);
    // Neither the repeated ACC nor the self-include counts as an error, so nothing may have been
    // reported.
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SfrListTest, LoopsOfIncludesAndOfBitsEndAndBadRecordsAreReported)
{
    Write("SFR/A.SFR", "[Options]\nInclude=B\n[RA]\nAddr=1\n");
    // SELF names itself as its register, and X1 and X2 name each other, so following a bit to its
    // register would not end by itself. BIG and BIGHI use bit numbers 32 and 40, beyond what a
    // field may have.
    Write("SFR/B.SFR", "[Options]\nInclude=A\n[RB]\nAddr=2\n"
                       "[SELF]\nSFR=SELF.1\n[X1]\nSFR=X2.0\n[X2]\nSFR=X1.0\n"
                       "[BIG]\nSFR=RB.32\n[BIGHI]\nSFR=RB.40-1\n[SPACE]\nAddr=3\nAddrSpace=77\n[NOADDR]\nSFR=FLAG\n");
    LoadSfrFile("A");
    EXPECT_NE(Sfr("RA", KindSfr), nullptr);
    EXPECT_NE(Sfr("RB", KindSfr), nullptr);
    int result = 0;
    // Bits in a loop do enter the table. The loop shows up when the value is read or written, as
    // an inaccessible symbol rather than as a load error.
    Read(Sfr("SELF", KindSfrBit), &result);
    EXPECT_EQ(result, kSymInaccessible);
    Read(Sfr("X1", KindSfrBit), &result);
    EXPECT_EQ(result, kSymInaccessible);
    EXPECT_EQ(WriteByte(Sfr("X2", KindSfrBit), 1), kSymInaccessible);
    EXPECT_EQ(Sfr("BIG", KindSfrBit), nullptr);
    EXPECT_EQ(Sfr("BIGHI", KindSfrBit), nullptr);
    // An unknown address space is reported, but the register is kept and placed in space 0.
    SSINISfr* sp = Sfr("SPACE", KindSfr);
    ASSERT_NE(sp, nullptr);
    EXPECT_EQ(sp->space, 0);
    // The three reports are those of BIG, BIGHI and SPACE, in file order. The SELF, X1 and X2
    // loops and the mutual include add none.
    ASSERT_EQ(Messages().size(), 3u);
    EXPECT_NE(Messages()[0].find("m|6840|"), std::string::npos);
    EXPECT_NE(Messages()[0].find("|BIG"), std::string::npos);
    EXPECT_NE(Messages()[2].find("Invalid 'AddrSpace' record in '%s' file\nfor '%s' register"), std::string::npos);
    EXPECT_NE(Messages()[2].find("|SPACE"), std::string::npos);
    // A bit without a register has no storage: it reads as its address field, 0.
    EXPECT_EQ(Read(Sfr("NOADDR", KindSfrBit), &result), 0u);
    EXPECT_EQ(result, kSymOk);
}

TEST_F(SfrListTest, IncludesOfAnyDepthLoadInOrderWithoutTheStack)
{
    // Each file's includes before its own sections, in file order: C, A, B, then TOP.
    Write("SFR/TOP.SFR", "[Options]\nInclude=A\nInclude2=B\n[IN_TOP]\nAddr=1\n");
    Write("SFR/A.SFR", "[Options]\nInclude=C\n[IN_A]\nAddr=2\n");
    Write("SFR/B.SFR", "[Options]\nInclude=C\n[IN_B]\nAddr=3\n");
    Write("SFR/C.SFR", "[IN_C]\nAddr=4\n");
    LoadSfrFile("TOP");
    std::vector<std::string> order;
    for (size_t i = 0; i < GlobalSymbols().Count(); ++i)
        order.push_back(GlobalSymbols().At(i)->name);
    // Both A and B include C, yet IN_C stands once, at the place of the first include.
    EXPECT_EQ(order, (std::vector<std::string>{"IN_C", "IN_A", "IN_B", "IN_TOP"}));

    // A chain of 4,000 distinct files, each including the next, loaded on a thread whose stack
    // of 512 KB one frame per file would exhaust: a register that several of them define keeps
    // the deepest file's address, which loaded first.
    ResetSymbolTable(GlobalSymbols(), true);
    // Divided over 4,000 files, a 512 KB stack leaves about 131 bytes per file, too little for a
    // call frame that loads one.
    constexpr int kFiles = 4000;
    for (int i = 0; i < kFiles; ++i) {
        std::string text = "[Options]\n";
        // The last file includes nothing, which ends the chain.
        if (i + 1 < kFiles)
            text += "Include=F" + std::to_string(i + 1) + "\n";
        // Files 0, 1000, 2000, 3000 and 3999 define symbols; the rest just pass the include on.
        // DEEP gets the addresses 0, 247, 243, 239 and 234 in them, all different, so the address
        // shows which file won.
        if (i % 1000 == 0 || i == kFiles - 1)
            text += "[DEEP]\nAddr=" + std::to_string(i % 251) + "\n[F" + std::to_string(i) + "]\nAddr=9\n";
        Write("SFR/F" + std::to_string(i) + ".SFR", text);
    }
    // The thread is made with pthreads because std::thread has no way to set a stack size.
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 512 * 1024);
    pthread_t loader;
    // The lambda captures nothing and so converts to the function pointer pthread_create expects.
    // It fills the global table, which this thread does not read until the join below has
    // returned.
    ASSERT_EQ(pthread_create(&loader, &attributes, [](void*) -> void* {
        LoadSfrFile("F0");
        return nullptr;
    }, nullptr), 0);
    pthread_join(loader, nullptr);
    pthread_attr_destroy(&attributes);
    SSINISfr* deep = Sfr("DEEP", KindSfr);
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->address, uint32_t((kFiles - 1) % 251));
    order.clear();
    for (size_t i = 0; i < GlobalSymbols().Count(); ++i)
        order.push_back(GlobalSymbols().At(i)->name);
    // The deepest file defines DEEP and then F3999, and both load first. The remaining names
    // follow from the deep end back to F0, and the later DEEP sections add no entry.
    EXPECT_EQ(order, (std::vector<std::string>{"DEEP", "F3999", "F3000", "F2000", "F1000", "F0"}));
    EXPECT_TRUE(Messages().empty());
}

namespace {

// A chip whose space 0 is a 4,096-byte image held in memory. Tests set or inspect image directly
// and compare it with what the symbols read and write.
class SampleChip : public Chip {
public:
    long double GetTimeCounter() override { return 0; }
    uint16_t CanAccessSfr() override { return 1; }
    uint16_t GetUnitSize(uint16_t space) override { return space == 0 ? 1 : 0; }
    uint32_t GetLastAddress(uint16_t) override { return 4095; }
    void ReadUnits(uint8_t* dst, uint32_t a, uint16_t n, uint16_t space) override
    {
        // A read past the image or in another space leaves the destination untouched and raises
        // accessError. A successful read does not clear that flag, whereas WriteUnits sets
        // shortWrite anew on each call.
        if (space != 0 || a + n > image.size()) {
            accessError = 1;
            return;
        }
        std::memcpy(dst, image.data() + a, n);
    }
    void WriteUnits(const uint8_t* src, uint32_t a, uint16_t n, uint16_t space) override
    {
        shortWrite = space != 0 || a + n > image.size();
        if (!shortWrite)
            std::memcpy(image.data() + a, src, n);
    }
    // The size needs parentheses: in braces, 4096 would be taken as the value of a single element.
    std::vector<uint8_t> image = std::vector<uint8_t>(4096);
};

} // namespace

// The shipped files: the 8051 registers of the sample Atmel devices land in the image's bytes.
TEST(SfrSampleTest, ShippedDescriptionsOfTheSampleDevicesReadAndWriteTheImage)
{
    // Uses the program's own data directory instead of a temporary one, so a change to the shipped
    // register files can fail this test.
    fs::path data = fs::path(ZENTA_SOURCE_DIR) / "data";
    std::string saved = ProgramDir();
    SetProgramDir(data.string() + "/");
    std::vector<std::string> messages;
    MessageHandler previous = GetMessageHandler();
    SetMessageHandler(&Record);
    Messages().clear();
    {
        SampleChip chip;
        Chip* old = TheChip();
        // The chip goes in before InstallChipMemory, after which symbol reads and writes reach its
        // image. Both must be undone before the inner block ends, because chip is destroyed there.
        SetTheChip(&chip);
        InstallChipMemory();
        DeviceSelectionState& sel = Selection();
        // Copies are needed because the selection's text buffers are overwritten in place below.
        std::string savedMaker = sel.manufacturerText, savedDevice = sel.deviceText;
        for (const char* device : {"AT89C51", "AT89S8252"}) {
            std::strcpy(sel.manufacturerText, "Atmel");
            std::strcpy(sel.deviceText, device);
            // Emptied for each device; otherwise registers left from the first one could satisfy
            // the lookups for the second.
            ResetSymbolTable(GlobalSymbols(), true);
            BuildSfrList(GlobalSymbols());
            for (const char* name : {"P0", "P1", "P2", "P3", "SP", "DPL", "DPH", "PCON", "TCON", "TMOD", "TL0", "TH0",
                                     "TL1", "TH1", "SCON", "SBUF", "IE", "IP", "PSW", "ACC", "B"})
                EXPECT_NE(LookupSymbol(0, name), nullptr) << device << " " << name;
            SSymbol* cy = LookupSymbol(0, "CY");
            ASSERT_NE(cy, nullptr);
            EXPECT_EQ(cy->kind, KindSfrBit);
            // CY is bit 7 of PSW at 0xD0, so the byte 0x80 must read as 1.
            chip.image[0xD0] = 0x80;
            uint8_t v[8] = {};
            ASSERT_EQ(cy->ReadValue(0, v), kSymOk);
            EXPECT_EQ(v[0], 1);
            uint8_t one[8] = {0x5A};
            ASSERT_EQ(LookupSymbol(0, "P1")->WriteValue(0, one), kSymOk);
            EXPECT_EQ(chip.image[0x90], 0x5A);
        }
        // The AT89S8252's own registers and bits, still selected from the last round.
        struct Reg {
            const char* name;
            uint32_t address;
        } regs[] = {{"T2CON", 0xC8}, {"T2MOD", 0xC9}, {"DP1L", 0x84}, {"DP1H", 0x85},
                    {"WMCON", 0x96}, {"SPCR", 0xD5}, {"SPSR", 0xAA}, {"SPDR", 0x86}};
        for (const Reg& r : regs) {
            SSymbol* s = LookupSymbol(0, r.name);
            ASSERT_NE(s, nullptr) << r.name;
            EXPECT_EQ(s->kind, KindSfr) << r.name;
            EXPECT_EQ(s->address, r.address) << r.name;
        }
        struct Bit {
            const char* name;
            uint32_t address;
            uint8_t bit;
        } bits[] = {{"ET2", 0xA8, 5},    {"PT2", 0xB8, 5},    {"TF2", 0xC8, 7},   {"EXF2", 0xC8, 6},
                    {"RCLK", 0xC8, 5},   {"TCLK", 0xC8, 4},   {"EXEN2", 0xC8, 3}, {"TR2", 0xC8, 2},
                    {"C_T2", 0xC8, 1},   {"CP_RL2", 0xC8, 0}, {"T2OE", 0xC9, 1},  {"DCEN", 0xC9, 0},
                    {"WDTEN", 0x96, 0},  {"WDTRST", 0x96, 1}, {"DPS", 0x96, 2},   {"EEMEN", 0x96, 3},
                    {"EEMWE", 0x96, 4},  {"SPIE", 0xD5, 7},   {"SPE", 0xD5, 6},   {"DORD", 0xD5, 5},
                    {"MSTR", 0xD5, 4},   {"CPOL", 0xD5, 3},   {"CPHA", 0xD5, 2},  {"SPR1", 0xD5, 1},
                    {"SPR0", 0xD5, 0},   {"SPIF", 0xAA, 7},   {"WCOL", 0xAA, 6}};
        for (const Bit& b : bits) {
            SSymbol* s = LookupSymbol(0, b.name);
            ASSERT_NE(s, nullptr) << b.name;
            EXPECT_EQ(s->kind, KindSfrBit) << b.name;
            // Two opposite patterns pin down the exact bit. For bit 5 the byte is first 0xDF, with
            // that bit alone clear, and must read 0; then it is 0x20, with that bit alone set, and
            // must read 1. A wrong position or a wider field fails one of them.
            chip.image[b.address] = static_cast<uint8_t>(~(1u << b.bit));
            uint8_t v[8] = {};
            ASSERT_EQ(s->ReadValue(0, v), kSymOk) << b.name;
            EXPECT_EQ(v[0], 0) << b.name;
            chip.image[b.address] = static_cast<uint8_t>(1u << b.bit);
            ASSERT_EQ(s->ReadValue(0, v), kSymOk) << b.name;
            EXPECT_EQ(v[0], 1) << b.name;
            chip.image[b.address] = 0;
        }
        std::strcpy(sel.manufacturerText, savedMaker.c_str());
        std::strcpy(sel.deviceText, savedDevice.c_str());
        ResetSymbolTable(GlobalSymbols(), true);
        SetTheChip(old);
        SetTargetMemory(nullptr);
        Neighbour::SetAddressValidator(nullptr);
    }
    SetMessageHandler(previous);
    SetProgramDir(saved);
    // front() on an empty vector would be undefined, but the streamed part runs just when the
    // check fails, and then there is a message.
    EXPECT_TRUE(Messages().empty()) << Messages().front();
}

namespace {

// Names start with a length byte. The second literal is split because D is a hex digit and would
// otherwise become part of the \x04 escape; R is not one, so the first needs no split.
const unsigned char kNameR0[] = "\x02R0";
const unsigned char kNameDptr[] = "\x04" "DPTR";

// Adds two built-in registers: R0, which can be read and written through value, and DPTR, whose
// reads fail.
class BuiltinChip : public SampleChip {
public:
    BuiltinChip()
    {
        // The first driverData byte becomes the symbol's address. R0 keeps a sizeCode of 0 and is
        // expected as one byte, while DPTR's 2 makes it a two-byte unsigned value.
        table[0].name = kNameR0;
        table[0].driverData[0] = 0x10;
        table[1].name = kNameDptr;
        table[1].driverData[0] = 0x82;
        table[1].sizeCode = 2;
    }
    const RegisterRecord* GetRegisterTable() override { return table; }
    uint32_t ReadRegister(const RegisterRecord* r) override
    {
        if (r == &table[1])
            accessError = 1;
        return r == &table[0] ? value : 0;
    }
    void WriteRegister(const RegisterRecord*, uint32_t v) override { value = v; }
    // The third entry stays zeroed, with a null name. GetRegisterTable hands out a bare pointer
    // without a count, so a reader of the table needs such an end.
    RegisterRecord table[3] = {};
    uint32_t value = 0x77;
};

} // namespace

TEST_F(SfrListTest, TheChipsBuiltInRegistersJoinTheList)
{
    BuiltinChip chip;
    Chip* old = TheChip();
    SetTheChip(&chip);
    // The temporary directory holds no device files, so the registers found below come from the
    // chip's table.
    BuildSfrList(GlobalSymbols());
    SSymbol* r0 = LookupSymbol(0, "R0");
    ASSERT_NE(r0, nullptr);
    EXPECT_EQ(r0->address, 0x10u);
    EXPECT_EQ(r0->resolvedType, TypeUChar);
    int result = 0;
    EXPECT_EQ(Read(r0, &result), 0x77u);
    EXPECT_EQ(result, kSymOk);
    EXPECT_EQ(WriteByte(r0, 5), kSymOk);
    // The write went through WriteRegister into the chip, not into the memory at address 0x10.
    EXPECT_EQ(chip.value, 5u);
    SSymbol* dptr = LookupSymbol(0, "DPTR");
    ASSERT_NE(dptr, nullptr);
    EXPECT_EQ(dptr->resolvedType, TypeUInt);
    // ReadRegister raises accessError for DPTR. The read must turn that into kSymInaccessible and
    // leave the flag at 0 again, so that one failed register does not spoil later accesses.
    Read(dptr, &result);
    EXPECT_EQ(result, kSymInaccessible);
    EXPECT_EQ(chip.accessError, 0);
    SetTheChip(old);
}
