// The Watches window (window kind 2): expressions with their current values, marked after a run
// when they changed, kept in the desktop file.
#pragma once

#include "frame/window/PWindow.h"
#include "frame/dialog/SDialog.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

enum : uint32_t {
    WatchWindowKind = 2,
    CM_WATCH_MODIFY = 20500,
    CM_WATCH_INSPECT = 20515,
    CM_WATCH_OPTIONS = 20516,
    CM_WATCH_DELETEALL = 20517,
    CM_WATCH_DELETE = 20518,
    CM_WATCH_ADD = 20519,
    CM_WATCH_BREAKREAD = 20947,
    CM_WATCH_BREAKWRITE = 20948,
    ColorModifiedActiveText = 20773,
    ColorModifiedText = 21491,
};

// Pop-up description options: bit 0 enabled, bit 1 bit layout, bit 2 bit descriptions.
extern uint32_t PUD_Flags_Watches;

struct Watch {
    Watch(const char* text, uint16_t format, uint16_t options);
    std::string expression;
    uint16_t format = 1; // 0 binary, 1 hexadecimal, 2 decimal, 3 ASCII
    uint16_t options = 0;
    uint8_t accessError = 0;
    uint8_t changed = 0;
    std::string lastValue = "??  "; // at most 127 characters
};

class WatchWindow : public PWindow {
public:
    explicit WatchWindow(const WindowKindDescr* descr, QWidget* parent = nullptr);

    void DrawContents(QPainter& dc, uint32_t firstRow, uint32_t lastRow) override;
    bool Find(uint32_t id) override;
    bool FindEnabler(uint32_t id, bool& enabled) override;
    bool SaveState(INIStream& ini) override;
    bool LoadState(INIStream& ini) override;
    bool GetHoverText(uint32_t column, uint32_t row, std::string& out) override;
    void UpdateLocalMenu(QMenu& popup) override;
    void CreateToolbar(uint8_t position) override;
    void Update(bool erase) override;
    void AddExpression(const char* text) override;
    bool LButtonDown(uint32_t keys, const QPoint& point) override;
    bool RButtonDown(uint32_t keys, const QPoint& point) override;
    bool LButtonDblClk(uint32_t keys, const QPoint& point) override;

    using PWindow::AddWatch;
    // Inserts before the current watch (at 0 in an empty list).
    void AddWatch(const char* text, uint16_t format, uint16_t options);
    void DeleteWatch();
    void DeleteAll();
    // The modify prompt for the current watch, with an initial text or none.
    void ModifyWatch(const char* initialText);
    // The display-options dialog for the current watch.
    void ModifyOptions();

    const std::vector<std::unique_ptr<Watch>>& Watches() const { return watches_; }
    Watch* Current() const;
    // The text of a painted line as the last paint wrote it (tests and the hover).
    std::string LineText(size_t index) const;

    uint16_t DisplayFormat = 1;
    uint8_t ASCIIarrays = 0;

    // How the prompts and the options dialog run; tests answer them without a modal loop.
    std::function<bool(char* out, const char* prompt, const char* initialText)> promptValue;
    std::function<bool(SDialog& dialog)> runOptions;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void RecomputeLongest();
    void ListChanged();
    bool HasCurrent() const { return Current() != nullptr; }
    bool CurrentAccessible() const { return Current() && !Current()->accessError; }

    std::vector<std::unique_ptr<Watch>> watches_;
    std::vector<std::string> lines_;
    uint16_t longest_ = 0;
    uint8_t refreshMark_ = 0;
};

// Template 20513 "Modify/Edit/Options": the expression, its format and the pop-up options.
class ModOpt : public SDialog {
public:
    enum : uint32_t { Template = 20513, IdExpression = 20583, IdBinary = 20567, IdHex = 20568, IdDecimal = 20569,
                      IdAscii = 20570, IdEnabled = 20759, IdLayout = 21302, IdBitDescriptions = 21586 };
    explicit ModOpt(Watch& watch, QWidget* parent = nullptr);
    void CmOk() override;

private:
    Watch& watch_;
    std::string text_;
    uint16_t format_;
    uint8_t enabled_, layout_, descriptions_;
};

// Modify of a watch that names a script's variable ("#script#variable"): writes the typed value
// into the variable, 0 or the id of the message that says why not. The script engine installs it;
// without it such a watch is assigned through the evaluator like any other.
using ScriptVariableAssigner = uint16_t (*)(const std::string& reference, const char* value);
void SetScriptVariableAssigner(ScriptVariableAssigner assigner);
// Modify's assignment of the value text through a watch's expression: 0 or a message id.
uint16_t AssignWatchValue(const char* value, const std::string& expression);

// Create function of window kind 2 and command 22071 "&Watches".
void CreateWatchWindow();
// Window kind 2, its colour set and option; the symbol hooks of the watches.
void RegisterWatchWindow();
void InstallWatchWindow();
