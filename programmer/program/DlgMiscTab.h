// DlgMiscTab: the Addresses and split page of the selected function's sub-level.
#pragma once

#include "programmer/program/AddressRange.h"
#include "programmer/program/ProgramWindowTab.h"

#include <array>
#include <memory>

class HComboBox;
class QComboBox;
class QLabel;
class QRadioButton;
class SubLevel;

class DlgMiscTab : public ProgramWindowTab {
public:
    enum : uint32_t {
        Template = 22228, IdArea = 20539, IdChipStart = 21868, IdChipEnd = 21867, IdBufferStart = 21866,
        IdBufferEnd = 21865
    };
    // ORDER SPLIT: the buttons of split selections 0-6.
    static constexpr std::array<uint32_t, 7> SplitIds{20593, 21871, 21870, 21876, 20907, 20908, 20909};

    explicit DlgMiscTab(DlgProgram* sheet);
    ~DlgMiscTab() override;

    void Refresh() override;
    bool Validate() override;
    // The split buttons.
    bool Find(uint32_t id, uint32_t notifyCode) override;

    // The sub-level the page edits (the Program page's selection), or null.
    SubLevel* CurrentSubLevel() const;
    uint32_t SplitSelection() const;
    QComboBox* Field(AddressField field) const;
    QLabel* AreaLine() const { return area_; }
    QLabel* BufferEndLine() const { return bufferEnd_; }
    QRadioButton* SplitButton(uint32_t split) const { return splits_[split]; }

    uint64_t bufferEndValue = 0;

private:
    void SplitClicked();

    QLabel* area_ = nullptr;
    QLabel* bufferEnd_ = nullptr;
    QComboBox* chipStart_ = nullptr;
    QComboBox* chipEnd_ = nullptr;
    QComboBox* bufferStart_ = nullptr;
    // The input histories of chip start, chip end and buffer start, on list id = control id.
    std::array<std::unique_ptr<HComboBox>, 3> histories_;
    std::array<QRadioButton*, 7> splits_{};
};
