// DlgFileList: chooses a name from a list of files, or takes one typed below it.
#pragma once

#include "frame/dialog/SDialog.h"

#include <string>
#include <vector>

class QComboBox;
class QListWidget;

constexpr uint32_t kFileListTemplate = 22079;
constexpr uint32_t kFileListNameSize = 512;

class DlgFileList : public SDialog {
public:
    enum : uint32_t { IdList = 22064, IdName = 20889 };

    // name is a buffer of 512 bytes: it preselects the list entry and receives the choice.
    DlgFileList(const std::vector<std::string>& names, char* name, uint8_t isLoad);

    void SetupWindow() override;
    void CmOk() override;
    bool EvCommand(uint32_t id, QWidget* control, uint32_t notifyCode) override;

    QListWidget* List() const;
    QComboBox* NameBox() const;

    std::vector<std::string> names;
    char* name;
    uint8_t isLoad;
};
