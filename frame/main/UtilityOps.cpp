// Numeric entry, assembler hex, error texts, file-list lines, syntax dialects and small text helpers.
#include "frame/main/UtilityOps.h"
#include "frame/window/QtText.h"

#include "common/FileHelpers.h"
#include "common/INIStream.h"
#include "common/LangText.h"
#include "common/Message.h"
#include "common/Numbers.h"
#include "common/Paths.h"
#include "common/ProgramName.h"
#include "platform/Directories.h"
#include "platform/help/HelpService.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace Neighbour {

// Turns typed text into numbers and addresses, formats numbers, errors and paths for display,
// picks a syntax dialect by file extension and expands $ variables. EvalInteger and EvalAddress go
// through EvalExpression, which uses the installed evaluator or else PlainNumber. Their result of
// 0 can also be a valid value, so callers must look at ExprErrorFlag, and do so before the next
// evaluation resets it. The evaluator, validator and dictionary loader are pointers that stay null
// until set, and the code does without them.
uint32_t ExprErrorFlag = 0;
// Holds the evaluator's own error code from the last EvalAddress. The later checks of type, kind
// and range raise ExprErrorFlag but leave this at 0.
uint16_t LastExprError = 0;
// After PlainNumber this points into the caller's text, so it must not be used once that text is
// gone.
const char* LastExprEnd = nullptr;

namespace {

enum : uint16_t { ErrIntegerExpected = 5002, ErrInvalidAddress = 5042, ErrAddressRange = 5043,
                  ErrEmptyExpression = 5088, ErrInvalidNumber = 5089 };
// Result types up to this one count as integers; PlainNumber reports IntType, which is below it.
constexpr uint16_t MaxIntegerType = 8;
constexpr uint16_t IntType = 6;

ExpressionEvaluator g_evaluator = nullptr;
AddressValidator g_validator = nullptr;

// Without the evaluator a field takes one plain number.
ExprValue PlainNumber(const char* text, char terminator)
{
    ExprValue r;
    r.type = IntType;
    const char* stop = text ? text : "";
    while (*stop && *stop != terminator)
        ++stop;
    // Set before the text is checked, so the end position is there on an error as well.
    r.end = stop;
    std::string_view whole(text ? text : "", static_cast<size_t>(stop - (text ? text : stop)));
    size_t first = whole.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        r.error = ErrEmptyExpression;
        return r;
    }
    int32_t signedValue = 0;
    uint32_t value = 0;
    if (ParseUInt32(whole, value)) {
        r.value = value;
    } else if (ParseInt32(whole, signedValue)) {
        // Negative input is kept as its 32-bit pattern: -1 becomes 4294967295.
        r.value = static_cast<uint32_t>(signedValue);
    } else {
        r.error = ErrInvalidNumber;
    }
    return r;
}

} // namespace

void SetExpressionEvaluator(ExpressionEvaluator evaluator)
{
    g_evaluator = evaluator;
}

void SetAddressValidator(AddressValidator validator)
{
    g_validator = validator;
}

ExprValue EvalExpression(const char* text, char terminator)
{
    // Reset at each call, so the flag tells about the latest evaluation only.
    ExprErrorFlag = 0;
    ExprValue r = g_evaluator ? g_evaluator(text ? text : "", terminator) : PlainNumber(text, terminator);
    if (r.error)
        ExprErrorFlag = 1;
    return r;
}

// quiet silences the evaluator's errors; a result that is not an integer is reported either way.
uint32_t EvalInteger(const char* text, uint16_t quiet)
{
    ExprValue r = EvalExpression(text, '\0');
    if (r.error) {
        if (!quiet)
            DoMessage("m", static_cast<uint32_t>(r.error));
        return 0;
    }
    if (r.type > MaxIntegerType) {
        // The value still goes back, but the flag keeps the field open: a float that was
        // reported must not pass as a valid entry.
        DoMessage("m", static_cast<uint32_t>(ErrIntegerExpected));
        ExprErrorFlag = 1;
    }
    return static_cast<uint32_t>(r.value);
}

