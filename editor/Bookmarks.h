// Bookmarks: the ten of every editor window (kept on its document) and the global ones, which
// remember a position with its file so that it can reopen the file. Descriptions for the
// bookmark dialogs, the global list kept in step with the edits of its files, and the global
// list's sections of the desktop file.
#pragma once

#include "editor/FileHistory.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class EditorWindow;
class INIStream;

// The program's global bookmarks in list order; duplicates allowed.
std::vector<GlobalBookMark>& GlobalBookmarks();

// Remembers the document's view and caret in the mark and makes the document its owner.
void SetBookmark(BookMark& mark, EditorDocument& doc);
// "(line,column) " counted from 1 and the bookmarked line's text, at most 79 characters; empty
// when the mark is unset or its line no longer exists.
std::string DescribeBookmark(const EditorDocument& doc, const BookMark& mark);
// "name.ext (line,column)  [directory]".
std::string DescribeGlobalBookmark(const GlobalBookMark& mark);

// A line inserted or removed at line in the file: its global bookmarks stay on their text.
void ShiftGlobalBookmarks(std::string_view path, uint32_t line, bool inserted);

// The desktop file's sections "GlobalBMark0", "GlobalBMark1", ... with the keys StartV, StartH,
// CaretX, CaretY and File. Saving replaces every such section with the present list; restoring
// adds the saved bookmarks that the list does not already hold (counted with repeats), so that
// a desktop with several editor windows adds them once. The current section is kept.
void SaveGlobalBookmarks(INIStream& ini);
void RestoreGlobalBookmarks(INIStream& ini);

// ---- The editor window's side (EditorBookmarks.cpp) ----

// The file a window's global bookmarks name: its full path, or its name while it has none.
std::string BookmarkPath(const EditorWindow& window);
// A global bookmark of the window's file at its present position.
GlobalBookMark GlobalBookmarkOf(EditorWindow& window);
// Commands 21796 "Set bookmark..." (set) and 21797 "Retrieve bookmark..." (!set): the bookmark
// dialog over the window, after condensed mode was left.
void CmBookmarkDialog(EditorWindow& window, bool set);
