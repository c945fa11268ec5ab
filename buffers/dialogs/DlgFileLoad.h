// DlgFileLoad: "Load File": the file, its format, the target buffer and sub-level and the
// format's address field; OK starts the load.
#pragma once

#include "frame/dialog/SDialog.h"

#include <cstdint>
#include <string>

class DIComboBox;
class DIListBox;
class FileLoadHistoryItem;

class DlgFileLoad : public SDialog {
public:
    enum : uint32_t { Template = 20504, IdFile = 20599, IdBrowse = 500, IdBuffers = 21854, IdLevels = 21590,
                      IdStart = 20598, IdOffset = 21455 };

    explicit DlgFileLoad(QWidget* parent = nullptr);

    void SetupWindow() override;
    void CmOk() override;
    bool Find(uint32_t id, uint32_t notifyCode) override;

    // The start address only for a binary image, the offset for the record formats.
    void UpdateAddressFields();
    // A file chosen from the drop-down list brings back the choices stored with it.
    void FileChosen();
    void CmBrowse();

    uint16_t CheckedFormat() const;
    // Runs the load after an accepted OK; tests count instead.
    std::function<void()> load;

private:
    void Restore(const FileLoadHistoryItem& entry);

    uint16_t format_ = 0;
    std::string fileName_, start_, offset_;
    DIComboBox* file_ = nullptr;
    DIComboBox* startBox_ = nullptr;
    DIComboBox* offsetBox_ = nullptr;
    DIListBox* buffers_ = nullptr;
    DIListBox* levels_ = nullptr;
};

// The Load dialog's template 20504 with its layout registered (the CPU-memory load shares it).
uint32_t LoadDialogTemplate();

// Command 20554 "&Load...".
void CmLoad();
// Command 20683 "&Re-load": the last file again, or the Load dialog when none is known.
void CmReload();
