// ErrorBox: the program's own message box with the kind's icon, Close and Help.
#pragma once

#include "frame/messages/BoxLayout.h"
#include "frame/dialog/SDialog.h"

#include <QPoint>

#include <cstdint>
#include <string>

class QLabel;
class QPushButton;

enum : uint32_t { CM_ERRORBOX_TERMINATE = 21022, CM_ERRORBOX_DEBUGBREAK = 20562 };

constexpr uint32_t kErrorBoxTemplate = 20512;

// Registers template 20512 (text, its frame, the area right of the icon, Close and Help).
// Start-up calls it with the other layouts; the box also registers it when it finds none.
void RegisterErrorBoxLayout();

class ErrorBox : public SDialog {
public:
    enum : int { IdClose = 1, IdHelp = 9, IdText = 20539, IdTextFrame = 21099, IdArea = 20946 };

    // No parent: the box stands on its own, as messages may come before any window.
    ErrorBox(const char* text, const char* title, uint16_t kind);

    void SetHelpContext(uint32_t helpId) { helpContext = helpId; }
    uint32_t HelpContext() const { return helpContext; }
    // Shown through the presenter; the interactive one shows this dialog. IDOK for Close.
    int Execute() override;
    void CleanupWindow() override;
    bool CanClose() override;
    // The two items that the system menu would carry live in the context menu.
    bool EvSysCommand(uint32_t command) override;

    // The caption: "[<program name>]  <title>".
    std::string Caption() const;
    const ErrorBoxLayout& Layout() const { return layout_; }
    QPushButton* CloseButton() const;
    QPushButton* HelpButton() const;
    QLabel* TextControl() const;
    uint16_t Kind() const { return kind_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Arrange();
    void RestoreCursor();

    std::string text_;
    std::string title_;
    uint16_t kind_;
    ErrorBoxLayout layout_;
    bool cursorMoved_ = false;
    QPoint savedCursor_;
};

// True when the presenter in use is the interactive one, which shows the program's own boxes;
// any other presenter takes the box as a request.
bool OwnBoxesShown();

// An ErrorBox with its help context, run modally; its result.
int RunErrorBox(const std::string& text, const std::string& title, uint32_t kind, uint32_t helpId);
