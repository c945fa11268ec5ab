// The replace dialog, the replace prompt and the command that runs a replace in an editor window.
#pragma once

#include "editor/DlgSearch.h"

#include <cstdint>
#include <string>

class EditorWindow;

// Template 21679 "Replace text": the search dialog with the replacement text (history 21677),
// "Prop&mt at replace" and "Change &All", which sets the window's replace-all flag and acts
// as OK.
class DlgReplace : public DlgSearch {
public:
    enum : uint32_t { Template = 21679, IdReplacement = 21677, IdPrompt = 21674, IdChangeAll = 503 };
    // Clears replaceAll; "Change &All" sets it.
    DlgReplace(bool hasBlock, bool& replaceAll, QWidget* parent = nullptr);

    bool Find(uint32_t id, uint32_t notifyCode) override;

private:
    bool& replaceAll_;
    std::string replacement_;
};

// Template 21680 "Confirm replace": one button per answer, each ending the dialog with its id
// ("&Yes" with 1). The box stands above the caret's line, or below it where there is no room.
class DlgPromptReplace : public SDialog {
public:
    enum : uint32_t {
        Template = 21680,
        IdText = 21099,
        IdYes = 6,
        IdNo = 7,
        IdNonStop = 20733,
        IdCancel = 2,
        IdSkipFile = 20889,
        IdAllFiles = 20571,
    };
    // caretTop and lineHeight in screen pixels.
    DlgPromptReplace(QWidget* parent, int caretTop, int lineHeight);

    void SetupWindow() override;
    bool Find(uint32_t id, uint32_t notifyCode) override;

private:
    int caretTop_, lineHeight_;
};

// The current replacement text: the newest entry of its history.
std::string CurrentReplaceText();

// The prompt over the window's hit: its frame shown, the caret on the hit; one of the prompt
// answers. Without the program's own boxes the presenter asks Yes, No or Cancel.
int AskReplaceInWindow(EditorWindow& window);

// "Search/Re&place..." in an editor window.
void CmReplace(EditorWindow& window);
