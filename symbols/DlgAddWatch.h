// The add-watch dialog: watches chosen from the symbols that pass the filter options, or typed.
// The main window of this edition takes the add-watch command itself, so nothing opens it.
#pragma once

#include "frame/dialog/SDialog.h"

#include <cstdint>
#include <string>
#include <vector>

class DIListBoxOD;
class QComboBox;
class QListWidget;
class WatchWindow;

// Template 20520.
class DlgAddWatch : public SDialog {
public:
    enum : uint32_t { Template = 20520, IdSymbols = 20580, IdExpression = 20583, IdAdd = 501, IdBinary = 20567,
                      IdHex = 20568, IdDecimal = 20569, IdAscii = 20570, IdProgramSymbols = 20591, IdSfrs = 20579,
                      IdDebugRegisters = 20572 };
    static constexpr uint32_t kExpressionSize = 4096;

    explicit DlgAddWatch(WatchWindow& window, QWidget* parent = nullptr);

    void SetupWindow() override;
    bool Find(uint32_t id, uint32_t notifyCode) override;

    // The descriptions of the symbols that pass the filters, the first blank as a tab.
    void FillList();
    // Each word of the expression as a watch, in the order typed, with the window's format.
    void AddWatches();

    QListWidget* Symbols() const;
    QComboBox* Expression() const;

private:
    // The list entry that starts with the expression's last word becomes the selection.
    void SelectTypedName();
    // The selected symbols' names, separated by blanks, become the expression.
    void TakeSelectedNames();

    WatchWindow& window_;
    DIListBoxOD* list_ = nullptr; // owned by the descriptor list
    std::string expression_;
    std::vector<std::string> names_; // the symbol name of each list line
};
