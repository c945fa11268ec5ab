// The programmer edition's built-ins: the programming options, the address fields of the
// Program page's sub-level, device selection, programming functions and the Program window's
// message pane, all through the Program window as the operator would use it.
#include "script/builtins/ProgrammerBuiltins.h"

#include "common/Format.h"
#include "common/LangText.h"
#include "common/Message.h"
#include "common/Paths.h"
#include "frame/main/NeighbourHooks.h"
#include "programmer/Buffer.h"
#include "programmer/Chip.h"
#include "programmer/ChipConfig.h"
#include "programmer/ChipZENTA.h"
#include "programmer/DeviceSelection.h"
#include "programmer/KernelData.h"
#include "programmer/ProgrammerSelection.h"
#include "programmer/driver/DriverThread.h"
#include "programmer/driver/ResourceLibrary.h"
#include "programmer/program/DlgMiscTab.h"
#include "programmer/program/DlgModesTab.h"
#include "programmer/program/DlgProgram.h"
#include "programmer/program/DlgProgramTab.h"
#include "programmer/program/OptionList.h"
#include "programmer/program/ProgramCommands.h"
#include "programmer/program/ProgramOptions.h"
#include "programmer/program/ProgramWindow.h"
#include "script/CommandFile.h"
#include "script/RunControl.h"
#include "script/builtins/ArgChecks.h"
#include "script/builtins/Builtins.h"
#include "script/pcode/ProFormat.h"

#include <QComboBox>
#include <QListWidget>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum : uint16_t {
    kMsgInvalidSpace = 5253,    // "Invalid address space"
    kMsgOutOfRange = 5254,      // "Address %8lXH is out of range (%lXH...%lXH)"
    kMsgValueOutOfRange = 5188, // "Value %.2f is out of range of %.2f...%.2f"
    kMsgInvalidFunction = 6409, // "Invalid programming function or menu name:\n'%s'"
    kMsgInvalidOption = 6410,   // "Invalid programming option name"
    kMsgFixedOption = 6411,     // "This programming option cannot be changed"
    kMsgOptionTooLong = 6412,   // "Programming option string is too long.\nMax. length is %u."
    kMsgOperationRunning = 6890, // "%s(): not possible while a programmer operation is running"
    kMsgNegativeCount = 6760,    // "Number of repetitions cannot be negative: %d"
};

constexpr size_t kMaxDeviceText = 511;
constexpr size_t kMaxPaneText = 4095;
constexpr uint32_t kPaneTextColor = 0x000000; // the pane's text colour

// The value of an int variable or argument, as the 16 bits it is stored in.
bool NonZeroInt(uint32_t value)
{
    return static_cast<uint16_t>(value) != 0;
}

// The same rule that greys the programming commands: while a run or any other driver operation
// goes on, a second one must not start under it. The script is told by the answer and goes on,
// as a production loop counts a chip it could not program.
bool DriverOperationAllowed(const char* builtin)
{
    if (CeIdle())
        return true;
    DoMessage("m", unsigned(kMsgOperationRunning), builtin);
    return false;
}

// ---- The Program window ------------------------------------------------------------------

DlgProgram* OpenSheet()
{
    ProgramWindow* window = OpenProgramWindow();
    return window ? window->Sheet() : nullptr;
}

// The sheet of an open Program window, or null.
DlgProgram* OpenedSheet()
{
    ProgramWindow* window = TheProgramWindow();
    return window ? window->Sheet() : nullptr;
}

bool IsActivePage(DlgProgram* sheet, ProgramWindowTab* page)
{
    return sheet && page && sheet->CurrentPage() == page;
}

// The Programming Modes page shows the check boxes at once, in front or not: a box left showing
// the old value would tell the operator what the next run does not do.
void RefreshModeCheckBoxes()
{
    if (DlgProgram* sheet = OpenedSheet(); sheet && sheet->modesTab)
        sheet->modesTab->ShowCheckBoxes();
}

void RefillOptionList()
{
    if (DlgProgram* sheet = OpenedSheet(); sheet && sheet->modesTab)
        sheet->modesTab->FillOptionList();
}

// ---- Variables ----------------------------------------------------------------------------

