// The chip's driver host.
#include "programmer/ChipDriverHost.h"

#include "programmer/program/ProgramOptions.h"

#include "programmer/ChipZENTA.h"
#include "programmer/DeviceSelection.h"
#include "programmer/ProgrammerSelection.h"

namespace {

// The Program window's pane when there is one, else nothing shown; either way the chip's Stop
// (the main window closing) ends the running function at its next step.
class StoppingPane : public DriverPane {
public:
    // Borrowed and possibly null. With no pane, text and progress are dropped, but StopRequested
    // still answers the chip's stop.
    DriverPane* inner = nullptr;

    void Print(std::string_view text, std::optional<uint32_t> color) override
    {
        if (inner)
            inner->Print(text, color);
    }
    void ProgressStart(std::string_view caption) override
    {
        if (inner)
            inner->ProgressStart(caption);
    }
    void ProgressShow(uint32_t percent) override
    {
        if (inner)
            inner->ProgressShow(percent);
    }
    void ProgressDone(std::string_view elapsed) override
    {
        if (inner)
            inner->ProgressDone(elapsed);
    }
    void ProgressFail(std::string_view text, std::string_view elapsed) override
    {
        if (inner)
            inner->ProgressFail(text, elapsed);
    }
    // Either source is enough: the chip's stop is asked first, and the inner pane only when that
    // says no.
    bool StopRequested() const override { return ChipStopRequested() || (inner && inner->StopRequested()); }
};

} // namespace

DriverPane* ChipDriverHost::OpenPane()
{
    // One object serves every call, so the returned pointer stays valid and must not be deleted.
    // Opening again redirects earlier holders too, since they share the same inner pane.
    static StoppingPane stopping;
    // The installed function is asked at each opening, so a window created or closed since the
    // last one is taken into account.
    stopping.inner = pane ? pane() : nullptr;
    return &stopping;
}

std::string ChipDriverHost::DriverString(uint16_t id)
{
    return LoadResDllString(id);
}

uint32_t ChipDriverHost::RunDriverDialog(std::string_view caption, std::string_view message,
                                         const std::vector<std::string>& buttons)
{
    // Without an installed dialog the answer is 0, the first button, so a driver's question does
    // not block.
    return dialog ? dialog(caption, message, buttons) : 0;
}

std::string ChipDriverHost::BitResourceLibrary()
{
    return Programmer().bitResourceLibrary;
}

void ChipDriverHost::SetRunStopFlag()
{
    if (DeviceSelectionHooks().stopProgramRun)
        DeviceSelectionHooks().stopProgramRun();
}

void ChipDriverHost::EndProgram()
{
    ::EndProgram();
}

void ChipDriverHost::OperationStarts()
{
    // A stop left over from the previous operation would otherwise end the new one at its first
    // step, through StoppingPane::StopRequested.
    ClearChipStop();
}

ChipDriverHost& TheChipDriverHost()
{
    // Created on first use and kept until the program exits, so SetDriverHost can hold its
    // address.
    static ChipDriverHost host;
    return host;
}

bool ChipDriverHost::BeepOnOpError()
{
    return ::BeepOnOpError != 0;
}
