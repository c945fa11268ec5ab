// SimpleList: sized from the screen and its items, run through the presenter.
#include "frame/SimpleList.h"

#include "common/LangText.h"
#include "common/Str.h"
#include "frame/ErrorBox.h"
#include "frame/QtText.h"
#include "frame/dialog/ControlIds.h"
#include "frame/UtilityOps.h"
#include "platform/help/HelpService.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

// Shows a modal list of texts and gives back the index picked, or -1. The constructor creates the
// list and buttons, and SetupWindow then measures them, has LayoutSimpleList work out the geometry
// and applies it. Execute either runs this dialog or hands the same caption, items and selection
// to the presenter, depending on OwnBoxesShown. In the first case CmOk passes the result back
// through chosen_.
QRect ToRect(const BoxRect& r)
{
    return QRect(r.x, r.y, r.width, r.height);
}

} // namespace

SimpleList::SimpleList(const char* title, uint16_t selected, std::vector<std::string> items, uint16_t helpId)
    : QDialog(nullptr), title_(title ? title : ""), items_(std::move(items)), selected_(selected), helpId_(helpId)
{
    list_ = new QListWidget(this);
    SetControlId(list_, IdList);
    for (const std::string& item : items_)
        list_->addItem(ToQ(item));
    // The index arrives as an unsigned 16-bit value, so 65535 stays 65535 here and selects nothing
    // unless the list is that long.
    if (selected_ >= 0 && static_cast<size_t>(selected_) < items_.size())
        list_->setCurrentRow(selected_);
    else
        list_->setCurrentRow(-1);
    ok_ = new QPushButton(ToQ(PickLangText("OK")), this);
    SetControlId(ok_, IdOk);
    ok_->setDefault(true);
    cancel_ = new QPushButton(ToQ(PickLangText("Cancel")), this);
    SetControlId(cancel_, IdCancel);
    help_ = new QPushButton(ToQ(PickLangText("Help")), this);
    SetControlId(help_, IdHelp);
    connect(ok_, &QPushButton::clicked, this, [this] { CmOk(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
    connect(help_, &QPushButton::clicked, this, [this] { CmHelp(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { CmOk(); });
    // Has to come last: it reads the font of the list and the size hint of the OK button, and
    // places all four widgets.
    SetupWindow();
}

void SimpleList::SetupWindow()
{
    QRect screen(0, 0, 1024, 768);
    if (QScreen* s = QGuiApplication::primaryScreen())
        screen = s->availableGeometry();
    QFontMetrics fm(list_->font());
    QSize button = ok_->sizeHint();

    SimpleListMetrics m;
    m.screenWidth = screen.width();
    m.screenHeight = screen.height();
    // A button is at least 75 pixels wide: a hint of 60 gives 75, a hint of 90 stays 90.
    m.buttonWidth = std::max(button.width(), 75);
    m.buttonHeight = button.height();
    m.lineHeight = fm.height();
    m.itemCount = static_cast<int>(items_.size());
    for (const std::string& item : items_)
        m.widestText = std::max(m.widestText, fm.horizontalAdvance(ToQ(item)));
    m.scrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m.listFrameWidth = 2 * list_->frameWidth();
    m.listFrameHeight = 2 * list_->frameWidth();
    layout_ = LayoutSimpleList(m);

    setFixedSize(layout_.clientWidth, layout_.clientHeight);
    // The layout knows only the size of the work area, so its origin is added here. With a work
    // area starting at x = 1920, a window.x of 300 becomes 2220.
    move(screen.x() + layout_.window.x, screen.y() + layout_.window.y);
    list_->setGeometry(ToRect(layout_.list));
    ok_->setGeometry(ToRect(layout_.ok));
    cancel_->setGeometry(ToRect(layout_.cancel));
    help_->setGeometry(ToRect(layout_.help));
    setWindowTitle(ToQ(PickLangText(title_.c_str())));
}

void SimpleList::CmOk()
{
    // The row is read before accept() ends the dialog. With no current row it is -1, so OK without
    // a selection gives the same result as Cancel.
    chosen_ = list_->currentRow();
    accept();
}

void SimpleList::CmHelp()
{
    CallWinHelp(helpId_, HELP_CONTEXT);
}

int SimpleList::Execute()
{
    if (OwnBoxesShown()) {
        // Cleared first, so that after a Cancel Chosen() does not still report the index of an
        // earlier run.
        chosen_ = -1;
        return exec() == QDialog::Accepted ? chosen_ : -1;
    }
    ListChoiceRequest request;
    request.caption = PickLangText(title_.c_str());
    request.items = items_;
    request.selected = selected_;
    request.helpId = helpId_;
    chosen_ = GetPresenter().ChooseFromList(request);
    // An answer outside the list counts as no choice: with three items, 3 becomes -1, so callers
    // can index their items with any result that is not negative.
    if (chosen_ < 0 || static_cast<size_t>(chosen_) >= items_.size())
        chosen_ = -1;
    return chosen_;
}

int ChooseFromList(const char* title, uint16_t selected, const std::vector<std::string>& items, uint16_t helpId)
{
    SimpleList list(title, selected, items, helpId);
    return list.Execute();
}

int ChooseFromList(const char* title, uint16_t selected, const PSContainer<Istr>& items, uint16_t helpId)
{
    std::vector<std::string> texts;
    // A null item or null text becomes an empty line instead of being skipped; otherwise the
    // returned index would no longer match the container.
    for (uint32_t i = 0; i < items.count; ++i)
        texts.emplace_back(items[i] && items[i]->Text() ? items[i]->Text() : "");
    return ChooseFromList(title, selected, texts, helpId);
}
