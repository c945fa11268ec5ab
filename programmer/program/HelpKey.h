// HelpKey: F1 on a programming dialog before its window is set up (its key hook serves it after).
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>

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
