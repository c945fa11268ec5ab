// The console log file: opened at the first message written, kept open for the run.
#include "frame/messages/ConsoleLog.h"

#include "common/FrameOptions.h"
#include "common/LangText.h"
#include "common/Message.h"
#include "common/OwnFile.h"
#include "common/Paths.h"
#include "common/TraceLog.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

constexpr const char* kTitle = "log file started --------- ";

bool IsConsoleLogHead(std::string_view head)
{
    return StartsWithLogHeader(head, kTitle) || StartsWithLogHeader(head, PickLangText(kTitle));
}

const FileKind kConsoleLogKind{"console log", nullptr, &IsConsoleLogHead};

} // namespace

const FileKind& ConsoleLogKind()
{
    return kConsoleLogKind;
}

ConsoleLog::~ConsoleLog()
{
    Close();
}

void ConsoleLog::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool ConsoleLog::Open()
{
    // Emptied or added to only once it is known to be a log of ours: its name comes from an
    // options file, which may have come with the working directory. (The path service opens
    // regular files only, without waiting on a pipe or a device under the name.)
    fd_ = OpenPathFd(CLogFileName, O_RDWR | O_CREAT | (CLogFileAppend ? O_APPEND : 0));
    if (fd_ >= 0 && !IsOwnFile(fd_, ConsoleLogKind())) {
        Close();
        CLogFile = 0;
        SayNotOwnFile(static_cast<const char*>(CLogFileName), ConsoleLogKind());
        return false;
    }
    if (fd_ >= 0 && !CLogFileAppend && ::ftruncate(fd_, 0) != 0)
        Close();
    // Emptied or not, the log begins with its header line, which marks it as ours. WriteLogHeader
    // closes the file itself when the header does not fit.
    if (fd_ >= 0 && !WriteLogHeader(fd_, PickLangText(kTitle)))
        fd_ = -1;
    if (fd_ >= 0)
        return true;
    // Off first: the report below is itself a console message and must not try again.
    CLogFile = 0;
    DoMessage("m", 6542u, static_cast<const char*>(CLogFileName));
    return false;
}

void ConsoleLog::Write(std::string_view text)
{
    if (!CLogFile)
        return;
    if (fd_ < 0 && !Open())
        return;
    std::string line(text);
    line += '\n';
    WriteAll(fd_, line);
}

ConsoleLog& TheConsoleLog()
{
    static ConsoleLog log;
    return log;
}
