// The application frame's options: their initial values are the defaults a missing key leaves.
#include "common/FrameOptions.h"

#include "common/OptionKeys.h"

// Holds the frame's option values as plain globals and ties each one to a key text. The
// initialisers are constants, so the defaults are in place before any code of the program runs.
// RegisterFrameOptionKeys then passes each variable together with its key to the registry. The
// types are repeated in the header, so a change of width or array size has to be made in both
// places.
uint16_t LoadFormat = 0;
uint16_t LoadAddrSpace = 0;
uint16_t SaveFormat = 0;
uint16_t SaveAddrSpace = 0;
// The default of 256 is already one more than a uint8_t can hold.
uint16_t BTraceBufferSize = 256;
uint16_t ResetOnLoad = 1;
uint16_t ResetTimeOnLoad = 1;
uint8_t SyntaxHl = 1;
uint8_t MarkLinesWithCode = 1;
uint8_t OptionsFlag = 0;
// The Sh_ switches are separate bytes, each with a key of its own: the nine from here to Sh_unions
// start at 1, the four after them at 0.
uint8_t Sh_pgms = 1;
uint8_t Sh_sfrs = 1;
uint8_t Sh_debr = 1;
uint8_t Sh_vars = 1;
uint8_t Sh_ptrs = 1;
uint8_t Sh_funcs = 1;
uint8_t Sh_arrays = 1;
uint8_t Sh_structs = 1;
uint8_t Sh_unions = 1;
uint8_t Sh_tdefs = 0;
uint8_t Sh_enums = 0;
uint8_t Sh_consts = 0;
uint8_t Sh_labels = 0;
uint8_t NoInfoBox = 0;
uint8_t OpenScriptWin = 0;
uint8_t MoveCursorToOK = 1;
uint8_t ClrBrksOnLoad = 1;
// Room for 1023 characters and the terminator; the header declares the same size.
char PathForSource[1024] = "";
uint8_t ExecCStartup = 1;
// The default is far above 65535, so this one needs the 32-bit type.
uint32_t Frequency = 16000000;
uint8_t IgnoreDbgCase = 1;
uint16_t FillObjSize = 0;
uint16_t FillAddrSpace = 0;
uint16_t FillReverse = 0;
uint32_t AnimateDelay = 1;
uint32_t RedrawDelay = 2;
uint8_t RedrawOn = 0;
uint8_t AutostepLevel = 0;
uint8_t CachePicture = 1;
uint8_t QuickWatch = 1;
uint8_t CheckLangDef = 0;
uint8_t AsScriptSources = 1;
uint8_t SoundOnError = 0;
uint8_t CLogFile = 0;
// Has a default name although CLogFile starts at 0; the array holds at most 259 characters and the
// terminator.
char CLogFileName[260] = "Console.Log";
uint8_t CLogFileAppend = 0;
uint32_t LoadOffset = 0;
uint32_t NWHostPort = 0;
uint8_t Cockroach = 1;
// Language and ConvertFromDOS live with the bilingual texts that read them (LangText.cpp).

void RegisterFrameOptionKeys()
{
    // ORDER FRAMEOPTIONS: the order of registration is the order of the keys in the options file.
    RegisterOptionKey("LoadFormat", LoadFormat);
    // The calls alone set the order of the keys; moving a definition above changes nothing in the
    // file, while moving a call does.
    RegisterOptionKey("LoadAddrSpace", LoadAddrSpace);
    RegisterOptionKey("SaveFormat", SaveFormat);
    RegisterOptionKey("SaveAddrSpace", SaveAddrSpace);
    RegisterOptionKey("BTraceBufferSize", BTraceBufferSize);
    RegisterOptionKey("ResetOnLoad", ResetOnLoad);
    RegisterOptionKey("ResetTimeOnLoad", ResetTimeOnLoad);
    RegisterOptionKey("SyntaxHl", SyntaxHl);
    RegisterOptionKey("MarkLinesWithCode", MarkLinesWithCode);
    RegisterOptionKey("OptionsFlag", OptionsFlag);
    RegisterOptionKey("Sh_pgms", Sh_pgms);
    RegisterOptionKey("Sh_sfrs", Sh_sfrs);
    RegisterOptionKey("Sh_debr", Sh_debr);
    RegisterOptionKey("Sh_vars", Sh_vars);
    RegisterOptionKey("Sh_ptrs", Sh_ptrs);
    RegisterOptionKey("Sh_funcs", Sh_funcs);
    RegisterOptionKey("Sh_arrays", Sh_arrays);
    RegisterOptionKey("Sh_structs", Sh_structs);
    RegisterOptionKey("Sh_unions", Sh_unions);
    RegisterOptionKey("Sh_tdefs", Sh_tdefs);
    RegisterOptionKey("Sh_enums", Sh_enums);
    RegisterOptionKey("Sh_consts", Sh_consts);
    RegisterOptionKey("Sh_labels", Sh_labels);
    RegisterOptionKey("NoInfoBox", NoInfoBox);
    RegisterOptionKey("OpenScriptWin", OpenScriptWin);
    // Its variable and default live in another file, but the call belongs here because its
    // position gives the key its place between OpenScriptWin and MoveCursorToOK.
    RegisterOptionKey("ConvertFromDOS", ConvertFromDOS);
    RegisterOptionKey("MoveCursorToOK", MoveCursorToOK);
    RegisterOptionKey("ClrBrksOnLoad", ClrBrksOnLoad);
    RegisterOptionKey("PathForSource", PathForSource);
    RegisterOptionKey("ExecCStartup", ExecCStartup);
    RegisterOptionKey("Frequency", Frequency);
    RegisterOptionKey("IgnoreDbgCase", IgnoreDbgCase);
    RegisterOptionKey("FillObjSize", FillObjSize);
    RegisterOptionKey("FillAddrSpace", FillAddrSpace);
    RegisterOptionKey("FillReverse", FillReverse);
    RegisterOptionKey("AnimateDelay", AnimateDelay);
    RegisterOptionKey("RedrawDelay", RedrawDelay);
    RegisterOptionKey("RedrawOn", RedrawOn);
    RegisterOptionKey("AutostepLevel", AutostepLevel);
    RegisterOptionKey("CachePicture", CachePicture);
    // Registered here for its place after CachePicture, like ConvertFromDOS; a registration beside
    // its definition would put the key elsewhere in the order.
    RegisterOptionKey("Language", Language);
    RegisterOptionKey("QuickWatch", QuickWatch);
    RegisterOptionKey("CheckLangDef", CheckLangDef);
    RegisterOptionKey("AsScriptSources", AsScriptSources);
    RegisterOptionKey("SoundOnError", SoundOnError);
    RegisterOptionKey("CLogFile", CLogFile);
    RegisterOptionKey("CLogFileName", CLogFileName);
    RegisterOptionKey("CLogFileAppend", CLogFileAppend);
    RegisterOptionKey("LoadOffset", LoadOffset);
    RegisterOptionKey("NWHostPort", NWHostPort);
    // The last of the frame's keys; a call added after it leaves the order of those above as it
    // is.
    RegisterOptionKey("Cockroach", Cockroach);
}
