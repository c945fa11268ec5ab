// The interactive presenter: Qt's own dialogs.
#pragma once

#include "platform/Presenter.h"

class QtPresenter : public Presenter {
public:
    int MessageBox(const MessageBoxRequest& request) override;
    FileDialogResult FileDialog(const FileDialogRequest& request) override;
    int ChooseFromList(const ListChoiceRequest& request) override;
    std::optional<uint32_t> ChooseColor(const ColorRequest& request) override;
    std::optional<FontSpec> ChooseFont(const FontRequest& request) override;
    std::optional<std::string> ChooseDirectory(const DirectoryRequest& request) override;
};
