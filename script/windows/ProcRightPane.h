// ProcRightPane: the source window's right pane, with the values of the script variables that
// the visible lines name.
#pragma once

#include "editor/SourceRightPane.h"

class EProcWindow;

class ProcRightPane : public SourceRightPane {
public:
    explicit ProcRightPane(EProcWindow* window, QWidget* parent = nullptr);

    void SetupWindow() override;
    // Values exist while the window has a script and its text is saved.
    bool ValuesUnavailable() override;
    // A name without a variable of the script leaves the list.
    void FillValueTexts(std::vector<std::string>& out) override;

private:
    EProcWindow* Window() const;
};
