// DlgFileSave: "Save file from buffer": the file, the address range, the format and the source
// buffer and sub-level; OK saves.
#pragma once

#include "frame/dialog/SDialog.h"

#include <cstdint>
#include <functional>
#include <string>

class DIComboBox;
class DIListBox;
class FileSaveHistoryItem;

class DlgFileSave : public SDialog {
public:
    enum : uint32_t { Template = 21881, IdFile = 20783, IdBrowse = 500, IdStart = 20784, IdEnd = 20785,
                      IdAll = 20571, IdBuffers = 21854, IdLevels = 21590 };

    explicit DlgFileSave(QWidget* parent = nullptr);

    void SetupWindow() override;
    void CmOk() override;
    bool Find(uint32_t id, uint32_t notifyCode) override;

    // The chip range of the selected sub-level into the two address fields.
    void CmAll();
    void FileChosen();
    void CmBrowse();
    uint16_t CheckedFormat() const;

private:
    void Restore(const FileSaveHistoryItem& entry);
    void SelectionChanged();

    uint16_t format_ = 0;
    uint16_t openedBuffer_ = 0;
    uint16_t openedLevel_ = 0;
    std::string fileName_, start_, end_;
    // The range texts the dialog opened with, for the sub-level it opened on.
    std::string openedStart_, openedEnd_;
    DIComboBox* file_ = nullptr;
    DIComboBox* startBox_ = nullptr;
    DIComboBox* endBox_ = nullptr;
    DIListBox* buffers_ = nullptr;
    DIListBox* levels_ = nullptr;
};

// "0%lXH" without the 0 when a decimal digit follows: 0 gives 0H, 0xFFFF gives 0FFFFH.
std::string FormatAllAddress(uint32_t value);

// Command 20553 "&Save...".
void CmSave();
