// The scripts' built-ins of user windows: opening, waiting for and reading events, buttons and
// drawing.
#include "script/builtins/WindowFamilies.h"

#include "script/CommandFile.h"
#include "script/RunControl.h"
#include "script/builtins/ArgChecks.h"
#include "script/windows/UserWindow.h"

#include <cstring>

namespace {

// Resolves argument 0 to a user window. The cast gives null both when the handle check returns
// null and when the handle belongs to another kind of window, so each caller tests the result
// before using it.
UserWindow* UserArg()
{
    return dynamic_cast<UserWindow*>(CheckUserWindowHandle(ArgWord(0)));
}

// Keeps the low 16 bits of an argument as unsigned, so a script's -1 arrives as 65535. Arguments
// that need a sign are cast to int16_t by their handlers instead.
uint16_t Word(unsigned index)
{
    return static_cast<uint16_t>(ArgWord(index));
}

uint32_t OpenUser(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    UserWindow* window = OpenUserWindow(std::string(StringArg(0, frame)));
    return window ? window->Handle() : 0;
}

// Does not block here: it marks the script as waiting and returns 0 at once. The wait is described
// by the predicate together with the window's handle in waitValue; the event itself is read
// afterwards through the EventField handlers.
uint32_t WaitWindowEvent(StackFrame& frame)
{
    UserWindow* window = UserArg();
    if (!window)
        return 0;
    frame.running->waitValue = window->Handle();
    frame.running->waitPredicate = &WindowEventWait;
    frame.running->state = ScriptState::Waiting;
    return 0;
}

// One handler is instantiated per event field, with Field as the index into the array below: 0
// gives the type, 1 to 4 the integers. A refused window also gives 0, which a script cannot tell
// from a field holding 0.
template <int Field>
uint32_t EventField(StackFrame&)
{
    UserWindow* window = UserArg();
    if (!window)
        return 0;
    const WindowEvent& e = window->CurrentEvent();
    const uint16_t fields[] = {e.type, e.int1, e.int2, e.int3, e.int4};
    return fields[Field];
}

// Only the low 8 bits of the mode count, so 256 acts as 0.
uint32_t SetUpdateMode(StackFrame&)
{
    if (UserWindow* window = UserArg())
        window->SetUpdateMode(static_cast<uint8_t>(ArgWord(1)));
    return 0;
}

uint32_t AddButton(StackFrame& frame)
{
    UserWindow* window = UserArg();
    if (!window || !CheckStringArg(1, frame))
        return 0;
    return window->AddButton(std::string(StringArg(1, frame)), Word(2), Word(3), Word(4), Word(5));
}

uint32_t RemoveButtons(StackFrame&)
{
    if (UserWindow* window = UserArg())
        window->RemoveButtons();
    return 0;
}

// The first value passes at full 32 bits, while the other two are signed 16-bit numbers: 0xFFFF
// becomes -1.
uint32_t SelectPen(StackFrame&)
{
    if (UserWindow* window = UserArg())
        window->SelectPen(ArgWord(1), static_cast<int16_t>(ArgWord(2)), static_cast<int16_t>(ArgWord(3)));
    return 0;
}

uint32_t SelectBrush(StackFrame&)
{
    if (UserWindow* window = UserArg())
        window->SelectBrush(ArgWord(1));
    return 0;
}

uint32_t SelectFont(StackFrame& frame)
{
    UserWindow* window = UserArg();
    if (window && CheckStringArg(1, frame))
        window->SelectFont(std::string(StringArg(1, frame)), static_cast<int16_t>(ArgWord(2)));
    return 0;
}

uint32_t MoveTo(StackFrame&)
{
    if (UserWindow* window = UserArg())
        window->MoveTo(Word(1), Word(2));
    return 0;
}

uint32_t LineTo(StackFrame&)
{
    if (UserWindow* window = UserArg())
        window->LineTo(Word(1), Word(2));
    return 0;
}

// The drawing method is a template argument, so both text built-ins share the same checks and
// argument order. The text is checked only once the window has been accepted.
template <void (UserWindow::*Draw)(const std::string&, uint16_t, uint16_t)>
uint32_t Text(StackFrame& frame)
{
    UserWindow* window = UserArg();
    if (window && CheckStringArg(1, frame))
        (window->*Draw)(std::string(StringArg(1, frame)), Word(2), Word(3));
    return 0;
}

uint32_t SetBkColor(StackFrame&)
{
    if (UserWindow* window = UserArg())
        window->SetBkColor(ArgWord(1));
    return 0;
}

uint32_t SetBkMode(StackFrame&)
{
    if (UserWindow* window = UserArg())
        window->SetBkMode(static_cast<int16_t>(ArgWord(1)));
    return 0;
}

template <void (UserWindow::*Draw)(uint16_t, uint16_t, uint16_t, uint16_t)>
uint32_t Shape(StackFrame&)
{
    if (UserWindow* window = UserArg())
        (window->*Draw)(Word(1), Word(2), Word(3), Word(4));
    return 0;
}

// Draws through n points stored in the array as consecutive pairs of 16-bit values, x before y. A
// count of 0 passes the length check and hands the window an empty path.
uint32_t Polyline(StackFrame& frame)
{
    UserWindow* window = UserArg();
    CFSymbol* points = ArgArray(1, frame);
    if (!window || !points)
        return 0;
    const uint32_t n = static_cast<uint16_t>(ArgWord(2));
    const uint32_t elements = ArrayBytes(*points) / 2;
    // Each point takes two elements: a 10-byte array has 5 elements and so 2 whole points, and n =
    // 3 is refused before anything is read.
    if (n > elements / 2) {
        RaiseBuiltinError(5271);
        return 0;
    }
    const uint8_t* data = points->Data();
    std::vector<QPoint> path;
    for (uint32_t i = 0; i < n; ++i) {
        uint16_t xy[2];
        // Copying the 4 bytes avoids assuming that the script's storage is aligned for 16-bit
        // access. The values stay unsigned, so 0xFFFF becomes coordinate 65535.
        std::memcpy(xy, data + 4 * i, 4);
        path.emplace_back(xy[0], xy[1]);
    }
    window->Polyline(path);
    return 0;
}

uint32_t SetPixel(StackFrame&)
{
    if (UserWindow* window = UserArg())
        window->SetPixel(Word(1), Word(2), ArgWord(3));
    return 0;
}

constexpr NamedHandler kHandlers[] = {
    {"Bi_OpenUserWindow", &OpenUser},
    {"Bi_WaitWindowEvent", &WaitWindowEvent},
    {"Bi_LastEvent", &EventField<0>},
    {"Bi_LastEventInt1", &EventField<1>},
    {"Bi_LastEventInt2", &EventField<2>},
    {"Bi_LastEventInt3", &EventField<3>},
    {"Bi_LastEventInt4", &EventField<4>},
    {"Bi_SetUpdateMode", &SetUpdateMode},
    {"Bi_AddButton", &AddButton},
    {"Bi_RemoveButtons", &RemoveButtons},
    {"Bi_SelectPen", &SelectPen},
    {"Bi_SelectBrush", &SelectBrush},
    {"Bi_SelectFont", &SelectFont},
    {"Bi_MoveTo", &MoveTo},
    {"Bi_LineTo", &LineTo},
    {"Bi_DisplayText", &Text<&UserWindow::DisplayText>},
    {"Bi_DisplayTextF", &Text<&UserWindow::DisplayTextF>},
    {"Bi_SetBkColor", &SetBkColor},
    {"Bi_SetBkMode", &SetBkMode},
    {"Bi_FillRect", &Shape<&UserWindow::FillRect>},
    {"Bi_Rectangle", &Shape<&UserWindow::Rectangle>},
    {"Bi_FrameRect", &Shape<&UserWindow::FrameRect>},
    {"Bi_InvertRect", &Shape<&UserWindow::InvertRect>},
    {"Bi_Curcuit", &Shape<&UserWindow::Circuit>},
    {"Bi_Ellipse", &Shape<&UserWindow::Ellipse>},
    {"Bi_Polyline", &Polyline},
    {"Bi_SetPixel", &SetPixel},
};

} // namespace

// The span points into a table of static storage duration, so it remains valid after the return.
std::span<const NamedHandler> UserWindowHandlers()
{
    return kHandlers;
}
