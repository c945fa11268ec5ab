// StreamWindow (window kind 19): a console that scripts print to in colours and read the
// operator's keys from.
#pragma once

#include "script/windows/BaseUserWindow.h"
#include "script/windows/StreamLines.h"

#include <QTimer>

#include <string>
#include <string_view>

enum : uint32_t { CM_STREAM_WRAP = 21390, CM_STREAM_CLEAR = 21391 };

class StreamWindow : public BaseUserWindow {
public:
    explicit StreamWindow(const WindowKindDescr* descr, QWidget* parent = nullptr);

    // Appends in the current colour, scrolls to the end and redraws.
    void Write(std::string_view text);
    void SetTextColor(uint32_t colour);
    // Drops the text; the palette and the current colour stay.
    void Clear();
    void ToggleWrap();
    bool Wrap() const { return wrap_; }
    const StreamLines& Lines() const { return lines_; }
    const StreamPalette& Palette() const { return palette_; }
    // The last line the operator ended with Enter.
    const std::string& InputLine() const { return inputLine_; }
    // Where the painted text ends.
    uint16_t CaretColumn() const { return caretColumn_; }
    uint16_t CaretRow() const { return caretRow_; }

    void SetupWindow() override;
    void CleanupWindow() override;
    bool SaveState(INIStream& ini) override;
    bool LoadState(INIStream& ini) override;
    void DrawContents(QPainter& dc, uint32_t firstRow, uint32_t lastRow) override;
    void EvTimer(uint32_t id) override;
    bool EvChar(uint8_t character, uint32_t repeat) override;
    // Enter reaches the input as a carriage return.
    bool KeyDown(uint32_t key, uint32_t flags) override;
    bool Find(uint32_t id) override;
    // Wrapped, the text breaks again at the columns of the new size.
    void TextExtentAt(uint32_t columns, uint32_t& lines, uint32_t& width) const override;

protected:
    bool TakesWait(WaitPredicate) const override { return true; }

private:
    // The line width the wrap flag and the visible columns give; re-flows when it changed.
    void FitWidth();
    void UpdateRanges();
    void Echo(uint8_t character);
    // Queues the input event and delivers it; the window may be gone afterwards.
    void Resume(uint16_t int1);
    void ShowWrapButton();

    StreamLines lines_;
    StreamPalette palette_;
    bool wrap_ = true;
    uint16_t caretColumn_ = 0, caretRow_ = 0;
    QTimer caretTimer_;
    bool caretOn_ = false;
    uint16_t inputCount_ = 0;
    char hex_[3] = {};
    std::string typing_;
    std::string inputLine_;
};

// Registers window kind 19 and its colour set "I/O Stream window".
void RegisterStreamWindowKind();
// The stream window titled so, else a new one; null when the kind is not registered.
StreamWindow* OpenStreamWindow(const std::string& title);
