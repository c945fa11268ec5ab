// The list of help files attached to the program's help, kept in "attach.cnt".
#pragma once

#include <string>
#include <string_view>
#include <vector>

class AttachedHelpFiles {
public:
    // cntPath: the file's path on this system (already resolved).
    explicit AttachedHelpFiles(std::string cntPath) : cntPath_(std::move(cntPath)) {}

    // Takes every ":Index title=path" line, whole however long; a missing file is an empty list.
    void Load();
    // Writes one ":Index path=path" line per file through the program's save (FileSave), then marks every contents file (*.cnt) beside it as changed so that the help
    // engine rebuilds its index. A file that cannot be written reports 5230 and is left whole.
    bool Save() const;

    const std::vector<std::string>& Paths() const { return paths_; }
    const std::string& CntPath() const { return cntPath_; }

    // The list box's lines: name and extension, six blanks, a tab, drive and directory.
    std::vector<std::string> Entries() const;
    // The selected line, -1 only when the list is empty.
    int Selected() const { return paths_.empty() ? -1 : selected_; }
    void Select(int index);
    // Detach and View need an entry.
    bool HasEntries() const { return !paths_.empty(); }
    std::string SelectedPath() const;

    // Appends the files chosen in the attach dialog, in its order. One file makes its drive and
    // directory the next initial directory, several make their directory it.
    void Attach(const std::vector<std::string>& chosen, std::string& initDir);
    // Removes the selected file; the selection stays at its place or moves to the new last one.
    void Detach();

private:
    void ClampSelection();

    std::string cntPath_;
    std::vector<std::string> paths_;
    int selected_ = 0;
};

// The path of an index line of the list (":Index <title>=<path>").
std::string IndexLinePath(std::string_view line);
// The directory part of a path with its trailing separator ("C:\HELP\"), "" when none.
std::string HelpFileDirectory(std::string_view path);
