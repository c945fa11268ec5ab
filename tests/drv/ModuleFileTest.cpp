// Driver modules: the sample modules load with the records they describe; damaged ones are refused
// with the file and line; modules are counted and freed.
#include "drv/Drv.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

// The path comes from the source directory set at build time, so the tests do not depend on the
// working directory. The closing slash lets file names be appended directly.
const std::string kData = ZENTA_SOURCE_DIR "/data/DRIVERS/";

// Holds one counted load for the length of a scope and keeps the error text of a refused one. Do
// not copy it: both copies would free the same load. Pointers to devices, areas or options must
// not outlive it.
struct Loaded {
    ZML::ModuleHandle handle = 0;
    std::string error;
    explicit Loaded(const std::string& path)
    {
        char buffer[512] = "";
        handle = ZML::LoadDriverModule(path.c_str(), buffer, sizeof buffer);
        error = buffer;
    }
    ~Loaded()
    {
        if (handle)
            ZML::FreeDriverModule(handle);
    }
};

// Walks the device chain of the module CORE answers for, the one loaded last, so the wanted module
// has to be loaded just before the call. With no module loaded the chain is empty and the answer
// is null.
DRIVER* FindDevice(const char* name)
{
    for (DevDescr* d = ZML::CORE(); d; d = d->next.GetValue()) {
        char text[128];
        if (std::string(ZML::DevDescr__Get_devName(d, text)) == name)
            return d->driver.GetValue();
    }
    return nullptr;
}

// Keeps the order of the chain, so an index here matches the area numbers that functions use.
std::vector<AREA*> Areas(DRIVER* d)
{
    std::vector<AREA*> list;
    for (AREA* a = d->areas.GetValue(); a; a = a->next.GetValue())
        list.push_back(a);
    return list;
}

TEST(DriverModule, SampleDevicesDescribeTheirAreas)
{
    struct Row {
        const char* module;
        const char* device;
        const char* manufacturer;
        BuffUnit unit;
        // Counted in units of the area, not in bytes.
        uint32_t size;
        // An erased unit has all its bits set, so the value follows the unit: 1 for a bit, 0xFFFF
        // for a word.
        uint32_t blank;
        // The size in whole bytes, with bits rounded up: 2194 bits are 274.25 bytes and take 275,
        // while 65536 words take 131072.
        unsigned long bytes;
    } rows[] = {
        {"EPROM27.DRV", "AM27C256", "AMD", UnitByte, 32768, 0xFF, 32768},
        {"EPROM27.DRV", "AM27C1024", "AMD", UnitWord, 65536, 0xFFFF, 131072},
        {"MCS51.DRV", "AT89C51", "Atmel", UnitByte, 4096, 0xFF, 4096},
        {"MCS51.DRV", "AT89S8252", "Atmel", UnitByte, 8192, 0xFF, 8192},
        {"GAL.DRV", "GAL16V8", "Lattice", UnitBit, 2194, 1, 275},
        {"FLASH.DRV", "S29GL512P", "Spansion", UnitWord, 0x2000000, 0xFFFF, 64u << 20},
        {"FLASH.DRV", "NOR32X1M", "Generic", UnitDword, 0x100000, 0xFFFFFFFF, 4u << 20},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.device);
        // The module is freed at the end of each round, so the next row starts without it.
        Loaded module(kData + r.module);
        ASSERT_NE(module.handle, 0u) << module.error;
        DRIVER* d = FindDevice(r.device);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->manufacturer, r.manufacturer);
        // The row describes the first area; a device may have more, as AT89C51 does.
        AREA* a = d->areas.GetValue();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->unit.GetValue(), r.unit);
        EXPECT_EQ(a->defaultUnit.GetValue(), r.unit);
        EXPECT_EQ(a->size.GetValue(), r.size);
        EXPECT_EQ(a->blank.GetValue(), r.blank);
        EXPECT_EQ(ZML::AREA__GetPhysicalSize(a), r.bytes);
        EXPECT_NE(d->functions.GetValue()->first.GetValue(), nullptr);
    }
}

