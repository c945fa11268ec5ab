// ErrorBox: the program's own message box with the kind's icon, Close and Help.
#pragma once

#include "frame/BoxLayout.h"

#include <QDialog>

#include <cstdint>
#include <string>

class QLabel;
class QFrame;
class QPushButton;

enum : uint32_t { CM_ERRORBOX_TERMINATE = 21022, CM_ERRORBOX_DEBUGBREAK = 20562 };

class ErrorBox : public QDialog {
public:
    enum : int { IdClose = 1, IdHelp = 9, IdText = 20539, IdTextFrame = 21099, IdArea = 20946 };

    // No parent: the box stands on its own, as messages may come before any window.
    ErrorBox(const char* text, const char* title, uint16_t kind);

    void SetHelpContext(uint32_t helpId) { helpId_ = helpId; }
    uint32_t HelpContext() const { return helpId_; }
    // Shown through the presenter; the interactive one shows this dialog. IDOK for Close.
    int Execute();
    // The caption: "[<program name>]  <title>".
    std::string Caption() const;
    const ErrorBoxLayout& Layout() const { return layout_; }
    QPushButton* CloseButton() const { return close_; }
    QPushButton* HelpButton() const { return help_; }
    QLabel* TextControl() const { return textLabel_; }
    uint16_t Kind() const { return kind_; }

    void CmHelp();
    // The two items that the system menu would carry, in the context menu.
    void EvSysCommand(uint32_t id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void SetupWindow();

    std::string text_;
    std::string title_;
    uint16_t kind_;
    uint32_t helpId_ = 0;
    ErrorBoxLayout layout_;
    QLabel* textLabel_ = nullptr;
    QFrame* textFrame_ = nullptr;
    QFrame* area_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* help_ = nullptr;
    bool cursorMoved_ = false;
    QPoint savedCursor_;
};

// True when the presenter in use is the interactive one, which shows the program's own boxes;
// any other presenter takes the box as a request.
bool OwnBoxesShown();

// An ErrorBox with its help context, run modally; its result.
int RunErrorBox(const std::string& text, const std::string& title, uint32_t kind, uint32_t helpId);
