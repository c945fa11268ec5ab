// The console log: every console message copied to a text file while the CLogFile option is on.
#pragma once

#include <string_view>

struct FileKind;

class ConsoleLog {
public:
    ConsoleLog() = default;
    ~ConsoleLog();
    ConsoleLog(const ConsoleLog&) = delete;
    ConsoleLog& operator=(const ConsoleLog&) = delete;

    // With CLogFile on: opens the file named by CLogFileName on first use (appended to with
    // CLogFileAppend, else emptied), writes a header line there, and writes the text and a line
    // end. A file that cannot be opened switches CLogFile off, then is reported once. A file that
    // is not a console log of this program, or a link to nothing under the name, is left alone and
    // reported once, and nothing more is logged in this run; CLogFile keeps the operator's choice.
    void Write(std::string_view text);
    bool IsOpen() const { return fd_ >= 0; }
    // Lets the next write open the file again, a refused one too (tests; the program keeps it
    // open to the end).
    void Close();

private:
    bool Open();

    int fd_ = -1;
    bool refused_ = false;
};

ConsoleLog& TheConsoleLog();
// What marks an existing console log as the program's own: the header line it begins with.
const FileKind& ConsoleLogKind();
