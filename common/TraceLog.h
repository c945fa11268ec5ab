// The trace log: a text file named after the program in the start-up directory, and call-trace scopes.
#pragma once

#include "common/Format.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

struct FileKind;

inline constexpr const char ProgramVersion[] = "3.00.54";

// Set by the command-line option G; turns call traces on.
bool TraceFlag();
void SetTraceFlag(bool on);
// Turns on debug-only diagnostics.
bool DebugFlag();
void SetDebugFlag(bool on);

// The start-up directory, the current program name and ".log"; the name is fixed at the first write.
std::string DebugLogPath();
// Opens (emptied, or created) and writes the header when not open; a file that cannot be created
// leaves logging off until the next write tries again. A file under the log's name that is not a
// trace log of the program is left whole, said once, and logging stays off.
void OpenDebugLog();
// Closes the log; later writes are dropped.
void CloseDebugLog();
// Closes the log and lets the next write open it again (tests, and a start-up that renames it).
void ResetDebugLog();
bool DebugLogOpen();
// The open log's descriptor, or -1; the internal-error handler writes through it.
int DebugLogFd();

// Formats with printf rules (checked) and flushes at once. Callers test the trace or debug flag.
void DebugLogArgs(std::string_view format, FmtArgs args);
template <class... A>
void DebugLog(std::string_view format, const A&... args)
{
    auto packed = MakeFmtArgs(args...);
    DebugLogArgs(format, packed);
}

// "<program name> <title>       <ctime>" and two CR LF pairs; a short write closes fd and gives false.
bool WriteLogHeader(int fd, std::string_view title);
// The same header as text, for files written through the save service.
std::string LogHeaderText(std::string_view title);
// True when the text's first line is such a header, under any program name.
bool StartsWithLogHeader(std::string_view text, std::string_view title);
// What marks an existing trace log as the program's own: its header, or the fault report that
// the internal-error handler writes where no log was open.
const FileKind& TraceLogKind();

// An indented, braced trace of nested operations while the trace flag is on.
class CallTrace {
public:
    template <class... A>
    explicit CallTrace(std::string_view format, const A&... args)
    {
        if (TraceFlag()) {
            auto packed = MakeFmtArgs(args...);
            Open(std::string(), format, packed);
        }
    }
    // The text begins with the class name of the object's dynamic type and "::".
    template <class T, class... A>
        requires std::is_polymorphic_v<T>
    CallTrace(const T* object, std::string_view format, const A&... args)
    {
        if (TraceFlag()) {
            auto packed = MakeFmtArgs(args...);
            Open(ClassName(object ? typeid(*object).name() : nullptr) + "::", format, packed);
        }
    }
    ~CallTrace();
    CallTrace(const CallTrace&) = delete;
    CallTrace& operator=(const CallTrace&) = delete;

    // The current indentation in spaces (2 per open scope).
    static int Indent();

private:
    static std::string ClassName(const char* mangled);
    void Open(std::string prefix, std::string_view format, FmtArgs args);

    bool open_ = false;
    std::string text_;
};
