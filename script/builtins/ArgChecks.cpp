// The argument checks of the built-in handlers and the readers of a call's arguments.
#include "script/builtins/ArgChecks.h"

#include "common/Format.h"
#include "editor/SimpleEditorWindow.h"
#include "frame/ActiveWindows.h"
#include "frame/PWindow.h"
#include "frame/UtilityOps.h"
#include "frame/WindowKinds.h"
#include "frame/WindowList.h"
#include "programmer/Chip.h"
#include "script/CommandFile.h"
#include "script/RunControl.h"
#include "script/pcode/ProFormat.h"

#include <QPointer>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

using AddressCheckFn = bool (*)(uint16_t space, uint32_t address);
AddressCheckFn InstalledScriptAddressCheck(); // ScriptAddressHook.cpp

uint32_t ArgWord(unsigned index)
{
    // An index past the end reads as 0 and raises no error, so the caller can't tell it from an
    // argument of 0.
    return index < std::size(Interp().argWords) ? Interp().argWords[index] : 0;
}

CFSymbol* ArgLocal(unsigned index, StackFrame& frame)
{
    return index < frame.locals.size() ? frame.locals[index].get() : nullptr;
}

CFSymbol* ArgArray(unsigned index, StackFrame& frame)
{
    CFSymbol* local = ArgLocal(index, frame);
    // Null stands for three cases alike: no such local, one that is not an array, and an array
    // without storage. No error is raised here; that is left to the checks that call this.
    return local && local->cls == pro::SC_ARRAY && local->Data() ? local : nullptr;
}

uint32_t ArrayBytes(CFSymbol& array)
{
    if (!array.Data())
        return 0;
    // The smaller of the declared size and the stored bytes counts: 10 elements of 4 bytes over 32
    // stored bytes give 32.
    return std::min<uint32_t>(uint32_t(array.GetCount()) * GetBaseTypeSize(array.type), array.DataBytes());
}

uint32_t CheckComPort()
{
    static constexpr uint32_t kBases[] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
    uint32_t port = ArgWord(0);
    // Ports count from 0, so an argument of 1 gives 0x2F8. From 4 on, error 5249 is raised and 0
    // returned, a value that is not in the table.
    if (port < std::size(kBases))
        return kBases[port];
    RaiseBuiltinError(5249, unsigned(port));
    return 0;
}

bool CheckArrayLength(uint32_t bytesNeeded, CFSymbol& array)
{
    if (uint64_t(array.GetCount()) * GetBaseTypeSize(array.type) >= bytesNeeded && ArrayBytes(array) >= bytesNeeded)
        return true;
    RaiseBuiltinError(5250, unsigned(array.GetCount()), unsigned(bytesNeeded));
    return false;
}

CFSymbol* CheckArrayArgLength(uint32_t bytesNeeded, unsigned index, StackFrame& frame)
{
    CFSymbol* array = ArgArray(index, frame);
    if (array)
        return CheckArrayLength(bytesNeeded, *array) ? array : nullptr;
    // A missing array is reported as one of length 0; a short one has already raised its error in
    // CheckArrayLength.
    RaiseBuiltinError(5250, 0u, unsigned(bytesNeeded));
    return nullptr;
}

std::FILE* CheckFileStream(uint32_t streamId)
{
    std::FILE* stream = ScriptStream(streamId);
    if (!stream)
        RaiseBuiltinError(5251);
    return stream;
}

bool CheckByteNumber(uint32_t count, uint32_t offset, uint16_t index, StackFrame& frame)
{
    CFSymbol* array = ArgArray(index, frame);
    // A missing array counts as size 0, so only an empty range at offset 0 passes for it.
    const uint32_t size = array ? ArrayBytes(*array) : 0;
    // The sum is formed in 64 bits: an offset of 0xFFFFFFFF with a count of 2 would wrap to 1 in
    // 32 bits and could pass.
    const uint64_t end = uint64_t(offset) + count;
    if (end <= size)
        return true;
    RaiseBuiltinError(5252, unsigned(end > 0xFFFFFFFFu ? 0xFFFFFFFFu : end), unsigned(size));
    return false;
}

bool CheckByteRange(uint32_t count, uint32_t offsetB, uint32_t offsetA, uint16_t indexB, uint16_t indexA,
                    StackFrame& frame)
{
    // Array A is checked first, and a failure there skips B, so at most one error is raised.
    return CheckByteNumber(count, offsetA, indexA, frame) && CheckByteNumber(count, offsetB, indexB, frame);
}