template <uint8_t* Option>
struct ModeOption {
    static uint32_t Get() { return *Option; }
    static void Set(uint32_t value, uint16_t)
    {
        *Option = NonZeroInt(value) ? 1 : 0;
        RefreshModeCheckBoxes();
    }
};

// The Program page's sub-level, after the addresses page has stored its fields.
SubLevel* StoredSubLevel()
{
    DlgProgram* sheet = OpenSheet();
    if (!sheet || !sheet->programTab)
        return nullptr;
    if (sheet->miscTab)
        sheet->miscTab->Validate();
    return sheet->programTab->engine.SelectedSubLevel();
}

// A written address reaches the sub-level only through the addresses page, and only while the
// operator could type it there: the page in front and a sub-level selected.
void SetAddressField(uint32_t value, AddressField field)
{
    DlgProgram* sheet = OpenedSheet();
    if (!IsActivePage(sheet, sheet ? sheet->miscTab : nullptr) || !sheet->miscTab->CurrentSubLevel())
        return;
    if (QComboBox* box = sheet->miscTab->Field(field)) {
        box->setEditText(QString::fromLatin1(Format("%lX", static_cast<unsigned long>(value)).c_str()));
        sheet->miscTab->Validate();
    }
}

template <uint32_t SubLevel::*Member, AddressField Field>
struct AddressVariable {
    static uint32_t Get()
    {
        SubLevel* level = StoredSubLevel();
        return level ? level->*Member : 0;
    }
    static void Set(uint32_t value, uint16_t) { SetAddressField(value, Field); }
};

uint32_t AddressWord(const void* data)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data));
}

uint32_t LastErrorGet()
{
    return AddressWord(LastErrorMessage());
}

uint32_t LastErrorElement(uint16_t index)
{
    return StringElement(index, LastErrorMessage());
}

uint16_t LastErrorCount()
{
    return static_cast<uint16_t>(std::strlen(LastErrorMessage()) + 1);
}

uint8_t* LastErrorData()
{
    return reinterpret_cast<uint8_t*>(const_cast<char*>(LastErrorMessage()));
}

uint32_t DialogOnErrorGet()
{
    return DialogOnErrorFlag();
}

void DialogOnErrorSet(uint32_t value, uint16_t)
{
    DialogOnErrorFlag() = NonZeroInt(value) ? 1 : 0;
}

struct VariableHandlers {
    const char* name;
    uint32_t (*get)() = nullptr;
    void (*set)(uint32_t value, uint16_t index) = nullptr;
    uint32_t (*getElement)(uint16_t index) = nullptr;
    uint16_t (*getCount)() = nullptr;
    uint8_t* (*data)() = nullptr;
};

template <class T>
constexpr VariableHandlers Scalar(const char* name)
{
    return {name, &T::Get, &T::Set};
}

const VariableHandlers kVariables[] = {
    Scalar<ModeOption<&InsertTest>>("Bv_InsertTest"),
    Scalar<ModeOption<&ReverseBytes>>("Bv_ReverseBytesOrder"),
    Scalar<ModeOption<&BlankCheck>>("Bv_BlankCheck"),
    Scalar<ModeOption<&VerifyAfterProgram>>("Bv_VerifyAfterProgram"),
    Scalar<ModeOption<&VerifyAfterRead>>("Bv_VerifyAfterRead"),
    Scalar<AddressVariable<&SubLevel::chipStart, AddressField::ChipStart>>("Bv_ChipStartAddr"),
    Scalar<AddressVariable<&SubLevel::chipEnd, AddressField::ChipEnd>>("Bv_ChipEndAddr"),
    Scalar<AddressVariable<&SubLevel::bufferStart, AddressField::BufferStart>>("Bv_BufferStartAddr"),
    {"Bv_LastErrorMessage", &LastErrorGet, nullptr, &LastErrorElement, &LastErrorCount, &LastErrorData},
    {"Bv_DialogOnError", &DialogOnErrorGet, &DialogOnErrorSet},
};

// ---- Functions ----------------------------------------------------------------------------

