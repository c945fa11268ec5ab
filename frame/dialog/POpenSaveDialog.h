// POpenSaveDialog: the standard open and save dialogs, run through the presenter, with one
// retry without the preset name when the dialog cannot use it.
#pragma once

#include "platform/Presenter.h"

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

enum : uint32_t {
    OFN_OVERWRITEPROMPT = 0x2,
    OFN_NOCHANGEDIR = 0x8,
    OFN_PATHMUSTEXIST = 0x800,
    OFN_FILEMUSTEXIST = 0x1000,
    OFN_ENABLESIZING = 0x00800000,
};
// The dialog's error code for a preset name it cannot use.
constexpr uint32_t FNERR_INVALIDFILENAME = 0x3002;

struct OpenSaveData {
    uint32_t flags = 0;
    uint32_t error = 0;
    std::string fileName; // preset, then the chosen name
    std::vector<FileFilter> filters;
    int filterIndex = 0;
    std::string initialDir;
    std::string defaultExt;
};

class POpenSaveDialog {
public:
    POpenSaveDialog(bool save, QWidget* parent, OpenSaveData& data, uint16_t templateId, const char* title);

    // IDOK or IDCANCEL; the data then holds the selection. An object runs once.
    int Execute();

    QWidget* parent;
    OpenSaveData& data;
    uint16_t templateId;
    std::string title;
    bool save;

private:
    int RunOnce();
    bool ran_ = false;
};
