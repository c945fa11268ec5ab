// The editor options dialog and the main window's "&Editor options..." command.
#pragma once

#include "frame/dialog/SDialog.h"

#include <cstdint>
#include <string>

class DIComboBox;

// Template 21481 "Editor options": the editing switches, the tab size, undo count, word
// completion, autosave period and the key-map button. OK checks the three ranges, stores every
// control and rebuilds the caption of each editor window.
class DlgOptions : public SDialog {
public:
    enum : uint32_t {
        Template = 21481,
        IdAutoIndent = 21483,
        IdBackspaceUnindents = 21485,
        IdKeepTrailing = 21484,
        IdVerticalBlocks = 21852,
        IdPersistentBlocks = 21453,
        IdCreateBak = 21554,
        IdHorizontalCursor = 20616,
        IdCrLfAtEof = 20478,
        IdSyntaxHl = 20523,
        IdMarkLines = 20739,
        IdWordPane = 21025,
        IdFullPath = 21080,
        IdTabSize = 20870,
        IdUndoCount = 21802,
        IdWriteUp = 21785,
        IdScanRange = 21803,
        IdMixedEachLine = 20811,
        IdMixedCurrentLine = 20986,
        IdClearClipboard = 22053,
        IdAutosave = 20797,
        IdAutosaveMinutes = 21119,
        IdKeymap = 20862,
        KeymapBitmap = 10505,
    };
    explicit DlgOptions(QWidget* parent = nullptr);

    void SetupWindow() override;
    void CmOk() override;
    bool Find(uint32_t id, uint32_t notifyCode) override;

private:
    // Out of range: the message, the focus on the box, and false.
    bool InRange(const DIComboBox* box, uint32_t low, uint32_t high, uint32_t messageId);

    std::string tabSize_, undoCount_, scanRange_, minutes_;
    DIComboBox* tabSizeBox_ = nullptr;
    DIComboBox* undoCountBox_ = nullptr;
    DIComboBox* scanRangeBox_ = nullptr;
    DIComboBox* minutesBox_ = nullptr;
};

// Command 21487: the dialog; after OK every editor window restarts its autosave timer with the
// new period. True when the dialog ended with OK.
bool CmEditorOptions();
