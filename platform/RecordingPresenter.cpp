// RecordingPresenter: the record of each box and the scripted answers.
#include "platform/RecordingPresenter.h"

void RecordingPresenter::Answer(int code)
{
    ScriptedAnswer a;
    a.code = code;
    script_.push_back(a);
}

void RecordingPresenter::AnswerFile(std::string fileName)
{
    ScriptedAnswer a;
    a.text = std::move(fileName);
    script_.push_back(a);
}

void RecordingPresenter::AnswerFiles(std::vector<std::string> fileNames)
{
    ScriptedAnswer a;
    a.files = std::move(fileNames);
    script_.push_back(a);
}

void RecordingPresenter::AnswerCancel()
{
    ScriptedAnswer a;
    a.code = IDCANCEL;
    a.ok = false;
    script_.push_back(a);
}

void RecordingPresenter::AnswerColor(uint32_t color)
{
    ScriptedAnswer a;
    a.color = color;
    script_.push_back(a);
}

void RecordingPresenter::AnswerFont(FontSpec font)
{
    ScriptedAnswer a;
    a.font = std::move(font);
    script_.push_back(a);
}

void RecordingPresenter::AnswerDirectory(std::string directory)
{
    ScriptedAnswer a;
    a.text = std::move(directory);
    script_.push_back(a);
}

std::vector<std::string> RecordingPresenter::Lines() const
{
    std::vector<std::string> lines;
    for (const PresentedBox& box : boxes_)
        lines.push_back(box.caption + ": " + box.text);
    return lines;
}

void RecordingPresenter::Clear()
{
    boxes_.clear();
    script_.clear();
}

bool RecordingPresenter::Next(ScriptedAnswer& answer)
{
    if (script_.empty())
        return false;
    answer = std::move(script_.front());
    script_.pop_front();
    return true;
}

int RecordingPresenter::MessageBox(const MessageBoxRequest& request)
{
    PresentedBox box;
    box.kind = PresentedBox::Message;
    box.caption = request.caption;
    box.text = request.text;
    box.style = request.style;
    box.system = request.system;
    box.helpId = request.helpId;
    box.owner = request.owner;
    boxes_.push_back(box);
    ScriptedAnswer a;
    return Next(a) ? a.code : DefaultMessageBoxAnswer(request.style);
}

FileDialogResult RecordingPresenter::FileDialog(const FileDialogRequest& request)
{
    PresentedBox box;
    box.kind = PresentedBox::File;
    box.caption = request.caption;
    box.text = request.fileName;
    box.save = request.save;
    box.multiSelect = request.multiSelect;
    box.owner = request.owner;
    boxes_.push_back(box);
    ScriptedAnswer a;
    if (!Next(a))
        return DefaultFileAnswer(request);
    FileDialogResult result;
    result.ok = a.ok;
    result.filterIndex = request.filterIndex;
    if (!a.ok)
        return result;
    result.fileNames = a.files.empty() ? std::vector<std::string>{a.text} : a.files;
    if (!request.multiSelect || request.save)
        result.fileNames.resize(1);
    result.fileName = result.fileNames.front();
    return result;
}

int RecordingPresenter::ChooseFromList(const ListChoiceRequest& request)
{
    PresentedBox box;
    box.kind = PresentedBox::List;
    box.caption = request.caption;
    box.items = request.items;
    box.selected = request.selected;
    box.helpId = request.helpId;
    box.owner = request.owner;
    if (int d = DefaultListAnswer(request); d >= 0)
        box.text = request.items[static_cast<size_t>(d)];
    boxes_.push_back(box);
    ScriptedAnswer a;
    if (!Next(a))
        return DefaultListAnswer(request);
    if (!a.ok || a.code < 0 || static_cast<size_t>(a.code) >= request.items.size())
        return -1;
    return a.code;
}

std::optional<uint32_t> RecordingPresenter::ChooseColor(const ColorRequest& request)
{
    PresentedBox box;
    box.kind = PresentedBox::Color;
    box.caption = request.caption;
    box.owner = request.owner;
    if (request.customColors)
        box.customColors = *request.customColors;
    boxes_.push_back(box);
    ScriptedAnswer a;
    if (!Next(a))
        return request.color;
    if (!a.ok)
        return std::nullopt;
    if (request.customColors && a.customColors)
        *request.customColors = *a.customColors;
    return a.color;
}

std::optional<FontSpec> RecordingPresenter::ChooseFont(const FontRequest& request)
{
    PresentedBox box;
    box.kind = PresentedBox::Font;
    box.caption = request.caption;
    box.text = request.font.face;
    box.owner = request.owner;
    boxes_.push_back(box);
    ScriptedAnswer a;
    if (!Next(a))
        return request.font;
    if (!a.ok)
        return std::nullopt;
    return a.font;
}

std::optional<std::string> RecordingPresenter::ChooseDirectory(const DirectoryRequest& request)
{
    PresentedBox box;
    box.kind = PresentedBox::Directory;
    box.caption = request.caption;
    box.text = request.directory;
    box.owner = request.owner;
    boxes_.push_back(box);
    ScriptedAnswer a;
    if (!Next(a))
        return request.directory.empty() ? std::nullopt : std::optional<std::string>(request.directory);
    if (!a.ok)
        return std::nullopt;
    return a.text;
}
