// The presenter of batch runs: each box goes to standard error and takes its default answer.
#pragma once

#include "platform/Presenter.h"

// Writes "caption: text" to standard error for every box, so a batch run never hangs, and
// answers as Enter would: the default button, the preset file name, the preselected item,
// the colour, font or directory the box opened with.
class OffscreenPresenter : public Presenter {
public:
    int MessageBox(const MessageBoxRequest& request) override;
    FileDialogResult FileDialog(const FileDialogRequest& request) override;
    int ChooseFromList(const ListChoiceRequest& request) override;
    std::optional<uint32_t> ChooseColor(const ColorRequest& request) override;
    std::optional<FontSpec> ChooseFont(const FontRequest& request) override;
    std::optional<std::string> ChooseDirectory(const DirectoryRequest& request) override;
};
