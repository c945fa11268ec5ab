#include "script/builtins/ArgChecks.h"

#include "common/Format.h"
#include "editor/SimpleEditorWindow.h"
#include "frame/ActiveWindows.h"
#include "frame/WindowList.h"
#include "script/CommandFile.h"
#include "script/RunControl.h"

#include <QPointer>
#include <cstring>
#include <vector>

bool CheckArrayLength(uint32_t bytesNeeded, CFSymbol& array)
{
    if (uint32_t(array.GetCount()) * GetBaseTypeSize(array.type) >= bytesNeeded)
        return true;
    RaiseBuiltinError(5250, unsigned(array.GetCount()), unsigned(bytesNeeded));
    return false;
}

std::FILE* CheckFileStream(uint32_t streamId)
{
    std::FILE* stream = ScriptStream(streamId);
    if (!stream)
        RaiseBuiltinError(5251);
    return stream;
}

bool CheckStringArg(uint16_t index, StackFrame& frame)
{
    if (index < frame.locals.size()) {
        CFSymbol& local = *frame.locals[index];
        uint8_t* data = local.Data();
        uint32_t limit = std::min<uint32_t>(local.GetCount(), local.DataBytes());
        if (local.cls == 2 && data && std::memchr(data, 0, limit))
            return true;
    }
    RaiseBuiltinError(5256);
    return false;
}

std::string_view StringArg(uint16_t index, StackFrame& frame)
{
    CFSymbol& local = *frame.locals[index];
    const char* data = reinterpret_cast<const char*>(local.Data());
    if (!data)
        return {};
    const void* zero = std::memchr(data, 0, local.DataBytes());
    return std::string_view(data, zero ? static_cast<const char*>(zero) - data : local.DataBytes());
}

std::string FormatScriptArgs(uint16_t formatIndex, StackFrame& frame)
{
    std::vector<FmtArg> args;
    for (size_t i = size_t(formatIndex) + 1; i < frame.locals.size(); ++i) {
        CFSymbol& local = *frame.locals[i];
        if (local.cls == 2) {
            args.emplace_back(StringArg(static_cast<uint16_t>(i), frame));
        } else if (local.type == 9) {
            float f;
            uint32_t bits = local.GetValue();
            std::memcpy(&f, &bits, 4);
            args.emplace_back(double(f));
        } else {
            uint32_t v = local.GetValue();
            if (local.type == 1)
                v &= 0xFF;
            else if (local.type == 2)
                v = (v & 0xFFFF0000u) | uint16_t(int16_t(int8_t(v & 0xFF)));
            args.emplace_back(v);
        }
    }
    std::string text = FormatChecked(StringArg(formatIndex, frame), args);
    if (text.size() > 8192)
        text.resize(8192);
    return text;
}

uint32_t StringElement(uint32_t index, std::string_view text)
{
    if (index > text.size()) {
        RaiseBuiltinError(5260, unsigned(index), unsigned(text.size()));
        return 0;
    }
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
            if (editor == last.data()) {
                found = editor;
                break;
            }
            if (!first)
                first = editor;
        }
        if (!found)
            found = first;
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
