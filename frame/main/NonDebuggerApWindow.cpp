// NonDebuggerApWindow: the editor's and the watches' services behind the main window's operations.
#include "frame/main/NonDebuggerApWindow.h"

#include "frame/main/NeighbourHooks.h"

void NonDebuggerApWindow::NewEditorFile()
{
    Neighbour::NewEditorFile();
}

void NonDebuggerApWindow::AddWatchForActive()
{
    Neighbour::AddWatchWithPrompt();
}

void* NonDebuggerApWindow::OpenEditorFile(const char* fileName, bool noBringToTop)
{
    return Neighbour::OpenEditorFile(fileName, noBringToTop);
}
