// ApWindowZENTA: the programmer edition's main window: chip, caption, status text, first paint.
#pragma once

#include "frame/main/CommandIds.h"
#include "frame/main/NonDebuggerApWindow.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class INIStream;

// What the chip, the driver library and the buffer files give the edition's main
// window. Each does nothing (or gives an empty text) until installed.
struct ZentaHooks {
    std::function<void()> createChip;          // ChipZENTA; ends the program when RES.DLL is missing
    // The selected programmer and device.
    std::function<std::string()> programmerName;
    std::function<std::string()> deviceManufacturer;
    std::function<std::string()> deviceName;
    std::function<bool()> demonstration;       // selected in demonstration mode
    // The driver library.
    std::function<bool()> driverRunning;       // a driver operation runs now
    std::function<bool(int)> menuBarClick;     // a click on the menu bar (hit-test code 5) may open it
    std::function<std::string()> driverVersion;
    std::function<std::string()> hardwareVersion;
    std::function<std::string()> monitorVersion;
    std::function<uint32_t()> noteTextId;      // the driver's note cell
    std::function<std::string(uint32_t)> resDllText;
    // Buffer files and programming. The load and auto programming report success.
    std::function<bool()> loadFile;
    std::function<bool()> autoProgramming;
    std::function<bool()> reloadFileOption;    // the option ReloadFile
    std::function<void()> loadDesktop;         // the desktop file's load
    std::function<INIStream*()> deviceOptions; // "VELTA.OPS" when the chip keeps it
    // Device selection, buffers, the Program window, preferences and the programming commands.
    std::function<bool(uint32_t)> programmerCommand;
    std::function<bool(uint32_t, bool&)> programmerEnabler;
};
ZentaHooks& ZentaFrameHooks();

// The per-device options file "VELTA.OPS", open while the edition's main window lives.
INIStream* DeviceOptionsFile();

class ApWindowZENTA : public NonDebuggerApWindow {
public:
    // Refuses the Windows NT family (message box, exit -1) before anything else is made.
    ApWindowZENTA();
    ~ApWindowZENTA() override;

    void SetupWindow() override;
    bool IdleAction(long idleCount) override;
    std::string StatusLineText() override;
    void BuildWindowMenu() override {}
    void LoadFile() override;
    void LoadDesktop() override;
    void CmLoad() override;
    void CmReload() override;
    bool EditionCommand(uint32_t id) override;
    // The enablers of the edition's commands, through the disabled-command set. False when the
    // table has none for the id. Registered with the router while the window lives.
    static bool EditionEnabler(uint32_t id, bool& enabled);

    // The load of LastProgram with its result.
    bool LoadFileReported();
    // Command 20555.
    void CmInformation();
    // Command 20787.
    void CmHelpOnWindow();
    // The command-line load and auto programming, once, after the first paint.
    void FirstPaintWork();
    bool FirstPaintDone() const;

protected:
    bool event(QEvent* event) override;

private:
    std::unique_ptr<INIStream> deviceOptions_;
    std::string lastStatus_;
};

// The text of the Information box with every "%P" replaced by the programmer's name.
std::string InformationText(const std::string& programmer, const std::string& hardware, const std::string& monitor,
                            const std::string& driver, const std::string& device, const std::string& manufacturer);
// The caption "<programmer> [<manufacturer>  <device>]<demonstration>".
std::string ZentaCaption(const std::string& programmer, const std::string& manufacturer, const std::string& device,
                         bool demonstration);
// The source language of the loaded debug information; none is known in this edition.
bool IsSourceLanguageKnown();
uint8_t GetSourceLanguage();
// Makes the edition's main window the one the application creates.
void InstallZentaMainWindow();
// The first-paint flag back to "not yet" (tests).
void ResetFirstPaintForTests();
