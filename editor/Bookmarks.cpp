// The bookmarks of the editor documents and the global bookmarks: descriptions, the global
// list following the edits of its files, and its sections of the desktop file.
#include "editor/Bookmarks.h"

#include "common/Format.h"
#include "common/INIStream.h"

#include <algorithm>

namespace {

// Describes bookmarks for display, holds the one list of global bookmarks and moves it to and from
// numbered sections of the desktop file. Line edits reach the list through ShiftGlobalBookmarks,
// which passes them to the marks of the edited path. Saving replaces the stored sections, while
// restoring merges them into the present list. Both switch the stream's current section as they
// work and put the former one back at the end.
constexpr size_t kWindowMarkText = 79;
constexpr const char* kGlobalSection = "GlobalBMark";

// The view origin and the caret are compared separately, so the same text position seen at another
// scroll offset counts as a different bookmark.
bool SamePosition(const GlobalBookMark& a, const GlobalBookMark& b)
{
    return a.SamePath(b.path) && a.StartV == b.StartV && a.StartH == b.StartH && a.CaretX == b.CaretX &&
           a.CaretY == b.CaretY;
}

} // namespace

// The list is created on the first call and lives until the program ends. Callers get a reference
// and change the shared list in place.
std::vector<GlobalBookMark>& GlobalBookmarks()
{
    static std::vector<GlobalBookMark> list;
    return list;
}

void SetBookmark(BookMark& mark, EditorDocument& doc)
{
    mark.owner = &doc;
    mark.StartV = doc.View().Top();
    mark.StartH = doc.View().Left();
    mark.CaretX = doc.View().CaretX();
    mark.CaretY = doc.View().CaretY();
}

// The column is the view's left edge plus the caret's offset: StartH 10 and CaretX 4 show as 15.
// The 79 characters include the position prefix, so a long line loses its end.
std::string DescribeBookmark(const EditorDocument& doc, const BookMark& mark)
{
    if (!mark.owner || mark.Line() >= doc.LineCount())
        return {};
    std::string text = Format("(%u,%u) ", mark.Line() + 1, mark.StartH + mark.CaretX + 1);
    text += doc.lines[mark.Line()].text;
    if (text.size() > kWindowMarkText)
        text.resize(kWindowMarkText);
    return text;
}

std::string DescribeGlobalBookmark(const GlobalBookMark& mark)
{
    // The directory keeps its final slash: "/src/a.c" splits into "/src/" and "a.c". A path
    // without a slash is all name and leaves the brackets empty.
    const size_t slash = mark.path.find_last_of('/');
    const std::string directory = slash == std::string::npos ? std::string() : mark.path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? mark.path : mark.path.substr(slash + 1);
    return Format("%s (%u,%u)  [%s]", name, mark.Line() + 1, mark.StartH + mark.CaretX + 1, directory);
}

void ShiftGlobalBookmarks(std::string_view path, uint32_t line, bool inserted)
{
    if (path.empty())
        return;
    for (GlobalBookMark& mark : GlobalBookmarks())
        if (mark.SamePath(path))
            mark.Follow(line, inserted);
}

// ---- The desktop file ---------------------------------------------------------------------------

void SaveGlobalBookmarks(INIStream& ini)
{
    const std::string kept = ini.section;
    // The old sections go first. If the list shrank from five marks to three, sections 3 and 4
    // would otherwise remain and come back at the next restore.
    ini.RemoveSectionsPrefixed(kGlobalSection);
    const std::vector<GlobalBookMark>& list = GlobalBookmarks();
    for (size_t i = 0; i < list.size(); ++i) {
        const GlobalBookMark& mark = list[i];
        ini.section = Format("%s%u", kGlobalSection, static_cast<unsigned>(i));
        ini << INIPut("StartV", mark.StartV) << INIPut("StartH", mark.StartH) << INIPut("CaretX", mark.CaretX)
            << INIPut("CaretY", mark.CaretY) << INIPut("File", mark.path);
    }
    ini.section = kept;
}

void RestoreGlobalBookmarks(INIStream& ini)
{
    const std::string kept = ini.section;
    std::vector<std::string> names;
    for (SectionIterator it(ini, kGlobalSection); it.Current(); it.Next())
        names.emplace_back(it.Current());
    std::vector<GlobalBookMark>& list = GlobalBookmarks();
    // The bookmarks already listed, each of which stands for one saved bookmark equal to it.
    std::vector<GlobalBookMark> unmatched = list;
    for (const std::string& name : names) {
        ini.section = name;
        GlobalBookMark mark;
        ini >> INIGet("StartV", mark.StartV, 0) >> INIGet("StartH", mark.StartH, 0) >>
            INIGet("CaretX", mark.CaretX, 0) >> INIGet("CaretY", mark.CaretY, 0);
        ini.GetString("File", "", mark.path);
        auto same = std::find_if(unmatched.begin(), unmatched.end(),
                                 [&](const GlobalBookMark& m) { return SamePosition(m, mark); });
        // A match is used up, so repeats are counted: if the list holds a mark once and the file
        // holds it twice, the first is matched and the second appended. Restoring the same file
        // again then adds nothing.
        if (same != unmatched.end())
            unmatched.erase(same);
        else
            list.push_back(std::move(mark));
    }
    ini.section = kept;
}