uint32_t SetDevice(StackFrame& frame)
{
    if (!CheckStringArg(0, frame) || !CheckStringArg(1, frame))
        return 0;
    if (!DriverOperationAllowed("SetDevice"))
        return 0;
    std::string name = Format("%s^%s", StringArg(0, frame), StringArg(1, frame));
    if (name.size() > kMaxDeviceText)
        name.resize(kMaxDeviceText);
    // As the operator's choice in the device dialog: the change is logged in the Program
    // window and the buffers are filled when FillOnSelect says so.
    if (Chip* chip = TheChip())
        ChangeDevice(chip, name.c_str());
    return 1;
}

uint32_t SubLevelId(StackFrame&)
{
    return static_cast<uint32_t>(static_cast<uint16_t>(ArgWord(0)) * 4u | static_cast<uint16_t>(ArgWord(1)));
}

// The buffer argument is a buffer id, as every address space of the scripts: validated as one,
// and its buffer index chooses the line of the Program page's buffer list.
uint32_t ExecFunction(StackFrame& frame)
{
    const uint16_t bufferId = static_cast<uint16_t>(ArgWord(1));
    if (!::CheckScriptAddress(bufferId, 0) || !CheckStringArg(0, frame))
        return 0;
    // The count is an int: -1 would otherwise run 65,535 repetitions.
    const int16_t requested = static_cast<int16_t>(ArgWord(2));
    if (requested < 0) {
        RaiseBuiltinError(kMsgNegativeCount, static_cast<int>(requested));
        return 0;
    }
    // Refused like a failed run: a production loop reading 0 would count a chip as programmed.
    if (!DriverOperationAllowed("ExecFunction"))
        return 1;
    uint32_t count = static_cast<uint32_t>(requested);
    if (count == 0)
        count = 1;
    const std::string path(StringArg(0, frame));
    FunItem* item = FindFunItemByPath(path.c_str());
    if (!item) {
        RaiseBuiltinError(kMsgInvalidFunction, path);
        return 0;
    }
    ProgramWindow* window = OpenProgramWindow();
    DlgProgramTab* tab = window ? window->ProgramTab() : nullptr;
    if (!tab)
        return 1;
    window->ShowPage(0);
    DlgProgramTab& page = *tab;
    const int line = BufferIndexOf(bufferId);
    if (QListWidget* buffers = page.Buffers(); buffers && line < buffers->count())
        buffers->setCurrentRow(line);
    page.BufferLineChosen(line);
    page.SetRepetitionText(Format("%lu", static_cast<unsigned long>(count)));
    const bool ran = page.engine.RunFunction(item == AutoProgrammingItem() ? nullptr : item);
    // A run that never started (a field refused, a run going on) programmed nothing.
    return !ran || page.engine.stop ? 1 : 0;
}

// The selected device's option whose name is the text in either language, case aside.
ProgOption* FindProgOption(const std::string& name)
{
    if (DRIVER* driver = Selection().driver)
        for (ProgOption* o = KernelDataPtr<ProgOption>::UGetValue(&driver->options); o;
             o = KernelDataPtr<ProgOption>::UGetValue(&o->next))
            if (CompareResText(DriverTexts(), static_cast<uint16_t>(KernelData<unsigned int>::UGetValue(&o->nameId)),
                               name.c_str()) == 0)
                return o;
    RaiseBuiltinError(kMsgInvalidOption);
    return nullptr;
}

// A number as "%g" or "%ld" reads it: its leading number, 0 when the text starts with none.
double LeadingNumber(const std::string& text)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end == text.c_str() ? 0.0 : value;
}

long LeadingInteger(const std::string& text)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return end == text.c_str() ? 0 : value;
}

