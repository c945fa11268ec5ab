// ProgressBox: the gauge dialog, its percentage and the termination task while boxes are open.
#include "frame/messages/ProgressBox.h"

#include "common/LangText.h"
#include "frame/main/ApWindow.h"
#include "frame/window/QtText.h"
#include "frame/main/TermSubTask.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

uint8_t TerminationRequested = 0;
int16_t OpenProgressBoxes = 0;

void RequestTermination()
{
    TerminationRequested = 1;
}

int ProgressPercent(uint32_t value, uint32_t total, bool countDown)
{
    // Nothing to do is all done; no division by a zero total.
    float percent = total ? static_cast<float>(value) * 100.0f / static_cast<float>(total) : 100.0f;
    if (countDown)
        percent = 100.0f - percent;
    // Clamped before the conversion: a value far beyond the total has no integer percentage.
    percent = percent < 0.0f ? 0.0f : (percent > 100.0f ? 100.0f : percent);
    return static_cast<int>(percent);
}

ProcessDialog::ProcessDialog(QWidget* parent, bool noTerminate, uint32_t templateId)
    : QDialog(parent), noTerminate(noTerminate ? 1 : 0)
{
    setModal(false);
    resize(320, templateId == DefaultTemplate ? 72 : 96);
    terminate_ = new QPushButton(ToQ(PickLangText("&Terminate")), this);
    terminate_->setProperty("controlId", static_cast<uint>(IdTerminate));
    terminate_->setGeometry((width() - 90) / 2, height() - 34, 90, 26);
    terminate_->setEnabled(!noTerminate);
    QObject::connect(terminate_, &QPushButton::clicked, this, [this] { CmTerminate(); });
    if (templateId != DefaultTemplate) {
        auto* text = new QLabel(this);
        text->setProperty("controlId", static_cast<uint>(IdText));
        text->setGeometry(4, 32, width() - 8, 20);
    }
}

void ProcessDialog::reject()
{
    // Esc and the close box do not hide the box while its work goes on: they ask to stop, as
    // Terminate does, and the box stays until its owner ends.
    if (!noTerminate)
        CmTerminate();
}

ProgressBox::ProgressBox(const char* caption, bool noTerminate, uint16_t templateId)
    : dialog(std::make_unique<ProcessDialog>(MainWindow(), noTerminate, templateId))
{
    gauge = new QProgressBar(dialog.get());
    gauge->setProperty("controlId", static_cast<uint>(ProcessDialog::IdGauge));
    gauge->setRange(0, 100);
    gauge->setValue(0);
    gauge->setFormat(QStringLiteral("%p%"));
    gauge->setOrientation(Qt::Horizontal);
    const char* picked = PickLangText(caption ? caption : "");
    dialog->setWindowTitle(ToQ(picked ? picked : ""));
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect full = s->availableGeometry();
        dialog->move(full.x() + (full.width() - dialog->width()) / 2, full.y() + (full.height() - dialog->height()) / 2);
    }
    gauge->setGeometry(4, 4, dialog->width() - 8, 24);
    dialog->show();
    gauge->repaint();
    if (OpenProgressBoxes == 0) {
        // A close asked for earlier and then refused must not stop this new work at once; a
        // close still pending does.
        TerminationRequested = Frame().exitRequest || Frame().terminating ? 1 : 0;
        RegisterTermSubTask(&RequestTermination);
    }
    ++OpenProgressBoxes;
}

ProgressBox::~ProgressBox()
{
    dialog.reset();
    if (--OpenProgressBoxes <= 0) {
        OpenProgressBoxes = 0;
        UnregisterTermSubTask(&RequestTermination);
    }
}

void ProgressBox::SetProgress(uint32_t value, bool countDown)
{
    const int p = ProgressPercent(value, total, countDown);
    if (gauge->value() != p) {
        gauge->setValue(p);
        gauge->repaint();
    }
}

int ProgressBox::Percent() const
{
    return gauge->value();
}

bool ProgressBox::StopRequested() const
{
    return dialog->terminatePressed != 0 || TerminationRequested != 0;
}
