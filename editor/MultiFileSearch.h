// The search and replace over the files that wildcards name: the file list, the run, the
// results and their sort orders.
#pragma once

#include "editor/SearchReplace.h"

#include <cstdint>
#include <string>
#include <vector>

class EditorDocument;

struct FileInfo {
    std::string path;       // absolute, as the program names files
    std::string native;     // as the file system has it, when it was found there
    uint16_t time = 0;      // DOS time of the last write, local
    uint16_t date = 0;      // DOS date
    uint32_t size = 0;
    uint32_t hits = 0;      // lines with a hit
    bool visited = false;   // opened from the results dialog
    std::string hitLine;    // the first 127 characters of the line of the last hit (search)

    // Time and date in one value, the time in the low half.
    uint32_t Stamp() const { return uint32_t{date} << 16 | time; }
    // The file was open in an editor window: its text there was searched, not the file's.
    bool InMemory() const { return Stamp() == UINT32_MAX && size == UINT32_MAX; }
    void MarkInMemory()
    {
        time = date = UINT16_MAX;
        size = UINT32_MAX;
    }
};

// The results of the last run, and the entry last chosen in the results dialog.
std::vector<FileInfo>& MultiFileResults();
uint32_t& ChosenResult();
// At program exit.
void ClearMultiFileResults();

// The files that SearchWildcardsString names under SearchStartPath (with SearchSubDirs, in
// every directory below too, each directory once), in pattern order. A file that two patterns
// name is listed twice.
std::vector<FileInfo> CollectSearchFiles();
// The patterns of a wildcard list (cut at ';' and ','), each joined to the start path unless
// it names its own drive or directory.
std::vector<std::string> SearchPatterns(const std::string& wildcards, const std::string& startPath);

// DOS time and date of a time in nanoseconds since the epoch, local time.
void DosTimeDate(int64_t nanoseconds, uint16_t& time, uint16_t& date);

// Orders of the results (SortSrcResults): 0 name, 1 extension, 2 time (newer first), 3 size
// (larger first); SortConsiderDir compares whole paths for names.
enum : uint8_t { SortByName = 0, SortByExtension = 1, SortByTime = 2, SortBySize = 3 };
void SortResults(std::vector<FileInfo>& files, uint8_t order, bool considerDir);
// A line of the results list: "%c %-24s %s", '*' for a visited file, the name, the directory.
std::string ResultLine(const FileInfo& file);
// The details of a file: its date, time and size, or "File in memory".
std::string ResultDetails(const FileInfo& file);

// What a run needs of the editor windows and the boxes around it.
class MultiFileHost {
public:
    virtual ~MultiFileHost() = default;
    // The text of the editor window that shows the file, or null; readOnly when the window
    // refuses changes.
    virtual EditorDocument* WindowText(const std::string& path, bool& readOnly) = 0;
    // Opens the file in a shown editor window (quietly) and gives its text; null on failure.
    virtual EditorDocument* ShowFile(const std::string& path) = 0;
    // Runs the search in a window's text, its view following.
    virtual uint32_t RunInWindow(EditorDocument& text, const SearchRun& run) = 0;
    // Saves the window's text; false when it was not written.
    virtual bool SaveWindow(EditorDocument& text) = 0;
    // Closes a window the run opened, without the question about its changes.
    virtual void CloseWindow(EditorDocument& text) = 0;
    // The replace prompt over the window's text: one of the prompt answers.
    virtual int AskReplace(EditorDocument& text) = 0;
    // A numbered message through the program's message path.
    virtual void Message(const std::string& text, bool information) = 0;
    // The file changed on disk since it was read: may the text be written over it?
    virtual bool Overwrite(const std::string& name) = 0;
    // Busy while the files are collected.
    virtual void BeginCollect() {}
    virtual void EndCollect() {}
    // The progress box of a long search: total bytes; a name joins its list (marked for hits).
    virtual void OpenProgress(uint64_t /*total*/) {}
    virtual void ProgressName(const std::string& /*path*/) {}
    virtual void ProgressHit() {}
    virtual void ProgressValue(uint64_t /*value*/) {}
    // "Terminate" pressed, or the program asked to close.
    virtual bool ProgressStopped() { return false; }
    virtual void CloseProgress() {}
    // Lets waiting events be processed.
    virtual void Pump() {}
};

// A search over more bytes than this shows the progress box.
constexpr uint64_t MultiFileProgressBytes = 262144;

struct MultiFileTotals {
    uint32_t hits = 0;
    uint32_t replaces = 0;
    uint32_t files = 0;
    bool stopped = false;
};

// One run over the collected files: search (replace false) or replace. The results are left
// in MultiFileResults (a replace empties them after its summary, which the caller shows).
// Returns false when no file was found or none matched (reported).
bool RunMultiFile(MultiFileHost& host, const std::string& search, const std::string& replacement, bool replace,
                  MultiFileTotals& totals);
