// Reading, editing and atomically rewriting "attach.cnt".
#include "frame/options/AttachedHelpFiles.h"

#include "common/FileSave.h"
#include "common/Message.h"
#include "common/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Keeps an ordered list of help file paths in memory and converts it to and from the ":Index"
// lines of a contents file. Load replaces the list, Attach and Detach change it in memory only,
// and Save writes it out and then touches the contents files beside it. Attach, Detach and Select
// end in ClampSelection and Load resets the selection, so the code that indexes paths_ with
// selected_ needs to check only for an empty list.
constexpr unsigned kMsgCannotCreate = 5230;

// Takes both kinds of slash: "C:\HELP\A.HLP" gives 7, "C:NAME" gives 1 and a bare "NAME" gives
// npos. Callers cut one past the result.
size_t LastSeparator(std::string_view path)
{
    size_t at = path.find_last_of("\\/");
    if (at == std::string_view::npos && path.size() >= 2 && path[1] == ':')
        return 1; // "C:NAME": the drive is all there is
    return at;
}

// Every contents file beside the list is touched with one time, as the help engine checks them.
void MarkContentsFilesChanged(const std::string& dir)
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    // The first entry is the access time, which UTIME_OMIT leaves alone; the second sets the
    // modification time.
    const struct timespec times[2] = {{0, UTIME_OMIT}, now};
    std::error_code ec;
    // The error_code forms end the loop on an unreadable directory instead of throwing.
    for (fs::directory_iterator it(dir.empty() ? "." : dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!MatchWildcard("*.cnt", it->path().filename().string()))
            continue;
        int fd = OpenRegularFile(it->path().string(), O_RDWR);
        if (fd < 0)
            continue;
        futimens(fd, times);
        close(fd);
    }
}

} // namespace

std::string IndexLinePath(std::string_view line)
{
    // The list's own lines carry the path twice, ":Index <path>=<path>": a path that holds "="
    // is found whole where both halves agree. Lines written otherwise give the text after the
    // first "=".
    const std::string_view entry = line.substr(std::min<size_t>(line.size(), 7));
    // Two equal halves around one "=" make an odd length. For ":Index A=B=A=B" the entry has 7
    // characters, the middle one at 3 is "=", and both halves are "A=B"; cutting at the first "="
    // would give "B=A=B".
    if (line.size() > 7 && line[6] == ' ' && entry.size() % 2 == 1) {
        const size_t half = entry.size() / 2;
        if (entry[half] == '=' && entry.substr(0, half) == entry.substr(half + 1))
            return std::string(entry.substr(half + 1));
    }
    // Without any "=", npos + 1 wraps to 0 and the whole line comes back.
    return std::string(line.substr(line.find('=') + 1));
}

std::string HelpFileDirectory(std::string_view path)
{
    size_t at = LastSeparator(path);
    return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at + 1));
}

void AttachedHelpFiles::Load()
{
    paths_.clear();
    const int fd = OpenRegularFile(cntPath_, O_RDONLY);
    FILE* f = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    // A successful fdopen takes over the descriptor and fclose closes it; after a failed one it
    // must be closed here.
    if (fd >= 0 && !f)
        close(fd);
    if (f) {
        std::string line;
        auto take = [this](std::string& text) {
            if (!text.empty() && text.back() == '\r')
                text.pop_back();
            if (text.compare(0, 6, ":Index") == 0 && text.find('=') != std::string::npos)
                paths_.push_back(IndexLinePath(text));
            text.clear();
        };
        // The int keeps a 0xFF byte distinct from EOF.
        for (int c; (c = std::fgetc(f)) != EOF;) {
            if (c == '\n')
                take(line);
            else
                line += static_cast<char>(c);
        }
        // Takes a last line that has no newline; after a final newline the line is empty and adds
        // nothing.
        take(line);
        std::fclose(f);
    }
    selected_ = 0;
}

bool AttachedHelpFiles::Save() const
{
    const fs::path target(cntPath_);
    const std::string dir = target.parent_path().string();
    std::string text;
    // The path stands on both sides so that IndexLinePath can recover one that holds "=". An empty
    // list writes an empty file.
    for (const std::string& path : paths_)
        text += ":Index " + path + "=" + path + "\n";
    // A first list is readable by all; a list that exists keeps its mode and owner.
    if (!SaveFileContents(cntPath_, text, FileSave::Name::Native, 0644)) {
        DoMessage("em", kMsgCannotCreate, cntPath_);
        return false;
    }
    MarkContentsFilesChanged(dir);
    return true;
}

// Lines keep the order of paths_, so a row's index in the list box can be passed to Select.
std::vector<std::string> AttachedHelpFiles::Entries() const
{
    std::vector<std::string> lines;
    for (const std::string& path : paths_) {
        size_t at = LastSeparator(path);
        std::string name = at == std::string::npos ? path : path.substr(at + 1);
        lines.push_back(name + "      \t" + HelpFileDirectory(path));
    }
    return lines;
}

void AttachedHelpFiles::Select(int index)
{
    selected_ = index;
    ClampSelection();
}

// With three entries, -4 becomes 0 and 9 becomes 2. An empty list keeps 0 here, and Selected turns
// that into -1.
void AttachedHelpFiles::ClampSelection()
{
    if (selected_ < 0)
        selected_ = 0;
    if (selected_ >= static_cast<int>(paths_.size()))
        selected_ = paths_.empty() ? 0 : static_cast<int>(paths_.size()) - 1;
}

std::string AttachedHelpFiles::SelectedPath() const
{
    return paths_.empty() ? std::string() : paths_[static_cast<size_t>(selected_)];
}

void AttachedHelpFiles::Attach(const std::vector<std::string>& chosen, std::string& initDir)
{
    if (chosen.empty())
        return;
    if (chosen.size() == 1) {
        initDir = HelpFileDirectory(chosen[0]);
    } else {
        // Only the first file's directory counts: "C:\HELP\A.HLP" gives "C:\HELP", while "/", "C:"
        // and "C:\" stay as they are.
        std::string dir = HelpFileDirectory(chosen[0]);
        // The directory without its separator, unless it is a root.
        if (dir.size() > 1 && dir.back() != ':' && !(dir.size() == 3 && dir[1] == ':'))
            dir.pop_back();
        initDir = dir;
    }
    paths_.insert(paths_.end(), chosen.begin(), chosen.end());
    ClampSelection();
}

void AttachedHelpFiles::Detach()
{
    if (paths_.empty())
        return;
    // With three entries and the last selected, index 2 is erased and the selection becomes 1;
    // erasing index 0 leaves 0, now the former second entry.
    paths_.erase(paths_.begin() + selected_);
    ClampSelection();
}