bool CheckTargetAddress(uint16_t space, uint32_t address)
{
    Chip* chip = TheChip();
    // This comes first because the calls below go through the chip and pass it this space number.
    if (!chip || space >= chip->GetSpaceCount()) {
        RaiseBuiltinError(5253);
        return false;
    }
    if (chip->IsAddressValid(0, space, address))
        return true;
    RaiseBuiltinError(5254, unsigned(address), unsigned(chip->GetFirstAddress(space)),
                      unsigned(chip->GetLastAddress(space)));
    return false;
}

bool CheckScriptAddress(uint16_t space, uint32_t address)
{
    // The frame's default hook accepts everything; the shell's own check stands in for it.
    AddressCheckFn hook = InstalledScriptAddressCheck();
    return hook ? hook(space, address) : CheckTargetAddress(space, address);
}

PWindow* CheckWindowHandle(uint32_t handle)
{
    PWindow* window = FindWindowByHandle(handle);
    if (!window)
        RaiseBuiltinError(5255, unsigned(handle));
    return window;
}

namespace {

// The window kinds of the scripts' own windows.
enum : uint32_t { StreamWindowKind = 19, UserWindowKind = 20 };

PWindow* CheckWindowOfKind(uint32_t handle, uint32_t kind, uint16_t message)
{
    PWindow* window = CheckWindowHandle(handle);
    // An unknown handle has already raised error 5255, so the caller's message is raised only for
    // a window of the wrong kind.
    if (window && window->WindowKind() != kind) {
        RaiseBuiltinError(message, unsigned(handle));
        return nullptr;
    }
    return window;
}

} // namespace

PWindow* CheckUserWindowHandle(uint32_t handle)
{
    return CheckWindowOfKind(handle, UserWindowKind, 5257);
}

PWindow* CheckStreamWindowHandle(uint32_t handle)
{
    return CheckWindowOfKind(handle, StreamWindowKind, 5258);
}

bool CheckStringArg(uint16_t index, StackFrame& frame)
{
    if (CFSymbol* local = ArgArray(index, frame)) {
        uint32_t limit = std::min<uint32_t>(local->GetCount(), local->DataBytes());
        if (std::memchr(local->Data(), 0, limit))
            return true;
    }
    RaiseBuiltinError(5256);
    return false;
}

std::string_view StringArg(uint16_t index, StackFrame& frame)
{
    CFSymbol* local = ArgArray(index, frame);
    if (!local)
        return {};
    const char* data = reinterpret_cast<const char*>(local->Data());
    // The view points into the array's own storage and is good only while that storage lives.
    // Without a zero it covers all stored bytes, so a handler that needs a terminated text calls
    // CheckStringArg first.
    const void* zero = std::memchr(data, 0, local->DataBytes());
    return std::string_view(data, zero ? static_cast<const char*>(zero) - data : local->DataBytes());
}

uint32_t StringElement(uint32_t index, std::string_view text)
{
    // An index equal to the length is allowed and reads as the terminating zero: for "abc", 3
    // gives 0 and 4 raises error 5260.
    if (index > text.size()) {
        RaiseBuiltinError(5260, unsigned(index), unsigned(text.size()));
        return 0;
    }
    // The cast keeps bytes above 127 from turning into huge values through sign extension.
    return index < text.size() ? uint8_t(text[index]) : 0;
}

namespace {

// The simple editor window the editor built-ins used last; it forgets a closed window by itself.
QPointer<EditorWindow>& LastScriptEditor()
{
    static QPointer<EditorWindow> last;
    return last;
}

EditorWindow* AsSimpleEditor(KindedWindow* window)
{
    return window && window->WindowKind() == SimpleEditorKind ? dynamic_cast<EditorWindow*>(window) : nullptr;
}

} // namespace

EditorWindow* FindScriptEditorWindow()
{
    QPointer<EditorWindow>& last = LastScriptEditor();
    EditorWindow* found = AsSimpleEditor(GetActivePWindow());
    if (!found) {
        EditorWindow* first = nullptr;
        for (PWindow* pane : ListedPanes()) {
            EditorWindow* editor = AsSimpleEditor(pane);
            if (!editor)
                continue;
            // last.data() is null once that window has closed, and editor is not null here, so a
            // closed window never matches.
            if (editor == last.data()) {
                found = editor;
                break;
            }
            // The first editor in the list is the fallback when the one used last is not listed.
            if (!first)
                first = editor;
        }
        if (!found)
            found = first;
        // The window is raised only on this path; an editor that was already the active window is
        // left where it is.
        if (found)
            found->BringFrameToTop();
    }
    last = found;
    return found;
}

EditorWindow* FindScriptEditor()
{
    EditorWindow* editor = FindScriptEditorWindow();
    if (!editor)
        RaiseBuiltinError(6456);
    return editor;
}
