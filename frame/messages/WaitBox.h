// WaitBox: the modeless "Please wait..." box that a busy scope can show with its text.
#pragma once

#include "frame/dialog/SDialog.h"

#include <cstdint>
#include <string>
#include <vector>

class QLabel;

// The box's geometry for a text, from the line widths in pixels, the text font's character
// height m and the full-screen width: the client size and where the text and its frame lie.
struct WaitBoxGeometry {
    int clientWidth = 0, clientHeight = 0;
    int textX = 0, textY = 0, textWidth = 0, textHeight = 0;
    int frameX = 0, frameY = 0, frameWidth = 0, frameHeight = 0;
};
WaitBoxGeometry LayoutWaitBox(const std::vector<int>& lineWidths, int m, int screenWidth);
// The lines of a wait-box text: split at "\r\n", further "\r" before the "\n" skipped.
std::vector<std::string> WaitBoxLines(const std::string& text);

// Shares template 20512 with the message box: the same statics, its buttons unused.
class WaitBox : public SDialog {
public:
    enum : uint32_t { IdFrame = 21099, IdBackground = 20946, IdText = 20539, IdTemplate = 20512 };

    // Every busy scope names the same icon, drawn as the information icon.
    WaitBox(const char* text, uint16_t iconId, QWidget* parent = nullptr);

    const std::string& Text() const { return text_; }
    QLabel* TextControl() const;
    const WaitBoxGeometry& Geometry() const { return geometry_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Arrange();

    std::string text_;
    WaitBoxGeometry geometry_;
};
