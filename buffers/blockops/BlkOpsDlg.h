// BlkOpsDlg: "Operations with memory block"; DlgDataFound and DlgDataMismatch report the hits
// of a search and the mismatches of a compare.
#pragma once

#include "buffers/blockops/BlockOpRun.h"
#include "frame/dialog/SDialog.h"

#include <cstdint>
#include <string>

class DIComboBox;
class DIListBox;

// Template 21902. The source is the space of the dump window that opened it.
class BlkOpsDlg : public SDialog {
public:
    enum : uint32_t {
        Template = 21902,
        IdSourceBuffer = 20649, IdSourceLevel = 20648, IdStart = 20598, IdEnd = 20615,
        IdDestBuffer = 20647, IdDestLevel = 20646, IdDestStart = 20884,
        IdNegate = 21999, IdWriteToDest = 21787,
        IdFillValue = 20882, IdSearchValue = 20650, IdAndValue = 21235, IdOrValue = 21236, IdXorValue = 21237,
        IdFullRange = 20571,
    };
    // ORDER BLOCKOP: the operation buttons by BlockOpType.
    static constexpr uint16_t kOpIds[9] = {21909, 20659, 21910, 21911, 21912, 20645, 21913, 21914, 21915};

    BlkOpsDlg(uint16_t viewId, BlockOpHost host, QWidget* parent = nullptr);

    void SetupWindow() override;
    // Checks the fields for the chosen operation, closes, then runs it.
    void CmOk() override;
    bool Find(uint32_t id, uint32_t notifyCode) override;

    // Destination controls by the operation, the checksum boxes for Checksum only.
    void UpdateControls();
    void CmFullRange();

    // The request of the last accepted OK (tests).
    BlockOpRequest lastRequest;

private:
    uint8_t CheckedOp() const;

    uint16_t viewId_;
    BlockOpHost host_;
    std::string start_, end_, destStart_, fill_, search_, andValue_, orValue_, xorValue_;
    DIListBox* sourceBuffer_ = nullptr;
    DIListBox* sourceLevel_ = nullptr;
    DIListBox* destBuffer_ = nullptr;
    DIListBox* destLevel_ = nullptr;
    DIComboBox* startBox_ = nullptr;
    DIComboBox* endBox_ = nullptr;
    DIComboBox* destStartBox_ = nullptr;
    DIComboBox* valueBoxes_[5] = {}; // fill, search, AND, OR, XOR
};

// Template 20481 "Search for data": OK "Find &next", Cancel "&Exit".
class DlgDataFound : public SDialog {
public:
    enum : uint32_t { Template = 20481, IdText = 21099 };
    DlgDataFound(uint32_t address, QWidget* parent = nullptr);
    void SetupWindow() override;
    uint32_t address;
};

// Template 20482 "Compare areas of memory": OK "&Continue comparing", Cancel "&Exit".
class DlgDataMismatch : public SDialog {
public:
    enum : uint32_t { Template = 20482, IdText = 21099 };
    DlgDataMismatch(const BlockMismatch& m, QWidget* parent = nullptr);
    void SetupWindow() override;
    std::string text;
};

// The found and mismatch dialogs run modally; showHit is the caller's.
BlockOpHost DialogBlockOpHost(std::function<void(uint16_t, uint32_t)> showHit);
