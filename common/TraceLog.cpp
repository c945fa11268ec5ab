// The trace log file, its header, and the call-trace scopes that write into it.
#include "common/TraceLog.h"

#include "common/Message.h"
#include "common/OwnFile.h"
#include "common/Paths.h"
#include "common/ProgramName.h"
#include "platform/Directories.h"
#include "platform/OsFamily.h"
#include "platform/ProgramFile.h"
#include "platform/StartupValues.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cxxabi.h>
#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// Set and cleared together with g_logFd, which is the same file's descriptor; the stream owns it,
// so fclose releases both.
FILE* g_log = nullptr;
int g_logFd = -1;
// Keeps a write after CloseDebugLog from reopening, and so emptying, the finished log;
// ResetDebugLog clears it.
bool g_closed = false;
// The file under the log's name is not a log of ours: logging stays off for the run.
bool g_refused = false;
// In spaces, shared by the nested CallTrace scopes: each adds 2 when it opens and takes 2 off when
// it ends.
int g_indent = 0;

// Limit for one trace line's text, class prefix included and indentation excluded.
constexpr size_t kMaxTraceText = 255;

// The programmer's name comes from the driver: it must not lead the log out of its directory.
std::string LogFileName()
{
    std::string name = CurrentProgramName();
    for (char& c : name)
        if (c == '/' || c == '\\')
            c = '_';
    return name + ".log";
}

bool WriteAll(int fd, const std::string& text)
{
    // write may take only part of the text, so the loop goes on from done. An interrupted call is
    // repeated; a result of 0 counts as failure, so the loop cannot spin.
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The system line names the running system, with its kernel release in the version fields.
std::string SystemLine()
{
    struct utsname u;
    if (uname(&u) != 0)
        return "?  ver. 0.0, build = 0, Additional info: ''";
    unsigned v[3] = {0, 0, 0};
    const char* p = u.release;
    // Reads up to three dotted numbers and stops at the first part not followed by a dot:
    // "5.15.0-91" gives 5, 15 and 0, while "6.1" leaves the build at 0.
    for (unsigned& part : v) {
        while (*p >= '0' && *p <= '9')
            part = part * 10 + static_cast<unsigned>(*p++ - '0');
        if (*p != '.')
            break;
        ++p;
    }
    return Format("%s  ver. %u.%u, build = %u, Additional info: '%s'", SystemName(), v[0], v[1], v[2],
                  std::string(u.sysname) + " " + u.release);
}

void WriteHeaderBody()
{
    // Zero stands when neither source supplies a time, and the line then shows the epoch in local
    // time.
    std::time_t exe = 0;
    if (Startup().exeTimeSet)
        exe = Startup().exeTime;
    else
        ProgramFileTime(exe);
    std::tm t{};
    localtime_r(&exe, &t);
    const char* name = CurrentProgramName();
    // DebugLog calls OpenDebugLog again; that call returns at once only because g_log is already
    // set.
    DebugLog("%s version:        %s\n%s.EXE date/time:  %02u/%02u/%u, %02u:%02u\nSystem: %s\n\n", name,
             ProgramVersion, name, static_cast<unsigned>(t.tm_mday), static_cast<unsigned>(t.tm_mon + 1),
             static_cast<unsigned>(t.tm_year + 1900), static_cast<unsigned>(t.tm_hour),
             static_cast<unsigned>(t.tm_min), SystemLine());
}

} // namespace

bool TraceFlag()
{
    return Startup().traceLog;
}

void SetTraceFlag(bool on)
{
    Startup().traceLog = on;
}

bool DebugFlag()
{
    return Startup().debugInfo;
}

void SetDebugFlag(bool on)
{
    Startup().debugInfo = on;
}

std::string DebugLogPath()
{
    return ResolvePath(StartupDir() + LogFileName());
}

void OpenDebugLog()
{
    if (g_log || g_closed || g_refused)
        return;
    // Emptied only once it is known to be a log of ours, and made only under its own name: the
    // start-up directory is anyone's.
    const std::string name = StartupDir() + LogFileName();
    int fd = -1;
    const OwnOpen opened = OpenOwnFile(name, O_RDWR, TraceLogKind(), fd);
    if (opened == OwnOpen::Failed)
        return;
    if (opened != OwnOpen::Opened) {
        // Before the message, which the trace flag copies into this log.
        g_refused = true;
        if (opened == OwnOpen::Foreign)
            SayNotOwnFile(name, TraceLogKind());
        else
            SayLinkToNothing(name);
        return;
    }
    if (ftruncate(fd, 0) != 0) {
        close(fd);
        return;
    }
    // No close here, unlike in the neighbouring branches: WriteLogHeader has already closed fd
    // when it fails.
    if (!WriteLogHeader(fd, "Log File"))
        return;
    // fdopen with "w" does not truncate, so the header just written stays and the stream continues
    // after it.
    g_log = fdopen(fd, "w");
    if (!g_log) {
        close(fd);
        return;
    }
    g_logFd = fd;
    WriteHeaderBody();
}

