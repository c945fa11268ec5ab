// The console log file: opened at the first message written, kept open for the run.
#include "frame/messages/ConsoleLog.h"

#include "common/FrameOptions.h"
#include "common/LangText.h"
#include "common/Message.h"
#include "common/OwnFile.h"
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
    refused_ = false;
}

bool ConsoleLog::Open()
{
    // Emptied or added to only once it is known to be a log of ours, and made only under its own
    // name: its name comes from an options file, which may have come with the working directory.
    const OwnOpen opened = OpenOwnFile(CLogFileName, O_RDWR | (CLogFileAppend ? O_APPEND : 0), ConsoleLogKind(), fd_);
    if (opened == OwnOpen::Foreign || opened == OwnOpen::LinkToNothing) {
        // Off for this run only: CLogFile stays as the operator set it, in the options file too.
        // Before the report, which is itself a console message.
        refused_ = true;
        if (opened == OwnOpen::Foreign)
            SayNotOwnFile(static_cast<const char*>(CLogFileName), ConsoleLogKind());
        else
            SayLinkToNothing(static_cast<const char*>(CLogFileName));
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
    if (!CLogFile || refused_)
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
