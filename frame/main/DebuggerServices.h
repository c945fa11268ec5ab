// The debugger services of the shell: present in the programmer edition, each returning at once
// with the fixed result its callers rely on.
#pragma once

#include "common/SContainer.h"

#include <cstdint>
#include <string>

class ApWindow;
class INIStream;

void DbgSymbolsChanged();
void DbgResetTimeCounter();
void DbgHStep();
void DbgStep();
// The four further step and run services.
void DbgRun();
void DbgRunTo();
void DbgStepOut();
void DbgStop();
// The Chip's debugger query and its further operations (none, one or three values).
uint32_t DbgQuery();
void DbgOperation();
void DbgOperation(uint32_t value);
void DbgOperation(uint32_t a, uint32_t b, uint32_t c);
void DbgSetFrequency(uint32_t frequency);
void DbgClearTraceBuffer(void* traceBuffer);
uint32_t DbgIsBreakpointAt(uint32_t address);       // 0: no address carries the breakpoint flag
void DbgInspect(ApWindow* mainWindow, const char* expression);
uint32_t DbgDebugMenu();                             // 0: no menu
// Options reader and writer hooks: a load hook, and a save and a load hook that report success.
void DbgOptionsLoad();
uint32_t DbgOptionsSaveHook();                       // 1
uint32_t DbgOptionsLoadHook();                       // 1
// Global commands 20606, 20722, 20990 and 21779.
void DbgCommand(uint32_t id);
uint32_t DbgRunUserProgram(INIStream* stream);       // 1
void DbgUserProgramNotFound();
void DbgWatchHook();
uint32_t DbgReadSfrDirect(uint32_t a, uint32_t b, uint32_t c);          // 0
void DbgWriteSfrDirect(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
void DbgInitSfrAccess();
void* DbgReadSymbolRecord();                         // null: no record
void DbgPeripheralCommand();
void DbgShutdown();
uint32_t DbgAddrToSymbol();                          // 0
void DbgBreakpointChanged(uint32_t a, uint32_t b);
void DbgDllEntry1(uint32_t* registers);
void DbgDllEntry2(uint32_t* registers);
int32_t DbgFindSourceFile();                         // -1: not found
void DbgReset(void* target);
uint32_t DbgReadRegisterSfr();                       // 0
void DbgWriteRegisterSfr();
void DbgEmptyBufferFileEntry();

// Breakpoint containers, inert in this edition: each owns its records and names the log file
// that hits are written to.
class CplxBreakPoints : public BaseObject {
public:
    CplxBreakPoints() : items(1, 0) {}
    virtual uint32_t Query1() const { return 0; }
    virtual uint32_t Query2() const { return 0; }
    // Configuration load and save report success and keep nothing: no record is saved or loaded.
    uint32_t Load(INIStream* stream) { (void)stream; return 1; }
    uint32_t Save(INIStream* stream) { (void)stream; return 1; }

    SContainer items;
    std::string logFile = "breaks.log";
};

class CondBreakPoints : public CplxBreakPoints {};
class MABreakPoints : public CplxBreakPoints {};

// The process-wide containers: the conditional breakpoints and the memory-access (data) ones.
CondBreakPoints& ConditionalBreakPoints();
MABreakPoints& DataBreakPoints();
