// The option variables of the application frame, bound to their keys by RegisterFrameOptionKeys.
#pragma once

#include <cstdint>

extern uint16_t LoadFormat;
extern uint16_t LoadAddrSpace;
extern uint16_t SaveFormat;
extern uint16_t SaveAddrSpace;
extern uint16_t BTraceBufferSize;
extern uint16_t ResetOnLoad;
extern uint16_t ResetTimeOnLoad;
extern uint8_t SyntaxHl;
extern uint8_t MarkLinesWithCode;
extern uint8_t OptionsFlag;
extern uint8_t Sh_pgms;
extern uint8_t Sh_sfrs;
extern uint8_t Sh_debr;
extern uint8_t Sh_vars;
extern uint8_t Sh_ptrs;
extern uint8_t Sh_funcs;
extern uint8_t Sh_arrays;
extern uint8_t Sh_structs;
extern uint8_t Sh_unions;
extern uint8_t Sh_tdefs;
extern uint8_t Sh_enums;
extern uint8_t Sh_consts;
extern uint8_t Sh_labels;
extern uint8_t NoInfoBox;
extern uint8_t OpenScriptWin;
extern uint8_t ConvertFromDOS; // defined in LangText.cpp
extern uint8_t MoveCursorToOK;
extern uint8_t ClrBrksOnLoad;
extern char PathForSource[1024];
extern uint8_t ExecCStartup;
extern uint32_t Frequency;
extern uint8_t IgnoreDbgCase;
extern uint16_t FillObjSize;
extern uint16_t FillAddrSpace;
extern uint16_t FillReverse;
extern uint32_t AnimateDelay;
extern uint32_t RedrawDelay;
extern uint8_t RedrawOn;
extern uint8_t AutostepLevel;
extern uint8_t CachePicture;
extern uint8_t Language; // defined in LangText.cpp
extern uint8_t QuickWatch;
extern uint8_t CheckLangDef;
extern uint8_t AsScriptSources;
extern uint8_t SoundOnError;
extern uint8_t CLogFile;
extern char CLogFileName[260];
extern uint8_t CLogFileAppend;
extern uint32_t LoadOffset;
extern uint32_t NWHostPort;
extern uint8_t Cockroach;

// Registers the frame's option keys in the process-wide registry, after the keys of the
// modules initialised before it; start-up calls it once, in module order.
void RegisterFrameOptionKeys();
