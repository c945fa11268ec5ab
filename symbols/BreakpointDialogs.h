// The breakpoint dialogs: the list of a breakpoint container, the memory-access breakpoint
// editor, the code-breakpoint list with its range and function-entry dialogs. No command of
// this edition opens them; the chip gives none of the breakpoints an effect.
#pragma once

#include "frame/dialog/SDialog.h"
#include "symbols/Breakpoints.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QListWidget;

// Template 20754: the records of one container with the operations on them, and the name of
// the container's log file. Every operation but Add needs a record in the list.
class CbrkLst : public SDialog {
public:
    enum : uint32_t { Template = 20754, IdList = 20755, IdAdd = 20756, IdEdit = 20757, IdDelete = 20758,
                      IdDeleteAll = 20760, IdEnable = 20761, IdEnableAll = 20762, IdDisable = 20763,
                      IdDisableAll = 20764, IdLogFile = 21018 };
    // Makes the container's kind of record for Add.
    using NewRecord = std::function<std::unique_ptr<CplxBreakPoint>()>;

    CbrkLst(CplxBreakPoints& list, uint32_t titleId, NewRecord newRecord, QWidget* parent = nullptr);

    void SetupWindow() override;
    void CmOk() override;
    bool Find(uint32_t id, uint32_t notifyCode) override;

    QListWidget* List() const;

private:
    CplxBreakPoint* Record(uint32_t i) const;
    void Fill(int select);
    int Selected() const;

    CplxBreakPoints& list_;
    uint32_t titleId_;
    NewRecord newRecord_;
    std::string logFile_;
};

// The memory-access breakpoints: CbrkLst titled "Data Breakpoints".
int RunDataBreakpointList(QWidget* parent = nullptr);

// Template 20900: one memory-access breakpoint. OK takes the fields through ApplyDataBreakFields
// and keeps the dialog open, at the field concerned, while they are refused.
class MbrkDlg : public SDialog {
public:
    enum : uint32_t { Template = 20900, IdAddress = 20548, IdBytes = 20534, IdLogString = 21021, IdRead = 20901,
                      IdWrite = 20902, IdLog = 20903, IdStop = 20904, IdDisabled = 20905, IdSpaces = 20906,
                      IdFirstSpace = 20910 };
    // One address-space button for each space of the chip, from IdFirstSpace on.
    static constexpr uint16_t kMaxSpaces = 16;

    MbrkDlg(MABreakPoint& record, bool isNew, QWidget* parent = nullptr);
    void CmOk() override;

private:
    MABreakPoint& record_;
    std::string address_;
    std::string bytes_;
    std::string logString_;
    uint8_t read_, write_, log_, stop_, disabled_;
    uint16_t space_;
};

// Template 21311 " Code Breakpoints Range": a start address and an end address (the start when
// empty) of a code-breakpoint range. OK keeps the dialog open on an address that does not
// evaluate, lies outside the space, or an end below the start.
class UbrkRange : public SDialog {
public:
    enum : uint32_t { Template = 21311, IdStart = 21314, IdEnd = 21315 };
    UbrkRange(const char* title, uint16_t space, QWidget* parent = nullptr);
    void CmOk() override;

    uint32_t low = 0;
    uint32_t high = 0;

private:
    uint16_t space_;
    std::string start_;
    std::string end_;
};

// Template 21310: the code-breakpoint ranges. Set asks for a range when the chip takes ranges,
// else for one address; Clear, Clear selected and Clear all need a range in the list; Set at
// needs the source files of debug information. A double click shows the range's start in every
// window.
class UbrkList : public SDialog {
public:
    enum : uint32_t { Template = 21310, IdList = 21313, IdSet = 21316, IdClear = 21317, IdClearSelected = 21318,
                      IdClearAll = 21319, IdSetAt = 21320 };
    static constexpr uint16_t kAddressHistory = 21310;

    UbrkList(uint16_t space, bool chipTakesRanges, QWidget* parent = nullptr);

    void SetupWindow() override;
    bool Find(uint32_t id, uint32_t notifyCode) override;

    QListWidget* List() const;

private:
    void Fill(int select);
    void SetBreakpoints();

    uint16_t space_;
    bool takesRanges_;
};

// Template 22163 "Set breakpoints at...": a code breakpoint at the entry of every function whose
// line lies in the chosen source file, or in any; "No functions found" when there is none.
class DlgSetAt : public SDialog {
public:
    enum : uint32_t { Template = 22163, IdInFile = 22164, IdInAllFiles = 22165, IdFiles = 21321 };

    explicit DlgSetAt(QWidget* parent = nullptr);

    void SetupWindow() override;
    void CmOk() override;

    QListWidget* Files() const;
    // Breakpoints set by the last OK.
    uint32_t set = 0;

private:
    uint8_t allFiles_ = 0;
};

// Code breakpoints at the entries of the functions whose line lies in file (any file for -1);
// the number set.
uint32_t SetBreakpointsAtFunctions(int file);
