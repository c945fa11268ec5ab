// DrvMsgDlg: eight stacked buttons of which the captioned ones stay; Esc and Close do nothing.
#include "programmer/DrvMsgDlg.h"

#include "common/LangText.h"
#include "frame/messages/BusyScope.h"
#include "frame/window/QtText.h"
#include "frame/dialog/ControlIds.h"
#include "frame/layouts/DialogLayouts.h"
#include "frame/layouts/LayoutKit.h"
#include "platform/Presenter.h"
#include "programmer/ChipDriverHost.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cstdio>

namespace {

// The template's geometry in pixels: one column of buttons 20 dialog units apart, 140 wide.
constexpr int kMargin = 8;
constexpr int kColumnX = 24;
constexpr int kButtonWidth = 210;
constexpr int kButtonHeight = 24;
constexpr int kButtonStep = 30;
constexpr int kFirstButtonY = 80;
constexpr int kGroupWidth = kButtonWidth + 2 * (kColumnX - kMargin);
constexpr int kWidth = kMargin + kGroupWidth + kMargin + 80 + kMargin;

// Placed by hand: the dialog shortens itself below the last button it keeps.
void BuildDrvMsgDlg(QWidget* target)
{
    layout::SetCaption(target, "");
    QGroupBox* group = layout::Group(target, 0, "");
    group->setGeometry(kMargin, kMargin, kGroupWidth, kFirstButtonY + DrvMsgDlg::MaxButtons * kButtonStep);
    QLabel* message = layout::Static(target, DrvMsgDlg::MessageId, "");
    message->setTextFormat(Qt::PlainText);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    message->setGeometry(kColumnX - 4, kMargin + 16, kButtonWidth + 8, kFirstButtonY - kMargin - 24);
    for (int i = 0; i < static_cast<int>(DrvMsgDlg::MaxButtons); ++i) {
        QPushButton* button = layout::Button(target, DrvMsgDlg::FirstButtonId + i, "");
        button->setGeometry(kColumnX, kFirstButtonY + i * kButtonStep, kButtonWidth, kButtonHeight);
        // Enter presses the first button wherever the focus stands.
        button->setAutoDefault(false);
        button->setDefault(i == 0);
    }
    QPushButton* help = layout::Button(target, kIdHelp, "&Help");
    help->setAutoDefault(false);
    help->setGeometry(kMargin + kGroupWidth + kMargin, kMargin + 6, 80, kButtonHeight);
    target->resize(kWidth, kFirstButtonY + DrvMsgDlg::MaxButtons * kButtonStep + kMargin);
}

// The template must exist before the dialog base looks it up.
uint32_t DrvMsgDlgTemplateId()
{
    if (!HasDialogLayout(DrvMsgDlg::TemplateId))
        RegisterDrvMsgDlgLayout();
    return DrvMsgDlg::TemplateId;
}

} // namespace

void RegisterDrvMsgDlgLayout()
{
    RegisterDialogLayout(DrvMsgDlg::TemplateId, BuildDrvMsgDlg);
}

DrvMsgDlg::DrvMsgDlg(QWidget* parent, std::string caption, std::string message)
    : SDialog(DrvMsgDlgTemplateId(), parent), caption_(std::move(caption)), messageText_(std::move(message))
{
}

QLabel* DrvMsgDlg::MessageLabel() const
{
    return qobject_cast<QLabel*>(Item(MessageId));
}

QPushButton* DrvMsgDlg::Button(int i) const
{
    return i >= 0 && i < static_cast<int>(MaxButtons) ? qobject_cast<QPushButton*>(Item(FirstButtonId + i)) : nullptr;
}

void DrvMsgDlg::SetupWindow()
{
    SDialog::SetupWindow();
    if (QLabel* message = MessageLabel())
        message->setText(ToQ(messageText_));
    setWindowTitle(ToQ(caption_));
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
    size_t shown = std::min<size_t>(captions.size(), MaxButtons);
    // The operator must always have a way out: a message without captions gets an OK button.
    if (shown == 0) {
        captions.push_back("OK");
        shown = 1;
    }
    for (size_t i = 0; i < shown; ++i)
        if (QPushButton* button = Button(static_cast<int>(i)))
            button->setText(ToQ(captions[i]));
    for (size_t i = shown; i < MaxButtons; ++i)
        delete Button(static_cast<int>(i));
    if (QPushButton* last = Button(static_cast<int>(shown) - 1)) {
        const int bottom = last->geometry().bottom() + 1;
        if (auto* group = findChild<QGroupBox*>())
            group->setGeometry(group->x(), group->y(), group->width(), bottom + kMargin - group->y());
        setFixedSize(width(), bottom + 16);
    }
    CenterWindow();
    // Not answered until a button is pressed: Close and Esc must not read as an answer.
    result = 0xFFFF;
}

bool DrvMsgDlg::Find(uint32_t id, uint32_t notifyCode)
{
    if (notifyCode == BN_CLICKED && id >= FirstButtonId && id < FirstButtonId + MaxButtons) {
        result = static_cast<uint16_t>(id - FirstButtonId);
        CmOk();
        return true;
    }
    return SDialog::Find(id, notifyCode);
}

void DrvMsgDlg::CmCancel()
{
}

bool DrvMsgDlg::EvSysCommand(uint32_t command)
{
    return command != SC_CLOSE && SDialog::EvSysCommand(command);
}

void DrvMsgDlg::EndForClose()
{
    if (IsAnswered() || !Button(0))
        return;
    // Nobody may be there to answer: what was asked, and the answer given, go to standard error.
    const QByteArray line = (ToQ(caption_) + QStringLiteral(": ") + ToQ(messageText_) + QStringLiteral(": answered \"") +
                             Button(0)->text() + QStringLiteral("\" for the closing signal\n"))
                                .toUtf8();
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    Find(FirstButtonId, BN_CLICKED);
}

int DrvMsgDlg::Execute()
{
    if (!TemplateFound())
        return -1;
    MSControl busy(LoadResString(6603), 255, 65535, false, false, 21664);
    if (PresenterIsOffscreen()) {
        std::fprintf(stderr, "%s: %s\n", caption_.c_str(), messageText_.c_str());
        result = 0;
        return IDOK;
    }
    return exec();
}

uint32_t RunDrvMsgDlg(std::string_view caption, std::string_view message, const std::vector<std::string>& buttons)
{
    DrvMsgDlg dialog(nullptr, std::string(caption), std::string(message));
    dialog.captions = buttons;
    dialog.Execute();
    return dialog.IsAnswered() && dialog.result < DrvMsgDlg::MaxButtons ? dialog.result : 0;
}

void InstallDrvMsgDlg()
{
    TheChipDriverHost().dialog = &RunDrvMsgDlg;
}
