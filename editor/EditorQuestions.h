// The editor's two questions: save the changes, and what to do about a file changed on disk.
#pragma once

#include "frame/dialog/SDialog.h"

#include <cstdint>
#include <string>

// Template 21800 "Confirm file save": the text 21099 (a numbered message formatted with the file
// name) and the buttons "&Yes" (6, answers 1), "&No" (7, answers 7) and "Cancel" (2, answers 2).
// With flag bit 0 Cancel is disabled and the dialog cannot be closed from its title bar or with
// Esc, so that only Yes or No end it.
class DlgSaveQuest : public SDialog {
public:
    enum : uint32_t { Template = 21800, IdText = 21099, IdYes = 6, IdNo = 7, IdCancel = 2, YesBitmap = 10001 };
    enum : int { AnswerYes = 1, AnswerNo = 7, AnswerCancel = 2 };
    enum : uint32_t { NoCancel = 1 };
    DlgSaveQuest(uint32_t messageId, const std::string& fileName, uint32_t flags, QWidget* parent = nullptr);

    void SetupWindow() override;
    bool Find(uint32_t id, uint32_t notifyCode) override;

private:
    std::string text_;
    uint32_t flags_;
};

// Template 22221 "File modified": the text 21099 formatted with the file name (in blue) and the
// radio buttons 20683 "&Reload file from disk to window" and 20553 "&Save file from window to
// disk" bound to DlgFCChoice; OK and Cancel.
class DlgFileChangedQuest : public SDialog {
public:
    enum : uint32_t { Template = 22221, IdText = 21099, IdReload = 20683, IdSave = 20553 };
    DlgFileChangedQuest(const std::string& fileName, QWidget* parent = nullptr);

    void SetupWindow() override;

private:
    std::string fileName_;
};

// The answers of the save question: 1 (Yes), 7 (No) or 2 (Cancel). The real dialog runs where
// the program shows its own boxes; elsewhere (batch runs, recorded tests) the presenter asks.
int AskSaveQuestion(uint32_t messageId, const std::string& fileName, uint32_t flags, QWidget* owner);
// The file-changed question: 0 (reload), 1 (save) or -1 (Cancel); the choice is kept in
// DlgFCChoice.
int AskFileChanged(const std::string& fileName, QWidget* owner);
