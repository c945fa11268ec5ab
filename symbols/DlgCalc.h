// The calculator: an expression and its value at once as unsigned decimal, hexadecimal,
// binary, floating point and character.
#pragma once

#include "frame/dialog/SDialog.h"

#include <cstdint>
#include <string>

class DIComboBox;
class QComboBox;
class QLabel;

// Options of the calculator (option keys of the options file).
extern uint8_t CalcCopyAs;        // the row that "&Copy" copies, 0-4
extern uint8_t CalcSignedValues;  // decimal shown as signed
extern uint8_t CalcLeadingZeroes; // leading zeros in the hexadecimal and binary rows
void RegisterCalculatorOptions();

// Template 21522 (Russian 31522).
class DlgCalc : public SDialog {
public:
    enum : uint32_t { Template = 21522, IdExpression = 20696, IdDec = 20569, IdHex = 20568, IdBin = 20567,
                      IdFloat = 20581, IdAscii = 20570, IdSigned = 20876, IdLeadingZeroes = 21999,
                      IdCopy = 21462, IdDone = 502 };
    static constexpr uint32_t kRowIds[5] = {21857, 21859, 21860, 21330, 20878};

    explicit DlgCalc(QWidget* parent = nullptr);
    ~DlgCalc() override;

    void SetupWindow() override;
    void CleanupWindow() override;
    bool Find(uint32_t id, uint32_t notifyCode) override;

    // Evaluates the expression once and writes the five rows from its value.
    void UpdateResults();
    // Copies the row that CalcCopyAs names to the clipboard.
    void CopyResult();

    QComboBox* Expression() const;
    std::string RowText(int row) const;

private:
    std::string expression_;
    DIComboBox* expressionItem_ = nullptr; // owned by the descriptor list
    bool closing_ = false;
};

// Command 20697 "&Calculator..." and the windows' calculator operation: the dialog, modally.
void RunCalculator();
// The text of one row for the text e, as the five rows of the calculator show it.
std::string CalculatorRowText(int row, const char* expression, uint16_t flags);
// Start-up hands RunCalculator to the main window's command table.
void InstallCalculator();