// Returns 0 with ExprErrorFlag set on failure. A space of -1, or no installed validator, skips the
// range check.
uint32_t EvalAddress(const char* text, int16_t space, uint8_t quiet)
{
    LastExprError = 0;
    ExprValue r = EvalExpression(text, '\0');
    // Copied before the first return, so that a caller can see the error and where it stopped.
    LastExprError = r.error;
    LastExprEnd = r.end;
    if (ExprErrorFlag) {
        if (!quiet)
            DoMessage("m", static_cast<uint32_t>(r.error));
        return 0;
    }
    uint32_t address = 0;
    switch (r.kind) {
    case 0:
        // In kind 0 the number itself serves as the address, unless bitFlag says that the result
        // carries an address of its own.
        if (r.bitFlag) {
            address = r.address;
        } else if (r.type > MaxIntegerType) {
            DoMessage("m", static_cast<uint32_t>(ErrIntegerExpected));
            ExprErrorFlag = 1;
            return 0;
        } else {
            address = static_cast<uint32_t>(r.value);
        }
        break;
    case 1:
    case 2:
    case 3:
    case 5:
    case 6:
        address = r.address;
        break;
    default:
        if (!quiet)
            DoMessage("m", static_cast<uint32_t>(ErrInvalidAddress));
        ExprErrorFlag = 1;
        return 0;
    }
    if (space != -1 && g_validator && !g_validator(static_cast<uint16_t>(space), address)) {
        if (!quiet)
            DoMessage("m", static_cast<uint32_t>(ErrAddressRange));
        ExprErrorFlag = 1;
        return 0;
    }
    return address;
}

} // namespace Neighbour

// Gives 9 as "9", 10 as "0AH", 16 as "10H" and 255 as "0FFH". The leading zero keeps an assembler
// from reading the number as a name.
std::string FormatHexAsm(uint32_t value)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%X", value);
    std::string out;
    if (std::isalpha(static_cast<unsigned char>(digits[0])))
        out += '0';
    out += digits;
    // Below 10 the decimal and hexadecimal forms are the same, so no suffix is needed.
    if (value >= 10)
        out += 'H';
    return out;
}

// dst needs room for 11 bytes: the longest text is "0FFFFFFFFH" with its terminator.
char* FormatHexAsm(uint32_t value, char* dst)
{
    std::string text = FormatHexAsm(value);
    std::memcpy(dst, text.c_str(), text.size() + 1);
    return dst;
}

std::string GetLastErrorText(int code)
{
    char buffer[512];
    // The GNU strerror_r may return a static text instead of filling the buffer.
    const char* text = strerror_r(code, buffer, sizeof buffer);
    // The system speaks the desktop's language in the locale's encoding; the program holds code page 1251.
    return text ? FromQ(QString::fromLocal8Bit(text)) : "";
}

std::string GetLastErrorText()
{
    return GetLastErrorText(errno);
}

void ShowLastError(const char* prefix)
{
    // Taken first, because later calls may change errno.
    std::string text = GetLastErrorText();
    SystemMessageBox(Format("%s:\n", prefix ? prefix : "") + text, CurrentProgramName(), MB_OK);
}

// "C:\src\a.c" becomes "a.c", six spaces, a tab and "C:\src\". A path without a separator gets an
// empty directory part.
std::string FormatFileListEntry(std::string_view path)
{
    size_t slash = path.find_last_of("\\/:");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::string_view dir = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
    std::string line(name);
    line += "      \t";
    line += dir;
    return line;
}

