// The console log file: opened at the first message written, kept open for the run.
#include "frame/messages/ConsoleLog.h"

#include "common/FrameOptions.h"
#include "common/LangText.h"
#include "common/Message.h"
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

} // namespace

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
    int flags = O_RDWR | O_CREAT | (CLogFileAppend ? O_APPEND : O_TRUNC);
    fd_ = OpenPathFd(CLogFileName, flags);
    // WriteLogHeader closes the file itself when the header does not fit.
    if (fd_ >= 0 && CLogFileAppend && !WriteLogHeader(fd_, PickLangText("log file started --------- ")))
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
