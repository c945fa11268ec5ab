// FileLoad and FileSave: the CPU-memory file dialogs, choosing a file, a format and a processor
// address space (not a buffer). In this edition no command opens them.
#pragma once

#include "frame/dialog/SDialog.h"

#include <cstdint>
#include <string>

class DIComboBox;

// Apart from the save service of the same name (common/FileSave.h).
namespace CpuMemory {

// The address-space radio buttons 20907 ... 20914.
constexpr uint16_t kFirstSpaceButton = 20907;

// "Load file for debugging" on the Load dialog's template 20504: the file, the one load format of
// this edition (Intel HEX), the space and the start address. The template's buffer lists and
// offset field are not its own and stay disabled.
class FileLoad : public SDialog {
public:
    enum : uint32_t { Template = 20504, IdFile = 20599, IdBrowse = 500, IdStart = 20598 };
    static constexpr uint16_t kFormats = 1;

    explicit FileLoad(QWidget* parent = nullptr);

    void SetupWindow() override;
    // Checks the start address and the file, then sets BinaryLoadAddress, LoadAddrSpace and
    // LoadFormat and keeps the choices in the file's history entry.
    void CmOk() override;
    bool Find(uint32_t id, uint32_t notifyCode) override;
    // A file chosen from the drop-down list brings back the choices stored with it.
    void FileChosen();
    void CmBrowse();

    // The full path of the file accepted by OK.
    const std::string& FileName() const { return fileName_; }

private:
    void StoreChoices(uint16_t space, uint16_t format, const std::string& start);

    uint16_t format_ = 0;
    uint16_t space_ = 0;
    uint16_t codes_[8] = {};
    std::string fileText_, start_, fileName_;
    DIComboBox* file_ = nullptr;
    DIComboBox* startBox_ = nullptr;
};

// "Save file from CPU memory" on template 20782: the file, the start and end addresses, the
// format (Intel HEX, extended Intel HEX, binary, disassembly, ASCII dump) and the space.
class FileSave : public SDialog {
public:
    enum : uint32_t { Template = 20782, IdFile = 20783, IdBrowse = 500, IdStart = 20784, IdEnd = 20785 };
    static constexpr uint16_t kFormats = 5;

    explicit FileSave(QWidget* parent = nullptr);

    void SetupWindow() override;
    // Checks both addresses in the space, their order and the file, then sets SaveAddrSpace,
    // SaveFormat, SaveStartAddress and SaveEndAddress and keeps the choices in the history entry.
    void CmOk() override;
    bool Find(uint32_t id, uint32_t notifyCode) override;
    void FileChosen();
    void CmBrowse();

    const std::string& FileName() const { return fileName_; }

private:
    void StoreChoices(uint16_t space, uint16_t format, const std::string& start, const std::string& end);

    uint16_t format_ = 0;
    uint16_t codes_[8] = {};
    std::string fileText_, start_, end_, fileName_;
    DIComboBox* file_ = nullptr;
    DIComboBox* startBox_ = nullptr;
    DIComboBox* endBox_ = nullptr;
};

// The load operation that runs FileLoad: the target is stopped first; on OK the chosen file
// becomes LastProgram and the main window loads it (ApWindow::LoadFile). True when the dialog
// was accepted. As RunFileSave, no command of this edition runs it.
bool RunFileLoad(QWidget* parent);

// The save operation that runs FileSave: on OK, SaveMemoryToFile with the settings under the
// busy scope "Saving file...". True when a file was written whole.
bool RunFileSave(QWidget* parent);

} // namespace CpuMemory
