// NonDebuggerApWindow: the main-window layer of the editions without debugger, bound to the editor.
#pragma once

#include "frame/main/ApWindow.h"

class NonDebuggerApWindow : public ApWindow {
public:
    NonDebuggerApWindow() = default;

    void NewEditorFile() override;
    void SourceFileOperation() override {}
    // Opens the Watches window and asks for the expression to watch.
    void AddWatchForActive() override;
    void* OpenEditorFile(const char* fileName, bool noBringToTop) override;
    int ShowExecutionPoint(uint32_t /*address*/) override { return 0; }
};