TEST(DriverModule, FunctionTreeOptionsAndAutoList)
{
    Loaded module(kData + "MCS51.DRV");
    ASSERT_NE(module.handle, 0u) << module.error;
    DRIVER* d = FindDevice("AT89C51");
    ASSERT_NE(d, nullptr);
    std::vector<AREA*> areas = Areas(d);
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[1]->unit.GetValue(), UnitBit);
    // The lock bits have a fixed address, unlike an area that leaves this field at zero.
    EXPECT_NE(areas[1]->fixedAddr.GetValue(), 0u);

    // Erase (no buffer), four leaves on the code, a group on the lock bits, the signature.
    std::vector<FunType> kinds;
    FunItem* group = nullptr;
    // This walk stays on the top level. A group is one item here, of kind FunNone, and its members
    // hang on a chain of their own under child, so they do not show up in kinds.
    for (FunItem* f = d->functions.GetValue()->first.GetValue(); f; f = f->next.GetValue()) {
        kinds.push_back(f->type.GetValue());
        if (f->child.GetValue())
            group = f;
    }
    EXPECT_EQ(kinds, (std::vector<FunType>{FunErase, FunBlankCheck, FunProgram, FunVerify, FunRead, FunNone, FunNone}));
    EXPECT_EQ(d->functions.GetValue()->first.GetValue()->buffNumb.GetValue(), BuffNone);
    ASSERT_NE(group, nullptr);
    FunItem* child = group->child.GetValue();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->type.GetValue(), FunProgram);
    // Buffer number 1 is the index of the second area, the lock bits, whereas erase works without
    // a buffer and has BuffNone.
    EXPECT_EQ(child->buffNumb.GetValue(), 1u);
    EXPECT_EQ(child->next.GetValue()->type.GetValue(), FunRead);

    FunType list[16];
    // The list is filled with a kind that is not expected at index 4, so finding FunNone there
    // proves that CopyAuto wrote the end mark itself.
    std::fill(std::begin(list), std::end(list), FunRead);
    ZML::Functions__CopyAuto(d->functions.GetValue(), list);
    EXPECT_EQ(list[0], FunErase);
    EXPECT_EQ(list[3], FunVerify);
    EXPECT_EQ(list[4], FunNone);

    std::vector<OptionType> types;
    for (ProgOption* o = d->options.GetValue(); o; o = o->next.GetValue())
        types.push_back(o->type.GetValue());
    // Options keep the order in which the module describes them, so moving one in the sample file
    // changes this list.
    EXPECT_EQ(types, (std::vector<OptionType>{OptCheckBoxes, OptIntShown, OptIntShown, OptString, OptCombo}));
}

TEST(DriverModule, DamagedModulesAreRefusedWithTheirLine)
{
    struct Row {
        // A whole module in a few lines, with one mistake. Numbers count from zero: with a single
        // area, area=1 is out of range, and the choices "x|y" have the indexes 0 and 1, so a
        // default of 2 is refused. A string option with max=3 refuses "abc", which means its limit
        // leaves room for two characters.
        const char* text;
        const char* where; // "(line): what"
    } rows[] = {
        {"device manufacturer=A name=B\narea name=1 size=4 unit=nibble tag=C\n", "(2): unit 'nibble'"},
        {"device manufacturer=A name=B\nfrobnicate x=1\n", "(2): unknown directive 'frobnicate'"},
        {"area name=1 size=4 unit=byte tag=C\n", "(1): 'area' before the first device"},
        {"device manufacturer=A name=B colour=red\n", "(1): unknown field 'colour'"},
        {"device manufacturer=A name=\"B\n", "(1): unterminated quote"},
        {"device manufacturer=A name=B\narea name=1 size=0x1G unit=byte tag=C\n", "(2): field 'size'"},
        {"device manufacturer=A name=B\narea name=1 unit=byte tag=C\n", "(2): missing field 'size'"},
        {"device manufacturer=A name=B\nend\n", "(2): 'end' without a group"},
        {"device manufacturer=A name=B\ngroup name=1\nfunction name=2 kind=other\n", "(3): group of device 'B' has no 'end'"},
        {"device manufacturer=A name=B\narea name=1 size=4 unit=byte tag=C\nfunction name=2 kind=read area=1\n",
         "(3): device 'B': a function works on area 1"},
        {"device manufacturer=A name=B\noption kind=int name=1 default=7 min=0 max=5\n", "(2): default lies outside"},
        {"device manufacturer=A name=B\noption kind=combo name=1 choices=\"x|y\" default=2\n", "(2): default choice"},
        {"device manufacturer=A name=B\noption kind=string name=1 max=3 default=\"abc\"\n", "(2): default text"},
        {"device manufacturer=A name=B auto=erase,bake\n", "(1): auto: 'bake'"},
        {"device manufacturer=A name=B\noption kind=combo name=1 choices=\"x|y\" role=fail function=bake\n",
         "(2): function kind 'bake' is unknown"},
        {"device manufacturer=A name=B\narea name=1 size=4 unit=byte tag=../x\n", "(2): tag '../x'"},
        {"# nothing but a comment\n", "(1): no device in the module"},
        // Buffer ids address 4 sub-levels: a fifth area of non-zero size is refused; empty ones are not counted.
        {"device manufacturer=A name=B\n"
         "area name=1 size=4 unit=byte tag=A1\narea name=1 size=0 unit=byte tag=A0\n"
         "area name=1 size=4 unit=byte tag=A2\narea name=1 size=4 unit=byte tag=A3\n"
         "area name=1 size=4 unit=byte tag=A4\narea name=1 size=4 unit=byte tag=A5\n",
         "(7): device 'B' has more than 4 memory areas"},
    };
    // The process id in the name keeps test processes that run at the same time out of each
    // other's files.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("drvtest" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        std::string path = (dir / "BAD.DRV").string();
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the module is loaded.
        std::ofstream(path, std::ios::binary) << r.text;
        // Every row uses the same path. A refused load must leave no module behind, or the next
        // row would meet the earlier one instead of its own text.
        Loaded module(path);
        EXPECT_EQ(module.handle, 0u);
        // The path and the line are searched as one piece, which proves that they stand next to
        // each other; further words may follow.
        EXPECT_NE(module.error.find(path + r.where), std::string::npos) << module.error;
    }
    std::filesystem::remove_all(dir);
}

