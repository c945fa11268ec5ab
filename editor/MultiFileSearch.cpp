// The multi-file run: each file is searched where it lives (an open window's text, or the file
// read as an editor window reads it), and a changed file is written as the editor writes it.
#include "editor/MultiFileSearch.h"

#include "common/FileFinder.h"
#include "common/Format.h"
#include "common/LangText.h"
#include "common/Message.h"
#include "common/Paths.h"
#include "editor/EditorDocument.h"
#include "editor/EditorLines.h"
#include "editor/EditorOptions.h"
#include "editor/FileDocument.h"
#include "editor/SearchPattern.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace {

std::vector<FileInfo> g_results;
uint32_t g_chosen = 0;

// Messages of the texts the run searches go where the run's own go.
class RunTextHost : public EditorHost {
public:
    explicit RunTextHost(MultiFileHost& host) : host_(host) {}
    void Message(const std::string& text, bool information) override { host_.Message(text, information); }

private:
    MultiFileHost& host_;
};

std::string NameOf(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DirectoryOf(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ExtensionOf(const std::string& path)
{
    const std::string name = NameOf(path);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string Trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

FileInfo InfoOf(const FileFinder& found)
{
    FileInfo info;
    info.path = FullPath(found.FullName());
    info.native = found.NativePath();
    DosTimeDate(found.LastWriteTime(), info.time, info.date);
    // A size of all bits set marks a file that was open in a window.
    info.size = static_cast<uint32_t>(std::min<uint64_t>(found.Size(), UINT32_MAX - 1));
    return info;
}

void AddMatches(std::vector<FileInfo>& files, const std::string& pattern)
{
    for (FileFinder found(pattern); found.Found(); found.Next())
        if (!found.IsDirectory())
            files.push_back(InfoOf(found));
}

// The directories below dir, each visited once: a link that leads back to a directory already
// seen is not followed again.
void AddMatchesBelow(std::vector<FileInfo>& files, const std::string& dir, const std::string& namePattern,
                     std::set<std::pair<dev_t, ino_t>>& visited)
{
    struct stat st {};
    if (::stat(ResolvePath(dir.empty() ? std::string(".") : dir).c_str(), &st) != 0)
        return;
    if (!visited.insert({st.st_dev, st.st_ino}).second)
        return;
    AddMatches(files, dir + namePattern);
    std::vector<std::string> subdirs;
    for (FileFinder found(dir + "*", true); found.Found(); found.Next())
        if (found.IsDirectory())
            subdirs.push_back(found.FullName() + "/");
    for (const std::string& sub : subdirs)
        AddMatchesBelow(files, sub, namePattern, visited);
}

// name: the name and extension without case, then with case; equal names (or all names when the
// directory counts) by their whole paths without case.
int CompareNames(const FileInfo& a, const FileInfo& b, bool considerDir)
{
    int c = 0;
    if (!considerDir) {
        const std::string na = NameOf(a.path), nb = NameOf(b.path);
        c = CompareNoCase(na, nb);
        if (c == 0)
            c = na.compare(nb);
    }
    if (c == 0)
        c = CompareNoCase(a.path, b.path);
    return c;
}

// An alternative that stands for plain ASCII characters only, none of which the reading of a
// file can make out of other bytes (a tab becomes blanks, a character the code page lacks '?').
bool AsciiLiteral(const std::string& alt, bool regExprs)
{
    if (alt.empty())
        return false;
    for (char c : alt) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= ' ' || u >= 0x7F || c == '?')
            return false;
        if (regExprs && std::strchr("@\\[%$+", c))
            return false;
    }
    return true;
}

char Folded(char c, bool caseSensitive)
{
    return !caseSensitive && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameAt(const char* p, const std::string& alt, bool caseSensitive)
{
    for (size_t i = 1; i < alt.size(); ++i)
        if (Folded(p[i], caseSensitive) != Folded(alt[i], caseSensitive))
            return false;
    return true;
}

// Whether the bytes hold the ASCII literal, its letters folded unless caseSensitive.
bool Contains(std::string_view bytes, const std::string& alt, bool caseSensitive)
{
    if (alt.size() > bytes.size())
        return false;
    const char* p = bytes.data();
    const char* const last = p + (bytes.size() - alt.size());
    const char first = alt[0];
    const char lower = static_cast<char>(first | 0x20);
    if (caseSensitive || lower < 'a' || lower > 'z') {
        // The first byte found by memchr, the rest compared.
        while (p <= last) {
            p = static_cast<const char*>(std::memchr(p, first, static_cast<size_t>(last - p) + 1));
            if (!p)
                return false;
            if (SameAt(p, alt, caseSensitive))
                return true;
            ++p;
        }
        return false;
    }
    // An ASCII letter and its other case differ only in bit 0x20: the next of each is found by
    // memchr, and looked for again only once it is passed.
    const char upper = static_cast<char>(lower & ~0x20);
    auto next = [&](const char* from, char c) {
        return from <= last ? static_cast<const char*>(std::memchr(from, c, static_cast<size_t>(last - from) + 1))
                            : nullptr;
    };
    const char* nextLower = next(p, lower);
    const char* nextUpper = next(p, upper);
    for (;;) {
        const char* at = !nextLower ? nextUpper : !nextUpper ? nextLower : std::min(nextLower, nextUpper);
        if (!at)
            return false;
        if (SameAt(at, alt, caseSensitive))
            return true;
        if (at == nextLower)
            nextLower = next(at + 1, lower);
        else
            nextUpper = next(at + 1, upper);
    }
}

// False only when no text read from these bytes can hold a hit: every alternative is an ASCII
// literal that the bytes do not contain. Reading keeps ASCII as it is in either encoding, and
// folding never joins an ASCII letter to another byte, so such a file needs no reading.
bool MayHold(const SearchPattern& pattern, std::string_view bytes)
{
    for (const std::string& alt : pattern.alternatives) {
        if (!AsciiLiteral(alt, pattern.regExprs))
            return true;
        if (Contains(bytes, alt, pattern.caseSensitive))
            return true;
    }
    return false;
}

std::string GroupedNumber(uint32_t value)
{
    const std::string digits = std::to_string(value);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

} // namespace

std::vector<FileInfo>& MultiFileResults()
{
    return g_results;
}

uint32_t& ChosenResult()
{
    return g_chosen;
}

void ClearMultiFileResults()
{
    g_results.clear();
    g_chosen = 0;
}

void DosTimeDate(int64_t nanoseconds, uint16_t& time, uint16_t& date)
{
    time_t seconds = static_cast<time_t>(nanoseconds / 1000000000);
    if (nanoseconds < 0 && nanoseconds % 1000000000)
        --seconds;
    struct tm local {};
    localtime_r(&seconds, &local);
    // The DOS date begins in 1980 and ends in 2107.
    if (local.tm_year < 80) {
        time = 0;
        date = 1 << 5 | 1;
        return;
    }
    const int year = std::min(local.tm_year - 80, 127);
    time = static_cast<uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
    date = static_cast<uint16_t>(year << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
}

std::vector<std::string> SearchPatterns(const std::string& wildcards, const std::string& startPath)
{
    std::vector<std::string> patterns;
    size_t start = 0;
    while (start <= wildcards.size()) {
        const size_t end = std::min(wildcards.find_first_of(";,", start), wildcards.size());
        const std::string pattern = Trimmed(std::string_view(wildcards).substr(start, end - start));
        start = end + 1;
        if (pattern.empty())
            continue;
        const bool drive = pattern.size() >= 2 && pattern[1] == ':';
        const bool directory = pattern.find_first_of("\\/") != std::string::npos;
        if ((drive || directory) && pattern[0] != '.') {
            patterns.push_back(pattern);
            continue;
        }
        std::string joined = startPath;
        if (!joined.empty() && !IsPathSeparator(joined.back()) && !IsPathSeparator(pattern[0]))
            joined += '\\';
        patterns.push_back(joined + pattern);
    }
    return patterns;
}

std::vector<FileInfo> CollectSearchFiles()
{
    std::vector<FileInfo> files;
    if (!SearchWildcards)
        return files;
    for (const std::string& pattern : SearchPatterns(SearchWildcardsString, SearchStartPath)) {
        if (!SearchSubDirs) {
            AddMatches(files, pattern);
            continue;
        }
        size_t sep = pattern.find_last_of("\\/");
        if (sep == std::string::npos && pattern.size() >= 2 && pattern[1] == ':')
            sep = 1;
        const std::string dir = sep == std::string::npos ? std::string() : pattern.substr(0, sep + 1);
        const std::string name = sep == std::string::npos ? pattern : pattern.substr(sep + 1);
        // Each pattern walks the tree afresh: two patterns may name the same file.
        std::set<std::pair<dev_t, ino_t>> visited;
        AddMatchesBelow(files, dir, name, visited);
    }
    return files;
}

void SortResults(std::vector<FileInfo>& files, uint8_t order, bool considerDir)
{
    std::stable_sort(files.begin(), files.end(), [&](const FileInfo& a, const FileInfo& b) {
        switch (order) {
        case SortByExtension:
            if (const int c = CompareNoCase(ExtensionOf(a.path), ExtensionOf(b.path)))
                return c < 0;
            break;
        case SortByTime:
            if (a.Stamp() != b.Stamp())
                return a.Stamp() > b.Stamp();
            break;
        case SortBySize:
            if (a.size != b.size)
                return a.size > b.size;
            break;
        default: break;
        }
        return CompareNames(a, b, considerDir) < 0;
    });
}

std::string ResultLine(const FileInfo& file)
{
    return Format("%c %-24s %s", file.visited ? '*' : ' ', NameOf(file.path), DirectoryOf(file.path));
}

std::string ResultDetails(const FileInfo& file)
{
    if (file.InMemory())
        return LoadResString(6540);
    return Format("%02u-%02u-%02u %02u:%02u:%02u   %s bytes", (file.date >> 5) & 15u, file.date & 31u,
                  ((file.date >> 9) + 1980u) % 100u, file.time >> 11, (file.time >> 5) & 63u, (file.time & 31u) * 2u,
                  GroupedNumber(file.size));
}

bool RunMultiFile(MultiFileHost& host, const std::string& search, const std::string& replacement, bool replace,
                  MultiFileTotals& totals)
{
    totals = {};
    LastSearch.stop = false;
    LastSearch.noMorePrompts = false;
    LastSearch.invalidPattern = false;
    ClearMultiFileResults();
    host.BeginCollect();
    std::vector<FileInfo> files = CollectSearchFiles();
    host.EndCollect();
    if (files.empty()) {
        host.Message(LoadResString(6538), false);
        return false;
    }
    RunTextHost textHost(host);
    // A syntax error of the pattern is reported once, not once for every file.
    const SearchPattern pattern(SrcWholeWords, SrcCaseSensitive, SrcRegExprs, search, &textHost);
    if (!pattern.valid)
        return false;
    if (replace) {
        // A file is replaced once, under the first name that reaches it: a second pass, through
        // another pattern or a link (symbolic or hard), would replace in the replacements.
        std::set<std::pair<dev_t, ino_t>> seenFiles;
        std::set<std::string> seenPaths;
        std::erase_if(files, [&](const FileInfo& f) {
            struct stat st {};
            if (::stat(f.native.empty() ? ResolvePath(f.path).c_str() : f.native.c_str(), &st) == 0)
                return !seenFiles.insert({st.st_dev, st.st_ino}).second;
            return !seenPaths.insert(f.path).second;
        });
    }
    uint64_t total = 0;
    for (const FileInfo& f : files)
        total += f.size;
    const bool progress = !replace && total > MultiFileProgressBytes;
    if (progress)
        host.OpenProgress(total);
    // Texts searched for the run get no word pane.
    const uint8_t savedPane = AutoWatchPane;
    AutoWatchPane = 0;
    bool prompting = SrcPromptReplace != 0;
    uint64_t done = 0;
    bool invalid = false;

    for (size_t i = 0; i < files.size(); ++i) {
        FileInfo& file = files[i];
        if (progress)
            host.ProgressName(file.path);
        SearchRun run;
        run.replaceAll = true;
        run.report = false;
        run.prompt = prompting;
        run.fromCursor = false;
        run.selectedText = false;
        run.replace = replace;
        run.search = search;
        run.replacement = replacement;

        bool readOnly = false;
        EditorDocument* text = host.WindowText(file.path, readOnly);
        const bool existed = text != nullptr;
        bool inWindow = existed, ownWindow = false;
        FileDocument loaded(&textHost);
        // A file that cannot hold a hit is not made into a text at all.
        if (!text && loaded.Read(file.path, file.native) && MayHold(pattern, loaded.bytes)) {
            loaded.Decode();
            readOnly = loaded.readOnly;
            text = &loaded.doc;
        }
        uint32_t hits = 0;
        bool ran = false;
        if (text && replace && readOnly) {
            // Writing it would lose the characters the text cannot hold.
            DoMessage("m", 6910u, file.path);
            text = nullptr;
        }
        if (text && replace && !existed && loaded.splitLines) {
            // Writing it would break its long lines: it is left as it is, and the user told why.
            host.Message(Format(LoadResString(6820), loaded.splitLines, file.path, MaxLineLength), false);
            text = nullptr;
        }
        if (text && !inWindow && replace && prompting) {
            // A replace that asks is asked over the file's own editor window.
            SearchRun probe = run;
            probe.replace = false;
            ran = true;
            if (SearchReplace(*text, probe)) {
                text = host.ShowFile(file.path);
                inWindow = ownWindow = text != nullptr;
            } else {
                text = nullptr;
            }
        }
        if (text) {
            run.askReplace = [&host, text] { return host.AskReplace(*text); };
            hits = inWindow ? host.RunInWindow(*text, run) : SearchReplace(*text, run);
            ran = true;
        }
        uint32_t replaces = hits ? LastSearch.replaces : 0;
        if (hits) {
            if (progress)
                host.ProgressHit();
            file.hits = hits;
            totals.hits += hits;
            if (!replace)
                file.hitLine = LastSearch.lastHitLine;
        }
        if (ran && LastSearch.invalidPattern) {
            invalid = true;
            break;
        }
        if (LastSearch.stop) {
            // The file stays open in its window as the run left it.
            totals.replaces += replaces;
            totals.stopped = true;
            if (existed)
                file.MarkInMemory();
            break;
        }
        if (LastSearch.noMorePrompts)
            prompting = false;
        done += file.size;
        if (progress)
            host.ProgressValue(done);
        if (i % 10 == 0 || file.size > 65536)
            host.Pump();
        if (progress && host.ProgressStopped()) {
            // The file the run stopped in is shown at its hit.
            totals.stopped = true;
            if (existed) {
                file.MarkInMemory();
            } else if (hits) {
                if (EditorDocument* shown = host.ShowFile(file.path)) {
                    SearchRun again = run;
                    again.askReplace = nullptr;
                    host.RunInWindow(*shown, again);
                }
            }
            break;
        }
        if (existed) {
            // Its changes stay in the window, unsaved.
            file.MarkInMemory();
        } else if (ownWindow) {
            // A window that could not be saved stays open with its changes.
            if (!text->IsModified() || host.SaveWindow(*text))
                host.CloseWindow(*text);
        } else if (text && text->IsModified()) {
            // Replacements that were not written were not made.
            if (!loaded.Save([&host](const std::string& name) { return host.Overwrite(name); }))
                replaces = 0;
        }
        totals.replaces += replaces;
    }
    AutoWatchPane = savedPane;
    if (progress)
        host.CloseProgress();
    // The pattern's error came to light in some text and has been reported.
    if (invalid)
        return false;

    std::erase_if(files, [](const FileInfo& f) { return f.hits == 0; });
    if (files.empty() && !totals.stopped) {
        host.Message(LoadResString(6539), false);
        return false;
    }
    // Each path once, the later entry kept; the list comes out in reverse order.
    std::set<std::string> seen;
    for (auto it = files.rbegin(); it != files.rend(); ++it)
        if (seen.insert(it->path).second)
            g_results.push_back(std::move(*it));
    totals.files = static_cast<uint32_t>(g_results.size());
    if (replace) {
        host.Message(Format(LoadResString(6541), totals.hits, totals.replaces, totals.files), true);
        ClearMultiFileResults();
    }
    return true;
}
