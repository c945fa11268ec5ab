// The internal-error handler. It runs inside a signal handler, so it only copies prepared texts
// into static buffers and makes async-signal-safe calls; nothing here allocates or locks.
#include "common/ErrorHandler.h"

#include "common/FrameOptions.h"
#include "common/ProgramName.h"
#include "common/TraceLog.h"
#include "platform/Directories.h"
#include "platform/FloatControl.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <exception>
#include <fcntl.h>
#include <ctime>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <ucontext.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr size_t kPathSize = 4096;
constexpr int kFields = 13;
constexpr int kExitCode = 255;

// Prepared by PrepareInternalErrorReport.
char g_toolPath[kPathSize];
char g_programPath[kPathSize];
char g_arguments[kPathSize];
char g_startupDir[kPathSize];
uintptr_t g_reference = 0;
const char* (*g_dataFileSource)() = nullptr;

// Filled at fault time.
struct ReportBuffers {
    char hex[3][24];
    char programName[MaxProgramNameLength + 1];
    char currentDir[kPathSize];
    char dataFile[kPathSize];
    char flags[3][2];
};
ReportBuffers g_report;

std::atomic<bool> g_guard{false};
std::atomic<pid_t> g_handlingThread{0};
alignas(16) char g_altStack[65536];

void CopyBounded(char* dst, size_t size, const char* src)
{
    size_t n = 0;
    if (src)
        while (n + 1 < size && src[n])
            dst[n] = src[n], ++n;
    dst[n] = 0;
}

