// DumpDialog: "Buffer Dump Window Setup": the buffer, sub-level, data and address formats and
// the three options of a dump window.
#pragma once

#include "frame/dialog/SDialog.h"

#include <cstdint>

class DIListBox;
class DumpModel;

class DumpDialog : public SDialog {
public:
    enum : uint32_t { Template = 21856, IdBuffers = 20755, IdLevels = 21590, IdReverse = 20597, IdSigned = 20876,
                      IdChecksum = 20645 };
    // ORDER DUMPFORMAT: data formats 0-4, address formats 0-3.
    static constexpr uint16_t kDataIds[5] = {20567, 20568, 20569, 21861, 20570};
    static constexpr uint16_t kAddressIds[4] = {21860, 21859, 21857, 21858};

    DumpDialog(DumpModel& window, QWidget* parent = nullptr);

    void SetupWindow() override;
    // The choices into the window's members, then the ordinary OK.
    void CmOk() override;
    bool EvCommand(uint32_t id, QWidget* control, uint32_t notifyCode) override;

private:
    DumpModel& window_;
    uint8_t dataFormat_ = 1;
    uint8_t addressFormat_ = 1;
    uint8_t reverse_ = 0, signed_ = 0, checksum_ = 0;
    DIListBox* buffers_ = nullptr;
    DIListBox* levels_ = nullptr;
};
