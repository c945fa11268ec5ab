// The scripts' formatted output: printf and _printf to the console, sprintf into an array.
#include "script/builtins/HandlerFamilies.h"

#include "common/Message.h"
#include "frame/ApWindow.h"
#include "frame/ConsoleList.h"
#include "frame/ConsoleWindow.h"
#include "frame/DoMessage.h"
#include "frame/WindowKinds.h"
#include "frame/WindowList.h"
#include "script/CommandFile.h"
#include "script/builtins/ArgChecks.h"

#include <cstring>
#include <string_view>

namespace {

constexpr uint32_t kConsoleKind = 7;

void OpenConsoleWhenClosed()
{
    if (!MainWindow())
        return;
    for (KindedWindow* window : KindLookupWindows())
        if (window->WindowKind() == kConsoleKind)
            return;
    OpenConsoleWindow();
}

// Adds the text as user output, shown as it stands: it is the argument of a fixed format, so a
// '|' or a per-cent sign in it is no bilingual pair and no conversion. A text longer than one
// message goes in several, cut after a line end where one is near.
void ShowUserOutput(std::string_view text)
{
    do {
        std::string_view piece = text.substr(0, MessageTextLimit);
        size_t skip = 0;
        if (piece.size() < text.size()) {
            size_t lineEnd = piece.rfind('\n');
            if (lineEnd != std::string_view::npos && lineEnd > 0) {
                piece = piece.substr(0, lineEnd);
                skip = 1; // the line end itself separates the two messages
            }
        }
        DoMessage("us", "%s", std::string(piece));
        text.remove_prefix(piece.size() + skip);
    } while (!text.empty());
}

uint32_t Printf(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    std::string text = FormatScriptArgs(0, frame);
    OpenConsoleWhenClosed();
    ShowUserOutput(text);
    return 0;
}

// Continues the console's last line: that line is taken out and comes back with the text
// joined to it.
uint32_t ContinuedPrintf(StackFrame& frame)
{
    if (!CheckStringArg(0, frame))
        return 0;
    std::string text = FormatScriptArgs(0, frame);
    OpenConsoleWhenClosed();
    if (auto last = TheConsoleList().TakeLast())
        text = last->text + text;
    ShowUserOutput(text);
    return 0;
}

uint32_t Sprintf(StackFrame& frame)
{
    if (!CheckStringArg(1, frame))
        return 0;
    std::string text = FormatScriptArgs(1, frame);
    CFSymbol* destination = CheckArrayArgLength(uint32_t(text.size() + 1), 0, frame);
    if (destination)
        std::memcpy(destination->Data(), text.c_str(), text.size() + 1);
    return 0;
}

constexpr NamedHandler kHandlers[] = {
    {"Bi_printf", &Printf},
    {"Bi__printf", &ContinuedPrintf},
    {"Bi_sprintf", &Sprintf},
};

} // namespace

std::span<const NamedHandler> FormatHandlers()
{
    return kHandlers;
}