// Stores the value by the option's kind; false when nothing was stored (reported).
bool StoreOptionValue(ProgOption* option, const std::string& value)
{
    switch (KindOf(option)) {
    case OptCombo: {
        auto* combo = static_cast<ComboOption*>(option);
        const int n = KernelData<int>::UGetValue(&combo->count);
        for (int i = 0; i < n; ++i) {
            char text[256] = "";
            ZML::ComboOption__GetString(combo, i, text, sizeof text);
            if (CompareNoCase(text, value) == 0) {
                combo->current.SetDerefValue(i);
                return true;
            }
        }
        RaiseBuiltinError(kMsgInvalidOption);
        return false;
    }
    case OptFloat: {
        auto* f = static_cast<FloatOption*>(option);
        const double v = LeadingNumber(value);
        const double min = KernelData<float>::UGetValue(&f->min), max = KernelData<float>::UGetValue(&f->max);
        // "nan" reads as a number but lies in no range.
        if (!(v >= min && v <= max)) {
            DoMessage("m", unsigned(kMsgValueOutOfRange), v, min, max);
            return false;
        }
        KernelData<float>::USetValue(&f->value, static_cast<float>(v));
        return true;
    }
    case OptInt: {
        auto* i = static_cast<IntOption*>(option);
        const long v = LeadingInteger(value);
        const long min = KernelData<long>::UGetValue(&i->min), max = KernelData<long>::UGetValue(&i->max);
        if (v < min || v > max) {
            DoMessage("m", unsigned(kMsgValueOutOfRange), double(v), double(min), double(max));
            return false;
        }
        KernelData<long>::USetValue(&i->value, v);
        return true;
    }
    case OptString: {
        auto* s = static_cast<StringOption*>(option);
        const uint32_t maxLength = KernelData<unsigned int>::UGetValue(&s->maxLength);
        if (value.size() >= maxLength) {
            RaiseBuiltinError(kMsgOptionTooLong, unsigned(maxLength ? maxLength - 1 : 0));
            return false;
        }
        StringOptionSetString(s, value.c_str());
        return true;
    }
    case OptFloatShown:
    case OptIntShown:
    case OptStringShown:
        RaiseBuiltinError(kMsgFixedOption);
        return false;
    default:
        // Check boxes and the kinds without a value take nothing from a text.
        return true;
    }
}

uint32_t SetProgOption(StackFrame& frame)
{
    if (!CheckStringArg(0, frame) || !CheckStringArg(1, frame))
        return 0;
    ProgOption* option = FindProgOption(std::string(StringArg(0, frame)));
    if (!option || !StoreOptionValue(option, std::string(StringArg(1, frame))))
        return 0;
    SaveProgOptionAndNotify(option);
    RefillOptionList();
    return 0;
}

uint32_t ProgOptionDefault(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    if (ProgOption* option = FindProgOption(std::string(StringArg(0, frame)))) {
        // One row of the Defaults action: the default value, the driver told, the key removed.
        ProgOptionDescr row;
        row.option = option;
        SetAllDefaults({row});
        RefillOptionList();
    }
    return 0;
}

uint32_t AllProgOptionsDefault(StackFrame&)
{
    std::vector<ProgOptionDescr> rows;
    if (DRIVER* driver = Selection().driver)
        for (ProgOption* o = KernelDataPtr<ProgOption>::UGetValue(&driver->options); o;
             o = KernelDataPtr<ProgOption>::UGetValue(&o->next)) {
            ProgOptionDescr row;
            row.option = o;
            rows.push_back(row);
        }
    SetAllDefaults(rows);
    RefillOptionList();
    return 0;
}

uint32_t Mprintf(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    std::string text = FormatScriptArgs(0, frame);
    if (text.size() > kMaxPaneText)
        text.resize(kMaxPaneText);
    // Every call starts a row of its own.
    PrintProgramText("\n" + text, kPaneTextColor);
    return 0;
}

struct FunctionHandler {
    const char* name;
    BuiltinHandler handler;
};

constexpr FunctionHandler kFunctions[] = {
    {"Bi_SetDevice", &SetDevice},
    {"Bi_SubLevel", &SubLevelId},
    {"Bi_ExecFunction", &ExecFunction},
    {"Bi_SetProgOption", &SetProgOption},
    {"Bi_ProgOptionDefault", &ProgOptionDefault},
    {"Bi_AllProgOptionsDefault", &AllProgOptionsDefault},
    {"Bi_mprintf", &Mprintf},
};

// ---- The rows -----------------------------------------------------------------------------

struct ProgrammerTable {
    std::vector<BuiltinVariable> variables;
    std::vector<std::vector<BuiltinParameter>> parameters;
    std::vector<BuiltinFunction> functions;
};

const VariableHandlers* VariableNamed(const char* name)
{
    for (const VariableHandlers& h : kVariables)
        if (std::strcmp(h.name, name) == 0)
            return &h;
    return nullptr;
}

BuiltinHandler FunctionNamed(const char* name)
{
    for (const FunctionHandler& h : kFunctions)
        if (std::strcmp(h.name, name) == 0)
            return h.handler;
    return nullptr;
}

