// EditorRightPane: the word pane beside an editor's text. It lists the write-up candidates of
// the fragment left of the caret and writes the chosen one up at the caret.
#pragma once

#include "frame/window/PWindow.h"

#include <cstdint>
#include <string>
#include <vector>

class EditorWindow;

enum : uint32_t {
    WordPaneKind = 527,
    CM_WRITEUPWORD = 21787,
    CM_RIGHTPANESETUP = 20618,
    CM_RIGHTPANE = 22165,
};

class EditorRightPane : public PWindow {
public:
    explicit EditorRightPane(EditorWindow* editor, QWidget* parent = nullptr);
    ~EditorRightPane() override;

    // The editor the pane belongs to; null once either has gone.
    EditorWindow* Editor() const { return editor_; }
    void ForgetEditor() { editor_ = nullptr; }

    // The editor's candidates replace the list: the first is current, the ranges follow.
    void Fill(const std::vector<std::string>& words);
    const std::vector<std::string>& Words() const { return words_; }
    // Hands the rest of the current word after the fragment left of the caret to the editor.
    virtual void WriteUp();

    void SetupWindow() override;
    void CleanupWindow() override;
    void DrawContents(QPainter& dc, uint32_t firstRow, uint32_t lastRow) override;
    bool LButtonDown(uint32_t keys, const QPoint& point) override;
    bool LButtonDblClk(uint32_t keys, const QPoint& point) override;
    bool Find(uint32_t id) override;
    bool FindEnabler(uint32_t id, bool& enabled) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The painted lines; the source pane keeps its visible source lines here.
    std::vector<std::string> words_;
    EditorWindow* editor_ = nullptr;
};

// Cleared by the word pane's constructor, set by the source pane's: the setup dialog offers the
// value formats only when the last right pane made is a source pane.
extern bool LastRightPaneIsSourcePane;

// Window kind 527 (no frame of its own, two toolbar buttons).
void RegisterWordPaneKind();
