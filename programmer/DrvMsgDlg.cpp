// DrvMsgDlg: eight stacked buttons of which the captioned ones stay; Esc and Close do nothing.
#include "programmer/DrvMsgDlg.h"

#include "common/LangText.h"
#include "frame/BusyScope.h"
#include "frame/QtText.h"
#include "platform/Presenter.h"
#include "programmer/ChipDriverHost.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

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

} // namespace

DrvMsgDlg::DrvMsgDlg(QWidget* parent, std::string caption, std::string message)
    : QDialog(parent), caption_(std::move(caption)), messageText_(std::move(message))
{
    setObjectName(QString::number(TemplateId));
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
    group_ = new QGroupBox(this);
    message_ = new QLabel(this);
    message_->setObjectName(QString::number(MessageId));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    message_->setGeometry(kColumnX - 4, kMargin + 16, kButtonWidth + 8, kFirstButtonY - kMargin - 24);
    for (int i = 0; i < static_cast<int>(MaxButtons); ++i) {
        auto* button = new QPushButton(this);
        button->setObjectName(QString::number(FirstButtonId + i));
        button->setGeometry(kColumnX, kFirstButtonY + i * kButtonStep, kButtonWidth, kButtonHeight);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, i] { Press(i); });
        buttons_.push_back(button);
    }
    buttons_[0]->setDefault(true);
    auto* help = new QPushButton(ToQ("Help"), this);
    help->setObjectName("9");
    help->setAutoDefault(false);
    help->setGeometry(kMargin + kGroupWidth + kMargin, kMargin + 6, 80, kButtonHeight);
    resize(kWidth, kFirstButtonY + MaxButtons * kButtonStep + kMargin);
}

QPushButton* DrvMsgDlg::Button(int i) const
{
    return i >= 0 && i < static_cast<int>(buttons_.size()) ? buttons_[i] : nullptr;
}

void DrvMsgDlg::SetupWindow()
{
    message_->setText(ToQ(messageText_));
    setWindowTitle(ToQ(caption_));
    size_t shown = std::min<size_t>(captions.size(), MaxButtons);
    // The operator must always have a way out: a message without captions gets an OK button.
    if (shown == 0) {
        captions.push_back("OK");
        shown = 1;
    }
    for (size_t i = 0; i < shown; ++i)
        buttons_[i]->setText(ToQ(captions[i]));
    for (size_t i = buttons_.size(); i-- > shown;) {
        delete buttons_[i];
        buttons_.pop_back();
    }
    QWidget* last = buttons_.back();
    int bottom = last->geometry().bottom() + 1;
    group_->setGeometry(kMargin, kMargin, kGroupWidth, bottom);
    setFixedSize(width(), bottom + 16);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->availableGeometry();
        move((area.width() - width()) / 2, (area.height() - height()) / 2);
    }
    // Not answered until a button is pressed: Close and Esc must not read as an answer.
    result = 0xFFFF;
}

int DrvMsgDlg::Execute()
{
    MSControl busy(LoadResString(6603), 255, 65535, false, false, 21664);
    SetupWindow();
    if (PresenterIsOffscreen()) {
        std::fprintf(stderr, "%s: %s\n", caption_.c_str(), messageText_.c_str());
        result = 0;
        return QDialog::Accepted;
    }
    return exec();
}

void DrvMsgDlg::Press(int index)
{
    result = static_cast<uint16_t>(index);
    accept();
}

void DrvMsgDlg::closeEvent(QCloseEvent* event)
{
    if (IsAnswered())
        event->accept();
    else
        event->ignore();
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
