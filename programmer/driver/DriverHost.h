// What the driver request service needs of the user-interface side: the Program window's message
// pane, the driver message dialog, texts, the pump, the program's end. The frame and the Program
// window install the real ones; BasicDriverHost serves until then (and in tests and benchmarks).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ResourceModule;

// The message pane of the Program window.
class DriverPane {
public:
    virtual ~DriverPane() = default;
    // Draws text unchanged at the current position; each "\n" starts a new row. A colour
    // (0x00BBGGRR) applies to this text only; the pane's own colour comes back afterwards.
    virtual void Print(std::string_view text, std::optional<uint32_t> color) = 0;
    // A new row with the caption, followed by a bar at 0 %.
    virtual void ProgressStart(std::string_view caption) = 0;
    // Redraws the bar of the open progress line at percent (0-99).
    virtual void ProgressShow(uint32_t percent) = 0;
    // The line ends with "  Ok " and the elapsed-time text, in green.
    virtual void ProgressDone(std::string_view elapsed) = 0;
    // The line ends with text and the elapsed-time text, in red.
    virtual void ProgressFail(std::string_view text, std::string_view elapsed) = 0;
    // The operator's Stop since the run started.
    virtual bool StopRequested() const = 0;
};

class DriverHost {
public:
    virtual ~DriverHost() = default;
    // The pane, the Program window being opened when it is not; null when there is none.
    virtual DriverPane* OpenPane() = 0;
    // The drivers' string of id in the selected language ("" when RES.DLL has none).
    virtual std::string DriverString(uint16_t id) = 0;
    // The driver message dialog: caption, message, one button per caption (1 to 8); the index of
    // the pressed button.
    virtual uint32_t RunDriverDialog(std::string_view caption, std::string_view message,
                                     const std::vector<std::string>& buttons) = 0;
    // The option BeepOnOpError, and the beep it asks for.
    virtual bool BeepOnOpError() = 0;
    virtual void Beep() = 0;
    virtual void RefreshAllWindows() = 0;
    // The running Program tab's stop flag: the sequence ends after this function.
    virtual void SetRunStopFlag() = 0;
    // Processes the waiting messages of the application and runs one idle pass.
    virtual void PumpAndIdle() = 0;
    // The programmer's bit-resource library (the DLLName of its .DEV file), as a system name.
    virtual std::string BitResourceLibrary() = 0;
    // Ends the program (a fatal driver failure).
    virtual void EndProgram() = 0;
    // A driver operation is about to start: a stop asked for during an earlier one is over.
    virtual void OperationStarts() {}
};

// No window: lines and progress go nowhere, the dialog answers its first button, texts come from
// driverTexts when set, the pump is the common one.
class BasicDriverHost : public DriverHost {
public:
    const ResourceModule* driverTexts = nullptr;
    std::string bitLibrary;

    DriverPane* OpenPane() override { return nullptr; }
    std::string DriverString(uint16_t id) override;
    uint32_t RunDriverDialog(std::string_view, std::string_view, const std::vector<std::string>&) override
    {
        return 0;
    }
    bool BeepOnOpError() override { return false; }
    void Beep() override {}
    void RefreshAllWindows() override {}
    void SetRunStopFlag() override {}
    void PumpAndIdle() override;
    std::string BitResourceLibrary() override { return bitLibrary; }
    void EndProgram() override {}
};

// The host the request service uses; null restores the basic one.
void SetDriverHost(DriverHost* host);
DriverHost& GetDriverHost();