// Tries the whole text, then the path without its prefix, then a path with the front of its
// directory cut. The drive and the file name are never cut, so the result can still be wider than
// available.
std::string FitPathToWidth(std::string_view prefix, std::string_view path, int available,
                           const std::function<int(std::string_view)>& measure)
{
    auto fits = [&](std::string_view text) { return measure(text) <= available; };
    std::string whole = std::string(prefix) + std::string(path);
    if (fits(whole))
        return whole;
    if (!prefix.empty() && fits(path))
        return std::string(path);

    // The path keeps its own separator.
    const char sep = path.find('\\') != std::string_view::npos ? '\\' : '/';
    size_t last = path.find_last_of("\\/");
    if (last == std::string_view::npos)
        return std::string(path);
    std::string_view drive = path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : std::string_view();
    std::string_view name = path.substr(last + 1);
    // The directory between the drive and the name, without its final separator.
    std::string_view dir = path.substr(drive.size(), last - drive.size());
    std::string head(drive);
    head += sep;
    if (dir.empty())
        return head + std::string(name);
    std::string shortened = head + ".." + sep + std::string(name);
    if (!fits(shortened))
        return shortened;
    // Drops one character at a time from the front of the directory, so the first candidate that
    // fits keeps the most of it. For "C:\one\two\a.c" the directory is "\one\two", and a tail of 4
    // gives "C:\..\two\a.c".
    for (size_t tail = dir.size(); tail > 0; --tail) {
        std::string candidate = head + ".." + std::string(dir.substr(dir.size() - tail)) + sep + std::string(name);
        if (fits(candidate))
            return candidate;
    }
    return shortened;
}

namespace {

SyntaxDictionaryLoader g_dictionaryLoader = nullptr;

// Extensions are in upper case with their dot, as UpperExtension returns them. A dialect of 0xFE
// ends the table.
struct DialectRecord {
    uint8_t dialect;
    const char* extension;
};

// The first record serves when no debug information is loaded; 0xFF: choose by extension.
constexpr DialectRecord kDialects[] = {
    {0xFF, nullptr}, {5, ".S03"}, {3, ".MCA"}, {4, ".PA"}, {6, ".S32"},
    {6, ".S39"},     {12, ".S90"}, {13, ".S"}, {0xFE, nullptr},
};

std::string UpperExtension(std::string_view fileName)
{
    size_t slash = fileName.find_last_of("\\/");
    size_t dot = fileName.find_last_of('.');
    // A dot before the last separator belongs to a directory: "dir.x/file" has no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    std::string ext(fileName.substr(dot));
    for (char& c : ext)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

} // namespace

void SetSyntaxDictionaryLoader(SyntaxDictionaryLoader loader)
{
    g_dictionaryLoader = loader;
}

int SyntaxDialectForFile(std::string_view fileName)
{
    std::string ext = UpperExtension(fileName);
    // An extension that starts with C or H, such as ".cpp" or ".h", gives dialect 0.
    if (ext == ".CMD" || (ext.size() > 1 && (ext[1] == 'C' || ext[1] == 'H')))
        return 0;
    // No debug information is ever loaded: its source language is the first record.
    uint8_t dialect = kDialects[0].dialect;
    if (dialect != 0xFF)
        return dialect;
    // Starts after the first record and stops at the 0xFE one, because both have a null extension
    // that must not be compared. No match, or no extension, ends in -1.
    for (const DialectRecord* r = kDialects + 1; r->dialect != 0xFE; ++r)
        if (ext == r->extension)
            return r->dialect;
    return -1;
}

Dictionary* SyntaxClassForFile(const char* fileName)
{
    int dialect = SyntaxDialectForFile(fileName ? fileName : "");
    if (dialect < 0 || !g_dictionaryLoader)
        return nullptr;
    return g_dictionaryLoader(static_cast<uint16_t>(dialect));
}

void CallWinHelp(uint32_t data, uint32_t command)
{
    ShowHelp(HelpFilePath(), command, data);
}

// Blocks the calling thread: yield lets other threads run, but no window events are handled until
// the time is up. The steady clock keeps the wait right when the system time is changed.
void BusyWait(uint16_t ms)
{
    const auto start = std::chrono::steady_clock::now();
    const auto wait = std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() - start < wait)
        std::this_thread::yield();
}

