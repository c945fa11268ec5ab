// How an editor window follows its text: what the document tells repaints the window and
// brings its scroll bars, caret, caption and the editor toolbar up to date.
#include "editor/EditorWindow.h"

#include "frame/main/ControlBars.h"

void EditorWindow::DocumentChanged()
{
    if (painting_)
        return;
    viewport()->update();
    if (operating_) {
        pending_ = true;
        return;
    }
    ShowDocument();
}

void EditorWindow::LinesInserted(uint32_t /*line*/, uint32_t /*count*/)
{
    DocumentChanged();
}

void EditorWindow::LinesRemoved(uint32_t /*line*/, uint32_t /*count*/)
{
    DocumentChanged();
}

void EditorWindow::LineChanged(uint32_t /*line*/)
{
    DocumentChanged();
}

void EditorWindow::TextReplaced()
{
    DocumentChanged();
}

void EditorWindow::ModifiedChanged(bool /*modified*/)
{
    DocumentChanged();
}

void EditorWindow::ViewChanged(uint32_t /*changes*/)
{
    // The caret's shape and the toolbar's status field follow the insert mode with the rest.
    DocumentChanged();
}

void EditorWindow::CondensedChanged(bool on)
{
    if (HControlBar* bar = EditorControlBar())
        bar->SetButtonDown(21804, on ? 1 : 0);
}
