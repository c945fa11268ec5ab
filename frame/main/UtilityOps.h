// Small shared operations: numeric entry, assembler hex, error texts, help, beeps, small choosers.
#pragma once

#include "platform/OsFamily.h" // IsWindowsNT: the platform's family check
#include "platform/Presenter.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// ---- Numeric entry -----------------------------------------------------------------------
// The lower layers reach the expression evaluator only through these. They live in the
// namespace of the neighbour services so that they never meet the evaluator's own names.
namespace Neighbour {

// The fields of an evaluation result that the lower layers read.
struct ExprValue {
    uint64_t value = 0;     // callers take the low 32 bits
    uint8_t kind = 0;       // 0 plain value; 1, 2, 3, 5, 6 stand at an address; others not
    uint16_t type = 0;      // base-type code: at most 8 for the integer types, 9 float
    uint32_t address = 0;
    uint16_t error = 0;     // message id of the error, 0 on success
    const char* end = nullptr; // where the evaluation stopped
    uint8_t bitFlag = 0;    // a plain value with this flag is taken by its address
};

// The evaluator installs itself here; until then texts are plain numbers (C notation).
using ExpressionEvaluator = ExprValue (*)(const char* text, char terminator);
void SetExpressionEvaluator(ExpressionEvaluator evaluator);
// The chip's address check installs itself here; until then every address is accepted.
using AddressValidator = bool (*)(uint16_t space, uint32_t address);
void SetAddressValidator(AddressValidator validator);

// Set when the last evaluation or its caller's check failed; dialogs test it.
extern uint32_t ExprErrorFlag;
extern uint16_t LastExprError;   // kept by EvalAddress
extern const char* LastExprEnd;  // kept by EvalAddress

// Clears the flag, evaluates the text up to terminator, sets the flag on an error.
ExprValue EvalExpression(const char* text, char terminator);
// The low 32 bits of the result. An error is shown unless quiet and gives 0. A result that is
// no integer is reported with "Integer value expected" (even when quiet) and its low 32 bits
// are returned, with the flag set so that a dialog keeps the field open.
uint32_t EvalInteger(const char* text, uint16_t quiet);
// An address by the result's kind, range-checked unless space is -1; 0 with the flag set on failure.
uint32_t EvalAddress(const char* text, int16_t space, uint8_t quiet);

} // namespace Neighbour

// ---- Texts -------------------------------------------------------------------------------

// Upper-case hex, "0" before a leading letter, "H" after values of 10 and more (10 -> 0AH).
std::string FormatHexAsm(uint32_t value);
// dst takes at least 11 characters.
char* FormatHexAsm(uint32_t value, char* dst);
// The system's text for an error code (the last error: errno).
std::string GetLastErrorText(int code);
std::string GetLastErrorText();
// A system box captioned with the program name: prefix, ":\n" and the last error's text.
void ShowLastError(const char* prefix);
// Name and extension, six blanks and a tab, then drive and directory.
std::string FormatFileListEntry(std::string_view path);

// ---- Help and sounds ---------------------------------------------------------------------

// The help engine on the program's help file: program directory, help base name, ".HLP".
void CallWinHelp(uint32_t data, uint32_t command);
std::string HelpFilePath();
void SoundBeep(uint32_t type);

// ---- Small dialogs -----------------------------------------------------------------------

// "Choose a directory" from initialDir; true and dst set on OK, dst unchanged on Cancel.
bool ChooseDirectory(std::string& dst, const char* initialDir);
// The font dialog preselected with current; fixed-pitch fonts only unless proportional is
// allowed. The chosen font, or none on Cancel.
std::optional<FontSpec> RunChooseFont(QWidget* parent, const FontSpec* current, bool proportionalAllowed);

// ---- Paths in titles ----------------------------------------------------------------------

// prefix and path when they fit available (as measure gives widths), else the path alone, else
// the path shortened to drive, "\\..\\" and the name, with as long a tail of the directory
// put back as still fits. The shortened form is the result, fitting or not.
std::string FitPathToWidth(std::string_view prefix, std::string_view path, int available,
                           const std::function<int(std::string_view)>& measure);
// The same for a window: its client width in its font, or with flags bit 0 its caption width
// in the caption font. Flags bit 1: the path as given, else its full form.
class QWidget;
std::string FitPathToWindow(const char* prefix, const char* path, QWidget* window, uint32_t flags);

// An etched line: the button-shadow colour, and the button-highlight colour one pixel below
// (to the right of a vertical one).
class QPainter;
void DrawEtchedHLine(QPainter& painter, int x1, int y, int x2);
void DrawEtchedVLine(QPainter& painter, int x, int y1, int y2);

// ---- Syntax dictionaries -----------------------------------------------------------------

class Dictionary;
// The editor installs the dictionary loader; until then there is no dictionary.
using SyntaxDictionaryLoader = Dictionary* (*)(uint16_t dialect);
void SetSyntaxDictionaryLoader(SyntaxDictionaryLoader loader);
// The dialect for a file: 0 for ".CMD" and extensions that begin with C or H, else by the
// extension table; -1 when none applies.
int SyntaxDialectForFile(std::string_view fileName);
Dictionary* SyntaxClassForFile(const char* fileName);

// All windows redrawn (fully or their contents).
void RefreshAllWindows(uint32_t full);

// Hands the cleared debug information on: the debugger's reset, then the debug-information
// operation of every listed pane.
void NotifyDebugInfoCleared();

// ---- Window handles ----------------------------------------------------------------------

// Scripts name a pane by a 16-bit handle (WindowHandlePool). A pane gets its handle when first
// asked and keeps it until it is destroyed; a stale handle finds nothing until the whole range has
// been used and it is given again. 0 when every handle is held.
class PWindow;
uint32_t WindowHandleOf(PWindow* pane);
// The pane of the window list with that handle, or null.
PWindow* FindWindowByHandle(uint32_t handle);

// ---- Operations that no command of the shell uses ---------------------------------------

// Spins on the tick count for ms milliseconds.
void BusyWait(uint16_t ms);
// The key "Version" of section "Info" of "version.ini" in the program directory (read, never
// written); "Unknown" when there is none.
std::string ReadVersionIni();
class INIStream;
// In the stream's current section, among the keys that begin with prefix, the value of the one
// that continues with name; empty when none.
std::string ReadPrefixedItem(INIStream& stream, const char* prefix, const char* name);

// A name and its value for ExpandVariables.
struct VariableDef {
    const char* name;
    const char* value;
};
// src with each "$" that a table name follows (without regard to case; the longest name wins)
// replaced by its value. A "$" that no name follows stays as it is. The result takes at most
// max bytes with its terminator; a longer one is cut and ends in "...".
std::string ExpandVariables(std::string_view src, uint32_t max, std::span<const VariableDef> table);

// Seeds the C library's generator with seed and XORs each byte with the next value it gives;
// the same seed again restores the bytes.
void XorWithRandomStream(void* buffer, uint16_t length, uint32_t seed);