std::string ReadVersionIni()
{
    // Macro mode: the stream never writes the file back.
    INIStream ini(ResolvePath(ProgramDirPath("version.ini")), 1);
    ini.section = "Info";
    std::string version;
    ini.GetString("Version", "Unknown", version);
    return version;
}

std::string ReadPrefixedItem(INIStream& stream, const char* prefix, const char* name)
{
    const std::string_view head = prefix ? prefix : "";
    const std::string_view wanted = name ? name : "";
    for (ItemIterator it(stream, stream.section.c_str(), prefix ? prefix : ""); it.Current(); it.Next()) {
        const std::string_view key = it.Current();
        // Relies on the iterator giving only keys that begin with the prefix; substr would throw
        // on a shorter key. With prefix "Win" and name "Pos" the key "WinPos" matches, and case
        // counts.
        if (key.substr(head.size()) != wanted)
            continue;
        const SectionItem section = stream.FindSection(stream.section);
        const INIItem item = section ? section->FindItem(key) : INIItem();
        return item && item->GetValue() ? item->GetValue() : "";
    }
    return {};
}

namespace {

// Appends text when it fits with its terminator into remaining bytes. Otherwise the result is
// cut 4 bytes before the end (back into what is there when fewer are left) and ends in "...".
bool AppendClipped(std::string& out, std::string_view text, uint32_t& remaining)
{
    // Strictly less, to keep a byte for the terminator: with 5 remaining, 4 characters fit and 5
    // do not.
    if (text.size() < remaining) {
        out += text;
        remaining -= static_cast<uint32_t>(text.size());
        return true;
    }
    // The total limit. With "abc" in out, 5 remaining and "defghij" to add, max is 8 and the
    // result is "abcd...", 7 characters.
    const size_t max = out.size() + remaining;
    if (max == 0)
        return false;
    out += text;
    out.resize(max >= 4 ? max - 4 : 0);
    out += "...";
    // Matters for a max below 4, where the dots alone would be too long.
    out.resize(max - 1);
    remaining = 0;
    return false;
}

bool NameFollows(std::string_view text, std::string_view name)
{
    // An empty name would match after each $, so it is refused.
    if (name.empty() || text.size() < name.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

} // namespace

// max counts the terminator. Names match without regard to case, and the longest match wins: with
// FILE and FILEDIR in the table, "$FILEDIR" takes the second.
std::string ExpandVariables(std::string_view src, uint32_t max, std::span<const VariableDef> table)
{
    std::string out;
    uint32_t remaining = max;
    size_t pos = 0;
    while (pos < src.size()) {
        const size_t dollar = src.find('$', pos);
        if (!AppendClipped(out, src.substr(pos, dollar - pos), remaining) || dollar == std::string_view::npos)
            return out;
        const std::string_view after = src.substr(dollar + 1);
        const VariableDef* found = nullptr;
        for (const VariableDef& v : table)
            if (v.name && NameFollows(after, v.name) && (!found || std::strlen(v.name) > std::strlen(found->name)))
                found = &v;
        if (!found) {
            // An unknown name is no error: the $ is copied and the text after it is scanned as
            // usual.
            if (!AppendClipped(out, "$", remaining))
                return out;
            pos = dollar + 1;
            continue;
        }
        if (!AppendClipped(out, found->value ? found->value : "", remaining))
            return out;
        // Goes on after the name in the source. The inserted value is not scanned again, so a $ in
        // it stays and a variable cannot expand itself without end.
        pos = dollar + 1 + std::strlen(found->name);
    }
    return out;
}

// A second call with the same seed and length restores the buffer, as long as rand gives the same
// sequence. srand also restarts the sequence for other users of rand in the process.
void XorWithRandomStream(void* buffer, uint16_t length, uint32_t seed)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::srand(seed);
    for (uint16_t i = 0; i < length; ++i)
        bytes[i] = static_cast<unsigned char>(bytes[i] ^ static_cast<unsigned>(std::rand()));
}
