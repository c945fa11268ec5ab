// The presenter of tests: records every box and answers from a script of answers.
#pragma once

#include "platform/Presenter.h"

#include <deque>

struct PresentedBox {
    enum Kind { Message, File, List, Color, Font, Directory };
    Kind kind = Message;
    std::string caption;
    std::string text;                  // message text; the preset file name; the preset directory
    uint32_t style = 0;                // message boxes
    bool system = false;               // message boxes: the system's own box
    uint32_t helpId = 0;
    std::vector<std::string> items;    // lists
    int selected = -1;                 // lists
    bool save = false;                 // file dialogs
    bool multiSelect = false;          // file dialogs: several files may be chosen
    std::array<uint32_t, 16> customColors{}; // colour dialogs: the custom colours handed over
    QWidget* owner = nullptr;
};

// One scripted answer, read according to the box that takes it: code for message boxes
// (IDOK, IDYES, ...) and lists (index, -1 cancels); ok and text for file and directory
// dialogs (files: the several chosen in a multiple-selection file dialog); ok and color, ok
// and font for those dialogs.
struct ScriptedAnswer {
    int code = IDOK;
    bool ok = true;
    std::string text;
    std::vector<std::string> files;
    uint32_t color = 0;
    std::optional<std::array<uint32_t, 16>> customColors; // colour dialogs: the operator's custom colours
    FontSpec font;
};

class RecordingPresenter : public Presenter {
public:
    // Answers are taken front first; when none is left a box takes its default answer.
    void Answer(int code);
    void AnswerFile(std::string fileName);
    // Several files chosen at once; a dialog that takes one takes the first.
    void AnswerFiles(std::vector<std::string> fileNames);
    void AnswerCancel();
    void AnswerColor(uint32_t color);
    void AnswerFont(FontSpec font);
    void AnswerDirectory(std::string directory);
    void Push(ScriptedAnswer answer) { script_.push_back(std::move(answer)); }

    const std::vector<PresentedBox>& Boxes() const { return boxes_; }
    // Every box as "caption: text", as the offscreen presenter writes it.
    std::vector<std::string> Lines() const;
    size_t PendingAnswers() const { return script_.size(); }
    void Clear();

    int MessageBox(const MessageBoxRequest& request) override;
    FileDialogResult FileDialog(const FileDialogRequest& request) override;
    int ChooseFromList(const ListChoiceRequest& request) override;
    std::optional<uint32_t> ChooseColor(const ColorRequest& request) override;
    std::optional<FontSpec> ChooseFont(const FontRequest& request) override;
    std::optional<std::string> ChooseDirectory(const DirectoryRequest& request) override;

private:
    bool Next(ScriptedAnswer& answer);

    std::vector<PresentedBox> boxes_;
    std::deque<ScriptedAnswer> script_;
};
