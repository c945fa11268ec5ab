// Small shared operations: numeric entry, assembler hex, error texts, help, beeps, small choosers.
#pragma once

#include "platform/OsFamily.h" // IsWindowsNT: the platform's family check
#include "platform/Presenter.h"

#include <cstdint>
#include <functional>
#include <optional>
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
// The low 32 bits of an integer result. An error is shown unless quiet and gives 0; a result
// that is no integer is reported with "Integer value expected", sets the flag and gives 0.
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
std::optional<FontSpec> RunChooseFont(void* parent, const FontSpec* current, bool proportionalAllowed);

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
