// The shell's built-in variables. Each reads what the rest of the program keeps (the main
// window and its window list, the editor windows and the editor's search options, the chip,
// the edition's demonstration flag, the desktop file name, the program directory, the C
// runtime's error number); only what exists for scripts alone is kept here.
#include "script/builtins/ShellVariables.h"

#include "common/ProgramName.h"
#include "editor/EditorOptions.h"
#include "editor/SimpleEditorWindow.h"
#include "frame/main/ApWindow.h"
#include "frame/main/ApWindowZENTA.h"
#include "frame/window/PWindow.h"
#include "frame/options/SessionFiles.h"
#include "frame/main/UtilityOps.h"
#include "frame/window/WindowList.h"
#include "platform/Directories.h"
#include "programmer/Chip.h"
#include "script/CommandFile.h"
#include "script/RunControl.h"
#include "script/builtins/ArgChecks.h"
#include "script/builtins/Builtins.h"
#include "script/pcode/ProFormat.h"

#include <QMdiArea>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

ShellVariableValues& ShellValues()
{
    static ShellVariableValues values;
    return values;
}

namespace {

// The word a script sees for an array's data.
uint32_t AddressWord(const void* data)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(data));
}

// A stored int (the store keeps its 16 bits) as the number it stands for.
int IntValue(uint32_t value)
{
    return int16_t(value & 0xFFFF);
}

uint32_t IntWord(int value)
{
    return static_cast<uint32_t>(value);
}

// ---- Texts --------------------------------------------------------------------------------

// A text variable's bytes, copied into storage of its own on every use: a built-in that takes
// the array as an argument reads storage that stays where it is.
template <size_t N>
class TextCopy {
public:
    std::string_view Take(std::string_view text)
    {
        const size_t n = std::min(text.size(), N - 1);
        std::memmove(bytes_, text.data(), n);
        bytes_[n] = '\0';
        return {bytes_, n};
    }

private:
    char bytes_[N] = "";
};

std::string_view ApplNameText()
{
    static TextCopy<MaxProgramNameLength + 1> copy;
    return copy.Take(CurrentProgramName());
}

std::string_view DesktopNameText()
{
    static TextCopy<MaxConfigName + 1> copy;
    return copy.Take(ConfigNames().desktop);
}

std::string_view SystemDirText()
{
    static TextCopy<4097> copy;
    return copy.Take(ProgramDir());
}

// A read-only char array whose count is its text's length + 1: the terminator may be read.
template <std::string_view (*Text)()>
struct TextVariable {
    static uint32_t Get() { return AddressWord(Text().data()); }
    static uint32_t Element(uint16_t index) { return StringElement(index, Text()); }
    static uint16_t Count() { return static_cast<uint16_t>(std::min<size_t>(Text().size() + 1, 0xFFFF)); }
    static uint8_t* Data() { return reinterpret_cast<uint8_t*>(const_cast<char*>(Text().data())); }
};

// A read-only char array of fixed size kept among the script values.
template <size_t N, char (ShellVariableValues::*Member)[N]>
struct FixedText {
    static char* Bytes() { return ShellValues().*Member; }
    static uint32_t Get() { return AddressWord(Bytes()); }
    static uint32_t Element(uint16_t index) { return index < N ? uint8_t(Bytes()[index]) : 0; }
    static uint16_t Count() { return static_cast<uint16_t>(N); }
    static uint8_t* Data() { return reinterpret_cast<uint8_t*>(Bytes()); }
};
using SelectedString = FixedText<128, &ShellVariableValues::selectedString>;
using LastFoundString = FixedText<256, &ShellVariableValues::lastFoundString>;

// ---- The main window and its windows -------------------------------------------------------

// The main window's work field: the area its child windows live in.
QSize WorkField()
{
    ApWindow* window = MainWindow();
    if (!window)
        return {};
    if (QMdiArea* client = window->Client())
        return client->viewport()->size();
    return window->size();
}

uint32_t WorkFieldWidth()
{
    return static_cast<uint32_t>(std::max(WorkField().width(), 0));
}

uint32_t WorkFieldHeight()
{
    return static_cast<uint32_t>(std::max(WorkField().height(), 0));
}

uint32_t MainWindowHandle()
{
    return MainWindow() ? kMainWindowHandle : 0;
}

// A window whose close a script asked for is on its way out: no longer counted or listed.
uint32_t WindowCount()
{
    return static_cast<uint32_t>(PanesStayingOpen().size());
}

uint16_t WindowHandlesCount()
{
    return static_cast<uint16_t>(std::min<uint32_t>(WindowCount(), 0xFFFF));
}

uint32_t WindowHandlesElement(uint16_t index)
{
    const std::vector<PWindow*> panes = PanesStayingOpen();
    return index < panes.size() ? WindowHandleOf(panes[index]) : 0;
}