// The failure test option: which kind of function fails, and whether the message is asked for.
TEST(DriverModule, FailureTestOptions)
{
    {
        Loaded module(kData + "EPROM27.DRV");
        ASSERT_NE(module.handle, 0u) << module.error;
        DRIVER* d = FindDevice("AM27C256");
        ASSERT_NE(d, nullptr);
        ProgOption* fail = nullptr;
        for (ProgOption* o = d->options.GetValue(); o; o = o->next.GetValue())
            if (o->role == "fail")
                fail = o;
        ASSERT_NE(fail, nullptr);
        // The casts to ComboOption below rest on this type.
        EXPECT_EQ(fail->type.GetValue(), OptCombo);
        EXPECT_FALSE(fail->failAnyKind);
        EXPECT_EQ(fail->failKind, FunProgram);
        EXPECT_TRUE(fail->failMessage);
        EXPECT_EQ(static_cast<ComboOption*>(fail)->count.GetValue(), 5);
        EXPECT_EQ(static_cast<ComboOption*>(fail)->currentIndex, 0);
    }
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("drvfail" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "FAIL.DRV").string();
    std::ofstream(path, std::ios::binary)
        << "device manufacturer=A name=B\noption kind=combo name=1 choices=\"x|y\" role=fail message=0\n";
    {
        // The inner block frees the module before its directory is removed.
        Loaded module(path);
        ASSERT_NE(module.handle, 0u) << module.error;
        ProgOption* o = FindDevice("B")->options.GetValue();
        // With no function field the failure applies to any kind, and message=0 turns the question
        // off. The sample module above shows the opposite of both.
        EXPECT_TRUE(o->failAnyKind);
        EXPECT_FALSE(o->failMessage);
    }
    std::filesystem::remove_all(dir);
}

TEST(DriverModule, LoadsAreCountedAndFreedToTheLast)
{
    std::string path = kData + "GAL.DRV";
    ZML::ModuleHandle first = ZML::LoadDriverModule(path.c_str());
    ZML::ModuleHandle second = ZML::LoadDriverModule(path.c_str());
    ASSERT_NE(first, 0u);
    // A second load of the same path gives the same handle and raises its count to 2.
    EXPECT_EQ(first, second);
    char name[260];
    ZML::FreeDriverModule(first);
    // One load is left after the first free, so the handle still answers with its path. The second
    // free brings the count to zero; the name is then emptied and CORE has no device to give.
    EXPECT_TRUE(ZML::GetDriverModuleFileName(first, name, sizeof name));
    EXPECT_EQ(std::string(name), path);
    ZML::FreeDriverModule(first);
    EXPECT_FALSE(ZML::GetDriverModuleFileName(first, name, sizeof name));
    EXPECT_STREQ(name, "");
    EXPECT_EQ(ZML::CORE(), nullptr);

    // CORE answers for the module loaded last, a module loaded again included.
    ZML::ModuleHandle gal = ZML::LoadDriverModule(path.c_str());
    ZML::ModuleHandle eprom = ZML::LoadDriverModule((kData + "EPROM27.DRV").c_str());
    EXPECT_STREQ(ZML::DevDescr__Get_devName(ZML::CORE(), name), "AM27C256");
    // Loading it again returns the known handle, yet also makes this module the current one ahead
    // of EPROM27.
    EXPECT_EQ(ZML::LoadDriverModule(path.c_str()), gal);
    EXPECT_STREQ(ZML::DevDescr__Get_devName(ZML::CORE(), name), "GAL16V8");
    ZML::FreeDriverModule(gal);
    // Two loads need two frees. After the second one CORE falls back to the module that is still
    // loaded.
    ZML::FreeDriverModule(gal);
    EXPECT_STREQ(ZML::DevDescr__Get_devName(ZML::CORE(), name), "AM27C256");
    ZML::FreeDriverModule(eprom);

    char error[256];
    EXPECT_EQ(ZML::LoadDriverModule((kData + "MISSING.DRV").c_str(), error, sizeof error), 0u);
    EXPECT_STRNE(error, "");
    // A handle, once freed, is never given again.
    ZML::ModuleHandle third = ZML::LoadDriverModule(path.c_str());
    EXPECT_NE(third, first);
    ZML::FreeDriverModule(third);
}

TEST(DriverModule, NamesAreCutToTheCallersBuffer)
{
    Loaded module(kData + "FLASH.DRV");
    ASSERT_NE(module.handle, 0u);
    // Five places hold four letters and the terminator, so "Spansion" is cut to "Span".
    char small[5];
    EXPECT_STREQ(ZML::DevDescr__Get_manufName(ZML::CORE(), small, sizeof small), "Span");
    char version[64];
    EXPECT_STREQ(ZML::DRIVER__getDriverVersion(ZML::CORE()->driver.GetValue(), version), "3.11");
    EXPECT_EQ(ZML::LoadTargetDriverStart("CPU/x.drv"), nullptr);
}

} // namespace
