// The debugger services' fixed results.
#include "frame/main/DebuggerServices.h"

// Gives the debugger entry points empty bodies or a fixed result: 0 or null where something is
// queried, 1 where the options hooks and the user program report back, -1 for the source file
// lookup. Arguments are ignored and no call changes what a later one returns, so these can be
// called in any order. The only state is the two breakpoint containers at the end, each shared by
// reference.
void DbgSymbolsChanged() {}
void DbgResetTimeCounter() {}
void DbgHStep() {}
void DbgStep() {}
void DbgRun() {}
void DbgRunTo() {}
void DbgStepOut() {}
void DbgStop() {}
uint32_t DbgQuery() { return 0; }
void DbgOperation() {}
void DbgOperation(uint32_t) {}
void DbgOperation(uint32_t, uint32_t, uint32_t) {}
void DbgSetFrequency(uint32_t) {}
void DbgClearTraceBuffer(void*) {}
uint32_t DbgIsBreakpointAt(uint32_t) { return 0; }
void DbgInspect(ApWindow*, const char*) {}
uint32_t DbgDebugMenu() { return 0; }
void DbgOptionsLoad() {}
uint32_t DbgOptionsSaveHook() { return 1; }
uint32_t DbgOptionsLoadHook() { return 1; }
void DbgCommand(uint32_t) {}
uint32_t DbgRunUserProgram(INIStream*) { return 1; }
void DbgUserProgramNotFound() {}
void DbgWatchHook() {}
uint32_t DbgReadSfrDirect(uint32_t, uint32_t, uint32_t) { return 0; }
void DbgWriteSfrDirect(uint32_t, uint32_t, uint32_t, uint32_t) {}
void DbgInitSfrAccess() {}
void* DbgReadSymbolRecord() { return nullptr; }
void DbgPeripheralCommand() {}
void DbgShutdown() {}
uint32_t DbgAddrToSymbol() { return 0; }
void DbgBreakpointChanged(uint32_t, uint32_t) {}
void DbgDllEntry1(uint32_t*) {}
void DbgDllEntry2(uint32_t*) {}
int32_t DbgFindSourceFile() { return -1; }
void DbgReset(void*) {}
uint32_t DbgReadRegisterSfr() { return 0; }
void DbgWriteRegisterSfr() {}
void DbgEmptyBufferFileEntry() {}

CondBreakPoints& ConditionalBreakPoints()
{
    // Built on the first call and kept until the program exits, so callers may hold the reference.
    static CondBreakPoints list;
    return list;
}

MABreakPoints& DataBreakPoints()
{
    static MABreakPoints list;
    return list;
}
