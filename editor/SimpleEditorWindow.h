// SimpleEditorWindow (window kind 27): the editor window of this edition, and the main window's
// operations that open one.
#pragma once

#include "editor/EditorWindow.h"

#include <cstdint>
#include <string>

enum : uint32_t { SimpleEditorKind = 27 };

class SimpleEditorWindow : public EditorWindow {
public:
    using EditorWindow::EditorWindow;
};

// The kind's create function: a new frame with an editor pane, shown unless a hidden open asked.
void CreateSimpleEditorWindow();
// The most recently created simple editor window.
SimpleEditorWindow* LastSimpleEditorWindow();
// Flag bit 0: quiet (no message for a missing file); bit 1: hidden.
EditorWindow* OpenFileInEditor(const std::string& fileName, uint32_t flags);
// A new untitled window, always shown.
EditorWindow* NewEditorFileWindow();
// The main window's add-watch operation: opens or activates the Watches window, asks for an
// expression and adds a non-empty one as a watch.
void AddWatchPrompted();

// The option keys and the file-position history (read now, written at exit).
void RegisterEditor();
// Window kind 27 with its colour set.
void RegisterEditorWindowKind();
// The editor's side of the frame's hooks.
void InstallEditorServices();
// One autosave minute in milliseconds (tests).
void SetAutosaveMinuteForTests(int milliseconds);
