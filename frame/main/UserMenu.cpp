// The User menu's scripts: finding them and reading their titles.
#include "frame/main/UserMenu.h"

#include "common/FileFinder.h"
#include "common/Paths.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr size_t kMaxTitle = 255;
// Only the head of a script is read: the title line comes first.
constexpr size_t kMaxHead = 64 * 1024;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

void Scan(const std::string& pattern, bool fullPath, std::vector<UserMenuEntry>& out)
{
    // Only regular files: a pipe or a device named *.CMD would hold the menu up when it is read.
    for (FileFinder f(pattern); f.Found(); f.Next())
        if (f.IsRegular())
            out.push_back({fullPath ? f.FullName() : f.Name(), 0, false, {}});
    std::sort(out.begin(), out.end(), [](const UserMenuEntry& a, const UserMenuEntry& b) { return a.file < b.file; });
    for (UserMenuEntry& e : out)
        e.shown = ReadUserMenuTitle(e.file, e.text);
}

} // namespace

bool UserMenuTitleOf(std::string_view text, std::string& title)
{
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        while (!line.empty() && (IsBlank(line.front())))
            line.remove_prefix(1);
        while (!line.empty() && (line.back() == '\r' || IsBlank(line.back())))
            line.remove_suffix(1);
        if (line.empty())
            continue;
        if (line.substr(0, 3) != "///")
            return false;
        line.remove_prefix(3);
        while (!line.empty() && IsBlank(line.front()))
            line.remove_prefix(1);
        title.assign(line.substr(0, kMaxTitle));
        return true;
    }
    return false;
}

bool ReadUserMenuTitle(const std::string& file, std::string& title)
{
    // Read-only: a script the operator may not change still belongs in the menu.
    FILE* f = OpenPath(file, "rb");
    if (!f)
        return false;
    std::string head(kMaxHead, '\0');
    head.resize(std::fread(head.data(), 1, head.size(), f));
    std::fclose(f);
    return UserMenuTitleOf(head, title);
}

UserMenuScan ScanUserMenuScripts(const std::string& currentDir, const std::string& programDir)
{
    UserMenuScan scan;
    Scan("*.CMD", false, scan.current);
    std::string here = currentDir;
    if (here.empty() || here.back() != '/')
        here += '/';
    if (CompareNoCase(here, programDir) != 0)
        Scan(programDir + "*.CMD", true, scan.program);
    return scan;
}
