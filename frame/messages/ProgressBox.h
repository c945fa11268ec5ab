// ProgressBox: a modeless percentage gauge with a Terminate button, and the global termination request.
#pragma once

#include <QDialog>

#include <cstdint>
#include <memory>

class QProgressBar;
class QPushButton;

// Set when the program is asked to close while a progress box is open; set afresh when the
// first box of a new operation opens (a close that was refused meanwhile does not count).
extern uint8_t TerminationRequested;
// Live progress boxes.
extern int16_t OpenProgressBoxes;

class ProcessDialog : public QDialog {
public:
    enum : uint32_t { IdTerminate = 20887, IdGauge = 20881, IdText = 21099, DefaultTemplate = 20886 };

    ProcessDialog(QWidget* parent, bool noTerminate, uint32_t templateId);

    QPushButton* TerminateButton() const { return terminate_; }
    // The button's command.
    void CmTerminate() { terminatePressed = 1; }
    // Esc and the close box: the Terminate request, never the end of the box.
    void reject() override;

    uint32_t terminatePressed = 0;
    uint32_t noTerminate = 0;

private:
    QPushButton* terminate_ = nullptr;
};

class ProgressBox {
public:
    ProgressBox(const char* caption, bool noTerminate, uint16_t templateId = ProcessDialog::DefaultTemplate);
    ~ProgressBox();
    ProgressBox(const ProgressBox&) = delete;
    ProgressBox& operator=(const ProgressBox&) = delete;

    // value of total, or with countDown what remains. A total of 0 counts as all done.
    void SetProgress(uint32_t value, bool countDown);
    // The owner's stop test: Terminate pressed or termination requested.
    bool StopRequested() const;

    int Percent() const;
    QProgressBar* Gauge() const { return gauge; }
    ProcessDialog* Dialog() const { return dialog.get(); }

    QProgressBar* gauge = nullptr;
    std::unique_ptr<ProcessDialog> dialog;
    uint32_t total = 0;
};

// The termination task that progress boxes register while any is open.
void RequestTermination();
// Gauge percentage of value out of total; countDown gives what remains. Total 0: all done.
int ProgressPercent(uint32_t value, uint32_t total, bool countDown);