// "0x" and at least eight upper-case hex digits.
void FormatHex(char* dst, uintptr_t value, bool prefix)
{
    char digits[20];
    int n = 0;
    do {
        digits[n++] = "0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    while (n < 8)
        digits[n++] = '0';
    char* out = dst;
    if (prefix)
        *out++ = '0', *out++ = 'x';
    while (n > 0)
        *out++ = digits[--n];
    *out = 0;
}

// Fills the buffers and the argument vector: tool path, thirteen fields, null.
void BuildArguments(ReportBuffers& b, const char* argv[kFields + 2], uintptr_t address, uint32_t code)
{
    FormatHex(b.hex[0], address, true);
    FormatHex(b.hex[1], g_reference, true);
    FormatHex(b.hex[2], code, true);
    CopyBounded(b.programName, sizeof b.programName, CurrentProgramName());
    ssize_t n = readlink("/proc/self/cwd", b.currentDir, sizeof b.currentDir - 1);
    b.currentDir[n > 0 ? n : 0] = 0;
    CopyBounded(b.dataFile, sizeof b.dataFile, g_dataFileSource ? g_dataFileSource() : "");
    b.flags[0][0] = TraceFlag() ? '1' : '0';
    b.flags[1][0] = Language != 0 ? '1' : '0';
    b.flags[2][0] = DebugFlag() ? '1' : '0';
    for (auto& f : b.flags)
        f[1] = 0;
    const char* fields[kFields] = {b.hex[0], b.hex[1], b.hex[2], b.programName, g_programPath, g_arguments,
                                   g_startupDir, b.currentDir, "", b.dataFile,
                                   b.flags[0], b.flags[1], b.flags[2]};
    argv[0] = g_toolPath;
    for (int i = 0; i < kFields; ++i)
        argv[i + 1] = fields[i];
    argv[kFields + 1] = nullptr;
}

void WriteText(int fd, const char* text)
{
    size_t left = std::strlen(text);
    while (left > 0) {
        ssize_t n = write(fd, text, left);
        if (n <= 0)
            return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

void LogFault(const char* programName, uintptr_t address, uint32_t code)
{
    int fd = DebugLogFd();
    bool opened = false;
    if (fd < 0) {
        // No log yet: the report goes to the file the log would have had, without its header.
        char path[kPathSize + MaxProgramNameLength + 8];
        CopyBounded(path, kPathSize, g_startupDir);
        size_t at = std::strlen(path);
        for (const char* p = programName; *p && at < sizeof path - 5; ++p)
            path[at++] = *p == '/' || *p == '\\' ? '_' : *p;
        CopyBounded(path + at, 5, ".log");
        fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        opened = true;
    }
    if (fd < 0)
        return;
    char addr[24], codeText[24];
    FormatHex(addr, address, false);
    FormatHex(codeText, code, false);
    WriteText(fd, "\n======= ");
    WriteText(fd, programName);
    WriteText(fd, " internal error: =======\nAddr: ");
    WriteText(fd, addr);
    WriteText(fd, ", code: ");
    WriteText(fd, codeText);
    WriteText(fd, "\n");
    if (opened)
        close(fd);
}

[[noreturn]] void FatalError(uintptr_t address, uint32_t code)
{
    // A fault inside the handler ends the process without a second report. A fault of another
    // thread meanwhile waits for the first report, which ends the process; a handler that hangs
    // does not keep it alive for long.
    if (g_guard.exchange(true)) {
        if (g_handlingThread.load() != gettid())
            for (int i = 0; i < 50; ++i) {
                timespec pause{0, 100000000};
                nanosleep(&pause, nullptr);
            }
        _exit(kExitCode);
    }
    g_handlingThread.store(gettid());
    RestoreFloatControl();
    const char* argv[kFields + 2];
    BuildArguments(g_report, argv, address, code);
    // posix_spawn starts the tool without a shell and without fork handlers, which could wait
    // on a lock that the faulting thread holds. A missing tool is tolerated.
    pid_t pid;
    posix_spawn(&pid, g_toolPath, nullptr, nullptr, const_cast<char* const*>(argv), environ);
    LogFault(g_report.programName, address, code);
    _exit(kExitCode);
}

uintptr_t FaultAddress(const siginfo_t* info, void* context)
{
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    if (uc)
        return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    if (uc)
        return static_cast<uintptr_t>(uc->uc_mcontext.pc);
#else
    (void)uc;
#endif
    return reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr);
}

void OnSignal(int signal, siginfo_t* info, void* context)
{
    FatalError(FaultAddress(info, context), static_cast<uint32_t>(signal));
}

[[noreturn]] void OnTerminate()
{
    // Still outside any signal: the log can say what was thrown.
    if (std::exception_ptr thrown = std::current_exception()) {
        try {
            std::rethrow_exception(thrown);
        } catch (const std::exception& e) {
            DebugLog("Unhandled exception: %s\n", e.what());
        } catch (...) {
            DebugLog("Unhandled exception\n");
        }
    }
    FatalError(reinterpret_cast<uintptr_t>(__builtin_return_address(0)), SIGABRT);
}

std::string ReadCommandLine()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

void PrepareInternalErrorReport()
{
    CopyBounded(g_toolPath, sizeof g_toolPath, (ProgramDir() + ErrorReportToolName).c_str());
    CopyBounded(g_startupDir, sizeof g_startupDir, StartupDir().c_str());
    // The program's own path and the rest of its command line, as the tool reports them.
    std::string line = ReadCommandLine();
    size_t first = line.find('\0');
    std::string program = line.substr(0, first);
    std::string rest;
    if (first != std::string::npos) {
        for (size_t at = first + 1; at < line.size();) {
            size_t end = line.find('\0', at);
            if (end == std::string::npos)
                end = line.size();
            if (!rest.empty())
                rest += ' ';
            rest.append(line, at, end - at);
            at = end + 1;
        }
    }
    CopyBounded(g_programPath, sizeof g_programPath, program.c_str());
    CopyBounded(g_arguments, sizeof g_arguments, rest.c_str());
    // The program's load address: with a position-independent program, a fault address means
    // something only beside it.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&PrepareInternalErrorReport), &info) && info.dli_fbase)
        g_reference = reinterpret_cast<uintptr_t>(info.dli_fbase);
    else
        g_reference = reinterpret_cast<uintptr_t>(&PrepareInternalErrorReport);
}

void InstallInternalErrorHandler()
{
    PrepareInternalErrorReport();
    stack_t alt{};
    alt.ss_sp = g_altStack;
    alt.ss_size = sizeof g_altStack;
    sigaltstack(&alt, nullptr);
    struct sigaction action{};
    action.sa_sigaction = OnSignal;
    // SA_NODEFER: a fault inside the handler must reach the guard, not kill the process unseen.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        sigaction(signal, &action, nullptr);
    std::set_terminate(OnTerminate);
}

void SetLastDataFileSource(const char* (*source)())
{
    g_dataFileSource = source;
}

std::vector<std::string> ErrorReportArguments(uintptr_t address, uint32_t code)
{
    ReportBuffers buffers{};
    const char* argv[kFields + 2];
    BuildArguments(buffers, argv, address, code);
    return std::vector<std::string>(argv + 1, argv + kFields + 1);
}
