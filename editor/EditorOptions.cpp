// The editor's option variables and their registration.
#include "editor/EditorOptions.h"

#include "common/OptionKeys.h"

#include <cstring>

// Holds the editor's settings as plain global variables, gives them their defaults and ties the
// stored ones to key names. A static object fills in the defaults during static initialisation,
// and RegisterEditorOptions passes the variables on under their keys. Code elsewhere reads and
// writes the variables directly, so a change made in one window holds for the others at once. A
// new stored setting needs three things: its extern declaration in the header, its default in
// ResetEditorOptions and its place in the registration list.
char LastLoadedFile[260];
uint8_t AutoIndent, BackspaceUnindents, KeepTrailingBlanks, CreateBAK, VerticalBlocks, PersistentBlocks;
uint8_t SrcCaseSensitive, SrcWholeWords, SrcRegExprs, SrcGlobal;
uint32_t WriteUpScanRange;
uint8_t SrcFrom, SrcPromptReplace, WriteUpOn;
uint32_t CndnsType;
char CndnsString[128];
uint8_t CndnsRegExprs;
uint32_t CndnsColumn, CndnsColCond;
uint8_t CndnsCaseSens, CndnsWholeWords, HorizontalCursor, CrLfAtEOF;
uint32_t TabSize;
uint8_t MixedModeType, AutoWatchPane, MultiFileSearch, SearchPrjFiles, SearchIncDeps, SearchWildcards, SearchSubDirs;
char SearchWildcardsString[1024];
char SearchStartPath[260];
uint8_t SortSrcResults, SortConsiderDir, FullPathInTitle, EShowOnlyExFiles, ClearClipboard;
uint8_t ERPNoFunctions, ERPFormat, ERPAddSFRs, DlgFCChoice, AutosaveOn;
uint32_t AutosaveMinutes, PUD_Flags_Edit;
// Unlike the variables above, this one has its value from the first moment, even for code that
// runs before g_defaults is constructed; it gets no key below.
uint32_t UndoLimit = 512;

namespace {

// Its constructor is the only reason this object exists: it runs ResetEditorOptions while statics
// are initialised. Until then the variables above read as zero, so a static initialiser in another
// source file must not count on AutoIndent being 1 or TabSize being 8.
struct Defaults {
    Defaults() { ResetEditorOptions(); }
} g_defaults;

} // namespace

// Assigns every variable defined above, so the result does not depend on earlier values. A
// variable left out here would start as zero and keep its old value through a later reset.
void ResetEditorOptions()
{
    // The whole array is cleared, not just its first byte, so no tail of an earlier path stays
    // behind. The sizeof gives 260 because the name is an array here, not a pointer.
    std::memset(LastLoadedFile, 0, sizeof LastLoadedFile);
    AutoIndent = 1;
    BackspaceUnindents = 1;
    KeepTrailingBlanks = 0;
    CreateBAK = 0;
    VerticalBlocks = 0;
    PersistentBlocks = 0;
    SrcCaseSensitive = SrcWholeWords = SrcRegExprs = SrcGlobal = 0;
    WriteUpScanRange = 24;
    SrcFrom = 0;
    SrcPromptReplace = 1;
    WriteUpOn = 1;
    CndnsType = 1;
    std::memset(CndnsString, 0, sizeof CndnsString);
    CndnsRegExprs = 0;
    CndnsColumn = 1;
    CndnsColCond = 0;
    CndnsCaseSens = CndnsWholeWords = 0;
    HorizontalCursor = 0;
    CrLfAtEOF = 1;
    TabSize = 8;
    MixedModeType = 0;
    AutoWatchPane = 1;
    MultiFileSearch = 0;
    SearchPrjFiles = 1;
    SearchIncDeps = SearchWildcards = SearchSubDirs = 0;
    std::memset(SearchWildcardsString, 0, sizeof SearchWildcardsString);
    std::memset(SearchStartPath, 0, sizeof SearchStartPath);
    SortSrcResults = 1;
    SortConsiderDir = 0;
    FullPathInTitle = 0;
    EShowOnlyExFiles = 1;
    ClearClipboard = 1;
    ERPNoFunctions = ERPFormat = ERPAddSFRs = 1;
    // 0 preselects reloading in the file-changed question, 1 saving.
    DlgFCChoice = 0;
    AutosaveOn = 1;
    AutosaveMinutes = 5;
    // All 32 bits set.
    PUD_Flags_Edit = 0xFFFFFFFFu;
    UndoLimit = 512;
}