BuiltinVariable VariableRow(const char* name, uint8_t cls, uint8_t type, uint16_t count, const char* handler,
                            uint8_t access)
{
    BuiltinVariable v{name, cls, type, count, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    if (const VariableHandlers* h = VariableNamed(handler)) {
        // The table's access column decides which handlers the row has.
        if (access & pro::VA_GET)
            v.get = h->get;
        if (access & pro::VA_SET)
            v.set = h->set;
        if (access & pro::VA_ELEMENT) {
            v.getElement = h->getElement;
            v.data = h->data;
        }
        if (access & pro::VA_COUNT)
            v.getCount = h->getCount;
    }
    return v;
}

const ProgrammerTable& Table()
{
    using namespace pro;
    static const ProgrammerTable table = [] {
        ProgrammerTable t;
        std::vector<std::pair<BuiltinFunction, std::vector<BuiltinParameter>>> functions;
#define VAL(type) BuiltinParameter{1, BT_##type, 0, 0}
#define ARR(type, minimum) BuiltinParameter{2, BT_##type, 0, minimum}
#define WARR(type, minimum) BuiltinParameter{2, BT_##type, 1, minimum}
#define OFF BuiltinParameter{1, BT_INT, 0, 0}
#define MORE BuiltinParameter{1, BT_VARARGS, 0, 0}
#define BUILTIN_FUNCTION(name, result, handler, ...)
#define BUILTIN_VARIABLE(name, cls, type, count, handler, access)
#define PROGRAMMER_FUNCTION(name, result, handler, ...) \
    functions.push_back({{#name, BT_##result, FunctionNamed(#handler), nullptr}, {__VA_ARGS__}});
#define PROGRAMMER_VARIABLE(name, cls, type, count, handler, access) \
    t.variables.push_back(VariableRow(#name, SC_##cls, BT_##type, count, #handler, static_cast<uint8_t>(access)));
#include "script/builtins/BuiltinTable.inc"
#undef PROGRAMMER_VARIABLE
#undef PROGRAMMER_FUNCTION
#undef BUILTIN_VARIABLE
#undef BUILTIN_FUNCTION
#undef VAL
#undef ARR
#undef WARR
#undef OFF
#undef MORE
        t.variables.push_back({nullptr, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
        t.parameters.reserve(functions.size());
        for (auto& [row, parameters] : functions) {
            t.parameters.push_back(std::move(parameters));
            t.parameters.back().push_back({0, 0, 0, 0});
            row.parameters = t.parameters.back().data();
            t.functions.push_back(row);
        }
        t.functions.push_back({nullptr, 0, nullptr, nullptr});
        return t;
    }();
    return table;
}

} // namespace

uint8_t& DialogOnErrorFlag()
{
    static uint8_t flag = 1;
    return flag;
}

bool CheckBufferAddress(uint16_t space, uint32_t address)
{
    const auto& buffers = BufferList();
    const size_t index = BufferIndexOf(space);
    Chip* chip = TheChip();
    if (!chip || index >= buffers.size() || SubLevelIndexOf(space) >= buffers[index]->subLevels.size()) {
        RaiseBuiltinError(kMsgInvalidSpace);
        return false;
    }
    if (chip->IsAddressValid(0, space, address))
        return true;
    RaiseBuiltinError(kMsgOutOfRange, address, chip->GetFirstAddress(space), chip->GetLastAddress(space));
    return false;
}

ChipZENTA* BufferCheckedChip()
{
    // The buffer chip's address operations are final: its first address is 0 and its last the
    // one its valid-unit accesses test, as CheckBufferAddress asks them through IsAddressValid.
    if (Neighbour::ScriptAddressCheck != &CheckBufferAddress)
        return nullptr;
    Chip* chip = TheChip();
    return chip ? chip->AsChipZENTA() : nullptr;
}

void RegisterProgrammerBuiltins()
{
    Neighbour::ScriptAddressCheck = &CheckBufferAddress;
    SystemCommandFile* system = SystemScript();
    if (!system || system->FindFunction("SetDevice"))
        return;
    const ProgrammerTable& table = Table();
    RegisterVariables(system, table.variables.data());
    RegisterFunctions(system, table.functions.data());
    system->SortFunctionIndex();
}
