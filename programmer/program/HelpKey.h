// HelpKey: the Help button (id 9) and F1 of the programming dialogs.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>

class QPushButton;
class QWidget;

// Opens the help topic of a context.
void ShowContextHelp(uint32_t context);

// F1 on the owner or on any of its controls opens the topic that context() names at that moment.
class HelpKey : public QObject {
public:
    HelpKey(QWidget* owner, std::function<uint32_t()> context);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<uint32_t()> context_;
};

// A Help button (id 9) opening the topic of context, and F1 on the owner for the same topic; the
// caller places the button.
QPushButton* AddHelp(QWidget* owner, uint32_t context);