// The whole array has no storage a built-in could read: using it reports once per statement
// (a failing statement leaves its script inactive).
uint8_t* WindowHandlesData()
{
    CommandFile* script = FindCommandFileById(Interp().currentId);
    if (script && script->active)
        ReportScriptMessage(5265);
    return nullptr;
}

uint32_t WindowHandlesGet()
{
    return 0;
}

uint32_t NumWindows()
{
    return WindowCount();
}

// ---- The runtime --------------------------------------------------------------------------

uint32_t ErrnoGet()
{
    return IntWord(errno);
}

void ErrnoSet(uint32_t value, uint16_t)
{
    errno = IntValue(value);
}

uint32_t FileModeGet()
{
    return IntWord(ShellValues().scriptFileMode);
}

void FileModeSet(uint32_t value, uint16_t)
{
    ShellValues().scriptFileMode = static_cast<int16_t>(IntValue(value));
}

// ---- The chip and the edition -------------------------------------------------------------

uint32_t FrequencyGet()
{
    Chip* chip = TheChip();
    return chip ? chip->GetFrequency() : 0;
}

void FrequencySet(uint32_t hz, uint16_t)
{
    Chip* chip = TheChip();
    if (!chip || !chip->CanSetFrequency()) {
        ReportScriptMessage(5269);
        return;
    }
    if (!chip->IsFrequencyValid(hz)) {
        ReportScriptMessage(5270, hz);
        return;
    }
    chip->SetFrequency(hz);
}

uint32_t TimeCounterGet()
{
    Chip* chip = TheChip();
    const float time = chip ? chip->CountsToTime(chip->GetTimeCount()) : 0.0f;
    uint32_t bits;
    std::memcpy(&bits, &time, sizeof bits);
    return bits;
}

uint32_t HardwareGet()
{
    Chip* chip = TheChip();
    return chip ? chip->hardware : 0;
}

uint32_t DemoGet()
{
    const auto& demonstration = ZentaFrameHooks().demonstration;
    return demonstration && demonstration() ? 1 : 0;
}

// ---- Values of later built-ins ------------------------------------------------------------

uint32_t LastMemAccAddr()
{
    return ShellValues().lastMemAccAddr;
}

uint32_t LastMemAccAddrSpace()
{
    return ShellValues().lastMemAccAddrSpace;
}

uint32_t LastMemAccLen()
{
    return IntWord(ShellValues().lastMemAccLen);
}

uint32_t LastMemAccType()
{
    return IntWord(ShellValues().lastMemAccType);
}

uint32_t LastMessageIntGet()
{
    return ShellValues().lastMessageInt;
}

void LastMessageIntSet(uint32_t value, uint16_t)
{
    ShellValues().lastMessageInt = static_cast<uint16_t>(value);
}

uint32_t LastMessageLongGet()
{
    return ShellValues().lastMessageLong;
}

void LastMessageLongSet(uint32_t value, uint16_t)
{
    ShellValues().lastMessageLong = value;
}

// ---- The editor ---------------------------------------------------------------------------

// The window the editor variables act on, as for the editor built-ins; a variable is no
// built-in function, so its report names none.
EditorWindow* VariableEditor()
{
    EditorWindow* editor = FindScriptEditorWindow();
    if (!editor)
        ReportScriptMessage(6456);
    return editor;
}

uint32_t InsertModeGet()
{
    EditorWindow* editor = VariableEditor();
    return editor && editor->doc.View().InsertMode() ? 1 : 0;
}

void InsertModeSet(uint32_t value, uint16_t)
{
    if (EditorWindow* editor = VariableEditor())
        editor->Perform([&] { editor->doc.SetInsertMode(IntValue(value) != 0); });
}

template <uint8_t* Option>
struct SearchOption {
    static uint32_t Get() { return *Option; }
    static void Set(uint32_t value, uint16_t) { *Option = IntValue(value) != 0 ? 1 : 0; }
};

uint32_t BlockStatus()
{
    EditorWindow* editor = VariableEditor();
    return editor ? editor->doc.View().Block().BlockStat : 0;
}

// A block corner counted from 1; 0 unless a column or stream block is marked.
template <uint32_t BlockState::*Field>
uint32_t BlockCorner()
{
    EditorWindow* editor = VariableEditor();
    if (!editor)
        return 0;
    const BlockState& block = editor->doc.View().Block();
    return block.BlockStat == BlockColumn || block.BlockStat == BlockStream ? block.*Field + 1 : 0;
}

uint32_t CurLineGet()
{
    EditorWindow* editor = VariableEditor();
    return editor ? editor->doc.View().Top() + editor->doc.View().CaretY() + 1 : 0;
}

void CurLineSet(uint32_t value, uint16_t)
{
    if (EditorWindow* editor = VariableEditor())
        editor->Perform([&] { editor->doc.GotoLine(static_cast<uint32_t>(IntValue(value) - 1)); });
}

