// The editor's option variables, shared by every editor window, with their option keys.
#pragma once

#include <cstdint>
#include <string>

extern char LastLoadedFile[260];
extern uint8_t AutoIndent, BackspaceUnindents, KeepTrailingBlanks, CreateBAK, VerticalBlocks, PersistentBlocks;
extern uint8_t SrcCaseSensitive, SrcWholeWords, SrcRegExprs, SrcGlobal;
extern uint32_t WriteUpScanRange;
extern uint8_t SrcFrom, SrcPromptReplace, WriteUpOn;
extern uint32_t CndnsType;
extern char CndnsString[128];
extern uint8_t CndnsRegExprs;
extern uint32_t CndnsColumn, CndnsColCond;
extern uint8_t CndnsCaseSens, CndnsWholeWords, HorizontalCursor, CrLfAtEOF;
extern uint32_t TabSize;
extern uint8_t MixedModeType, AutoWatchPane, MultiFileSearch, SearchPrjFiles, SearchIncDeps, SearchWildcards,
    SearchSubDirs;
extern char SearchWildcardsString[1024];
extern char SearchStartPath[260];
extern uint8_t SortSrcResults, SortConsiderDir, FullPathInTitle, EShowOnlyExFiles, ClearClipboard;
extern uint8_t ERPNoFunctions, ERPFormat, ERPAddSFRs, DlgFCChoice, AutosaveOn;
extern uint32_t AutosaveMinutes, PUD_Flags_Edit;

// The undo limit of every window: not an option key, 512 at every start.
extern uint32_t UndoLimit;

// Registers the 46 keys in the order of the options file.
void RegisterEditorOptions();
// Every variable back to its default (tests).
void ResetEditorOptions();