// ORDER EDITOR-OPTIONS: the order of the keys in the options file.
void RegisterEditorOptions()
{
    // The variables differ in type: char arrays, single bytes and 32-bit numbers. Changing the
    // type of one changes what this call is given, so the header, the definition and this line
    // belong together.
    RegisterOptionKey("LastLoadedFile", LastLoadedFile);
    RegisterOptionKey("AutoIndent", AutoIndent);
    RegisterOptionKey("BackspaceUnindents", BackspaceUnindents);
    RegisterOptionKey("KeepTrailingBlanks", KeepTrailingBlanks);
    RegisterOptionKey("CreateBAK", CreateBAK);
    RegisterOptionKey("VerticalBlocks", VerticalBlocks);
    RegisterOptionKey("PersistentBlocks", PersistentBlocks);
    RegisterOptionKey("SrcCaseSensitive", SrcCaseSensitive);
    RegisterOptionKey("SrcWholeWords", SrcWholeWords);
    RegisterOptionKey("SrcRegExprs", SrcRegExprs);
    RegisterOptionKey("SrcGlobal", SrcGlobal);
    RegisterOptionKey("WriteUpScanRange", WriteUpScanRange);
    RegisterOptionKey("SrcFrom", SrcFrom);
    RegisterOptionKey("SrcPromptReplace", SrcPromptReplace);
    RegisterOptionKey("WriteUpOn", WriteUpOn);
    RegisterOptionKey("CndnsType", CndnsType);
    RegisterOptionKey("CndnsString", CndnsString);
    RegisterOptionKey("CndnsRegExprs", CndnsRegExprs);
    RegisterOptionKey("CndnsColumn", CndnsColumn);
    RegisterOptionKey("CndnsColCond", CndnsColCond);
    RegisterOptionKey("CndnsCaseSens", CndnsCaseSens);
    RegisterOptionKey("CndnsWholeWords", CndnsWholeWords);
    RegisterOptionKey("HorizontalCursor", HorizontalCursor);
    RegisterOptionKey("CrLfAtEOF", CrLfAtEOF);
    RegisterOptionKey("TabSize", TabSize);
    RegisterOptionKey("MixedModeType", MixedModeType);
    RegisterOptionKey("AutoWatchPane", AutoWatchPane);
    RegisterOptionKey("MultiFileSearch", MultiFileSearch);
    RegisterOptionKey("SearchPrjFiles", SearchPrjFiles);
    RegisterOptionKey("SearchIncDeps", SearchIncDeps);
    RegisterOptionKey("SearchWildcards", SearchWildcards);
    RegisterOptionKey("SearchSubDirs", SearchSubDirs);
    RegisterOptionKey("SearchWildcardsString", SearchWildcardsString);
    RegisterOptionKey("SearchStartPath", SearchStartPath);
    RegisterOptionKey("SortSrcResults", SortSrcResults);
    RegisterOptionKey("SortConsiderDir", SortConsiderDir);
    RegisterOptionKey("FullPathInTitle", FullPathInTitle);
    RegisterOptionKey("EShowOnlyExFiles", EShowOnlyExFiles);
    RegisterOptionKey("ClearClipboard", ClearClipboard);
    RegisterOptionKey("ERPNoFunctions", ERPNoFunctions);
    RegisterOptionKey("ERPFormat", ERPFormat);
    RegisterOptionKey("ERPAddSFRs", ERPAddSFRs);
    RegisterOptionKey("DlgFCChoice", DlgFCChoice);
    RegisterOptionKey("AutosaveOn", AutosaveOn);
    RegisterOptionKey("AutosaveMinutes", AutosaveMinutes);
    RegisterOptionKey("PUD_Flags_Edit", PUD_Flags_Edit);
}
