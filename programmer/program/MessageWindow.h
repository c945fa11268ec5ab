// MessageWindow: the Program page's message pane: log lines and progress bars drawn into an
// off-screen picture that scrolls one line at a time and keeps nothing that scrolled away.
#pragma once

#include "programmer/driver/DriverHost.h"

#include <QPixmap>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class MessageWindow : public QWidget, public DriverPane {
public:
    explicit MessageWindow(QWidget* parent = nullptr);

    // Formats nothing: text is drawn as it stands; each "\n" starts a new row.
    void Print(std::string_view text, std::optional<uint32_t> color) override;
    void ProgressStart(std::string_view caption) override;
    void ProgressShow(uint32_t percent) override;
    void ProgressDone(std::string_view elapsed) override;
    void ProgressFail(std::string_view text, std::string_view elapsed) override;
    bool StopRequested() const override { return stopRequested_; }

    void RequestStop() { stopRequested_ = true; }
    void ClearStop() { stopRequested_ = false; }
    void SetTextColor(uint32_t color) { textColor_ = color; }
    uint32_t TextColor() const { return textColor_; }

    // The text of each visible row, top first (what the picture shows, without the bars).
    const std::vector<std::string>& RowTexts() const { return rowTexts_; }
    int Rows() const { return rows_; }
    int CurrentRow() const { return currentRow_; }
    int LineHeight() const { return lineHeight_; }
    const QPixmap& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void NewLine();
    void DrawText(const std::string& text, uint32_t color);
    void FillBand(int left, int right);
    void UpdatePane();
    uint32_t Background() const;

    QPixmap picture_;
    std::vector<std::string> rowTexts_;
    int rows_ = 1;
    int currentRow_ = 0;
    int lineHeight_ = 1;
    int x_ = 0;
    // The open progress line.
    int x0_ = 0;
    QRect barFrame_;
    QRect barFill_;
    size_t textAtBar_ = 0;
    uint32_t textColor_;
    bool stopRequested_ = false;
};

enum : uint32_t { ColorBtnText = 0, ColorGreen = 0x008000, ColorRed = 0x0000FF, ColorBlue = 0xFF0000 };