void CloseDebugLog()
{
    if (g_log)
        std::fclose(g_log);
    g_log = nullptr;
    g_logFd = -1;
    g_closed = true;
}

void ResetDebugLog()
{
    // CloseDebugLog sets g_closed, so the flags must be cleared after this call, not before.
    CloseDebugLog();
    g_closed = false;
    g_refused = false;
    g_indent = 0;
}

bool DebugLogOpen()
{
    return g_log != nullptr;
}

int DebugLogFd()
{
    return g_logFd;
}

void DebugLogArgs(std::string_view format, FmtArgs args)
{
    OpenDebugLog();
    if (!g_log)
        return;
    std::string text = FormatChecked(format, args);
    std::fwrite(text.data(), 1, text.size(), g_log);
    // Leaves nothing in the stream's buffer, so text written directly through DebugLogFd lands
    // after it in order.
    std::fflush(g_log);
}

bool WriteLogHeader(int fd, std::string_view title)
{
    if (WriteAll(fd, LogHeaderText(title)))
        return true;
    close(fd);
    return false;
}

std::string LogHeaderText(std::string_view title)
{
    char when[32] = "";
    std::time_t now = std::time(nullptr);
    if (!ctime_r(&now, when))
        when[0] = 0;
    std::string stamp = when;
    // ctime_r ends its text with a line feed, which would split the header line.
    while (!stamp.empty() && (stamp.back() == '\n' || stamp.back() == '\r'))
        stamp.pop_back();
    return Format("%s %s       %s", CurrentProgramName(), title, stamp) + "\r\n\r\n";
}

bool StartsWithLogHeader(std::string_view text, std::string_view title)
{
    const std::string_view first = text.substr(0, text.find('\n'));
    // Must match the spacing of LogHeaderText, one blank before the title and seven after;
    // otherwise the program would take its own earlier log for a foreign file and refuse it.
    std::string mark = " ";
    mark.append(title).append("       ");
    return first.find(mark) != std::string_view::npos;
}

namespace {

bool IsTraceLogHead(std::string_view head)
{
    if (StartsWithLogHeader(head, "Log File"))
        return true;
    const size_t start = head.find_first_not_of("\r\n");
    if (start == std::string_view::npos)
        return false;
    // Without a line feed the count is still huge, and substr cuts it to the end of head.
    const std::string_view line = head.substr(start, head.find('\n', start) - start);
    return line.starts_with("======= ") && line.find(" internal error: =======") != std::string_view::npos;
}

const FileKind kTraceLogKind{"trace log", nullptr, &IsTraceLogHead};

} // namespace

const FileKind& TraceLogKind()
{
    return kTraceLogKind;
}

CallTrace::~CallTrace()
{
    // The brace closes only what was opened, even when the flag changed in between.
    if (!open_)
        return;
    // Comes before the write so that the closing brace lines up with the opening one.
    g_indent -= 2;
    DebugLog("%*s}\n", g_indent, "");
}

int CallTrace::Indent()
{
    return g_indent;
}

std::string CallTrace::ClassName(const char* mangled)
{
    if (!mangled)
        return "";
    int status = 0;
    // The result is allocated with malloc, hence the free after the copy; on failure it is null
    // and the mangled name is used.
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    std::free(plain);
    return name;
}

void CallTrace::Open(std::string prefix, std::string_view format, FmtArgs args)
{
    text_ = std::move(prefix) + FormatChecked(format, args);
    if (text_.size() > kMaxTraceText)
        text_.resize(kMaxTraceText);
    // "%*s" with an empty text prints g_indent blanks: at 2, both the text and its brace start in
    // the third column. The increase follows, so only nested scopes move further in.
    DebugLog("%*s%s\n%*s{\n", g_indent, "", text_, g_indent, "");
    g_indent += 2;
    open_ = true;
}