uint32_t CurColGet()
{
    EditorWindow* editor = VariableEditor();
    return editor ? editor->doc.View().Left() + editor->doc.View().CaretX() + 1 : 0;
}

void CurColSet(uint32_t value, uint16_t)
{
    if (EditorWindow* editor = VariableEditor())
        editor->Perform([&] { editor->doc.GotoColumn(static_cast<uint32_t>(IntValue(value) - 1), 1); });
}

// ---- The rows -----------------------------------------------------------------------------

// The handlers of a variable by the handler name of the built-in table.
struct VariableHandlers {
    const char* name;
    uint32_t (*get)() = nullptr;
    void (*set)(uint32_t value, uint16_t index) = nullptr;
    uint32_t (*getElement)(uint16_t index) = nullptr;
    uint16_t (*getCount)() = nullptr;
    uint8_t* (*data)() = nullptr;
};

template <class T>
constexpr VariableHandlers Array(const char* name)
{
    return {name, &T::Get, nullptr, &T::Element, &T::Count, &T::Data};
}

const VariableHandlers kHandlers[] = {
    {"Bv_WorkFieldWidth", &WorkFieldWidth},
    {"Bv_WorkFieldHeight", &WorkFieldHeight},
    Array<TextVariable<&ApplNameText>>("Bv_ApplName"),
    Array<TextVariable<&DesktopNameText>>("Bv_DesktopName"),
    Array<TextVariable<&SystemDirText>>("Bv_SystemDir"),
    {"Bv_errno", &ErrnoGet, &ErrnoSet},
    {"Bv__fmode", &FileModeGet, &FileModeSet},
    {"Bv_MainWindowHandle", &MainWindowHandle},
    {"Bv_WindowHandles", &WindowHandlesGet, nullptr, &WindowHandlesElement, &WindowHandlesCount, &WindowHandlesData},
    {"Bv_NumWindows", &NumWindows},
    Array<SelectedString>("Bv_SelectedString"),
    {"Bv_LastMemAccAddr", &LastMemAccAddr},
    {"Bv_LastMemAccAddrSpace", &LastMemAccAddrSpace},
    {"Bv_LastMemAccLen", &LastMemAccLen},
    {"Bv_LastMemAccType", &LastMemAccType},
    {"Bv_Frequency", &FrequencyGet, &FrequencySet},
    {"Bv_TimeCounter", &TimeCounterGet},
    {"Bv_Hardware", &HardwareGet},
    {"Bv_Demo", &DemoGet},
    {"Bv_LastMessageInt", &LastMessageIntGet, &LastMessageIntSet},
    {"Bv_LastMessageLong", &LastMessageLongGet, &LastMessageLongSet},
    {"Bv_InsertMode", &InsertModeGet, &InsertModeSet},
    {"Bv_CaseSensitive", &SearchOption<&SrcCaseSensitive>::Get, &SearchOption<&SrcCaseSensitive>::Set},
    {"Bv_WholeWords", &SearchOption<&SrcWholeWords>::Get, &SearchOption<&SrcWholeWords>::Set},
    {"Bv_RegularExpressions", &SearchOption<&SrcRegExprs>::Get, &SearchOption<&SrcRegExprs>::Set},
    {"Bv_BlockCol1", &BlockCorner<&BlockState::BlockCol1>},
    {"Bv_BlockCol2", &BlockCorner<&BlockState::BlockCol2>},
    {"Bv_BlockLine1", &BlockCorner<&BlockState::BlockLine1>},
    {"Bv_BlockLine2", &BlockCorner<&BlockState::BlockLine2>},
    {"Bv_BlockStatus", &BlockStatus},
    {"Bv_CurLine", &CurLineGet, &CurLineSet},
    {"Bv_CurCol", &CurColGet, &CurColSet},
    Array<LastFoundString>("Bv_LastFoundString"),
};

const VariableHandlers* HandlersNamed(const char* name)
{
    for (const VariableHandlers& h : kHandlers)
        if (std::strcmp(h.name, name) == 0)
            return &h;
    return nullptr;
}

} // namespace

const BuiltinVariable* ShellBuiltinVariables()
{
    static std::vector<BuiltinVariable> variables;
    if (variables.empty()) {
        for (const ShellTable::VariableRow& row : ShellTableRows().variables) {
            BuiltinVariable v{row.name, row.cls, row.type, row.count, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
            if (const VariableHandlers* h = HandlersNamed(row.handler)) {
                // The table's access column decides which handlers the row has.
                if (row.access & pro::VA_GET)
                    v.get = h->get;
                if (row.access & pro::VA_SET)
                    v.set = h->set;
                if (row.access & pro::VA_ELEMENT) {
                    v.getElement = h->getElement;
                    v.data = h->data;
                }
                if (row.access & pro::VA_COUNT)
                    v.getCount = h->getCount;
            }
            variables.push_back(v);
        }
        variables.push_back({nullptr, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
    }
    return variables.data();
}
