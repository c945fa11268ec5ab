// SimpleList: sized from the screen and its items, run through the presenter.
#include "frame/window/SimpleList.h"

#include "common/LangText.h"
#include "common/Str.h"
#include "frame/messages/ErrorBox.h"
#include "frame/window/QtText.h"
#include "frame/dialog/ControlIds.h"
#include "frame/layouts/DialogLayouts.h"
#include "frame/layouts/LayoutKit.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>

namespace {

// Builds a modal list dialog from a vector of strings and returns the index picked. The
// constructor fills the list box from listData, then Arrange measures the items and fixes the
// dialog's size. Execute either runs the dialog itself, where CmOk stores the row, or hands the
// same strings and selection to the presenter. Both ways end in chosen_, which the ChooseFromList
// functions return after IDOK.
QRect ToRect(const BoxRect& r)
{
    return QRect(r.x, r.y, r.width, r.height);
}

// The controls only: the list places them itself once it has measured its items.
void BuildSimpleList(QWidget* target)
{
    layout::SetCaption(target, "");
    layout::ListBox(target, SimpleList::IdList);
    layout::Button(target, SimpleList::IdOk, "OK")->setDefault(true);
    layout::Button(target, SimpleList::IdCancel, "Cancel");
    layout::Button(target, SimpleList::IdHelp, "Help");
}

// The template must exist before the dialog base looks it up.
uint32_t SimpleListTemplateId()
{
    return EnsureDialogLayout(kSimpleListTemplate, BuildSimpleList);
}

} // namespace

void RegisterSimpleListLayout()
{
    RegisterDialogLayout(kSimpleListTemplate, BuildSimpleList);
}

SimpleList::SimpleList(const char* title, uint16_t selected, std::vector<std::string> items, uint16_t helpId)
    : SDialog(SimpleListTemplateId()), title_(title ? title : "")
{
    helpContext = helpId;
    // The preselection is matched by position: with three items, selected 3 equals no i, so no
    // string is added as selected.
    for (size_t i = 0; i < items.size(); ++i)
        listData.AddString(items[i], i == static_cast<size_t>(selected));
    if (QListWidget* list = ListBox()) {
        // Filling the box and setting its row emit no list signals while the blocker lives.
        QSignalBlocker block(list);
        for (const std::string& item : listData.strings)
            list->addItem(ToQ(item));
        list->setCurrentRow(listData.GetSelIndex());
    }
    // Measured now, so the list has its size before it is shown.
    Arrange();
}

// Null when the control is missing or is not a QListWidget; callers test for it.
QListWidget* SimpleList::ListBox() const
{
    return qobject_cast<QListWidget*>(Item(IdList));
}

// Collects screen, font, button and item sizes into one metrics record, lets LayoutSimpleList
// compute the rectangles, then applies them to the controls.
void SimpleList::Arrange()
{
    // Used only when Qt reports no primary screen.
    QRect screen(0, 0, 1024, 768);
    if (QScreen* s = QGuiApplication::primaryScreen())
        screen = s->availableGeometry();
    QListWidget* list = ListBox();
    auto* ok = qobject_cast<QPushButton*>(Item(IdOk));
    QFontMetrics fm(list ? list->font() : font());
    QSize button = ok ? ok->sizeHint() : QSize(75, 23);

    SimpleListMetrics m;
    m.screenWidth = screen.width();
    m.screenHeight = screen.height();
    // A hint of 60 is widened to 75; a hint of 90 stays 90.
    m.buttonWidth = std::max(button.width(), 75);
    m.buttonHeight = button.height();
    m.lineHeight = fm.height();
    m.itemCount = static_cast<int>(listData.strings.size());
    // Measured after conversion with the list's own font, so the width is that of the text as
    // drawn.
    for (const std::string& item : listData.strings)
        m.widestText = std::max(m.widestText, fm.horizontalAdvance(ToQ(item)));
    m.scrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // frameWidth() is one side, so a frame of 2 takes 4 from the width and 4 from the height.
    m.listFrameWidth = list ? 2 * list->frameWidth() : 0;
    m.listFrameHeight = m.listFrameWidth;
    layout_ = LayoutSimpleList(m);

    setFixedSize(layout_.clientWidth, layout_.clientHeight);
    auto place = [this](uint32_t id, const BoxRect& r) {
        if (QWidget* w = Item(id))
            w->setGeometry(ToRect(r));
    };
    place(IdList, layout_.list);
    place(IdOk, layout_.ok);
    place(IdCancel, layout_.cancel);
    place(IdHelp, layout_.help);
    setWindowTitle(ToQ(PickLangText(title_.c_str())));
}

bool SimpleList::EvCommand(uint32_t id, QWidget* control, uint32_t notifyCode)
{
    if (id == IdList && notifyCode == LBN_DBLCLK) {
        CmOk();
        return true;
    }
    return SDialog::EvCommand(id, control, notifyCode);
}

void SimpleList::CmOk()
{
    // The row is read before the base class handles OK; Qt gives -1 when no row is current.
    QListWidget* list = ListBox();
    chosen_ = list ? list->currentRow() : -1;
    SDialog::CmOk();
}

int SimpleList::Execute()
{
    // Clears an earlier run's choice, so a cancelled run cannot report it.
    chosen_ = -1;
    if (OwnBoxesShown())
        return SDialog::Execute();
    ListChoiceRequest request;
    request.caption = PickLangText(title_.c_str());
    request.items = listData.strings;
    request.selected = listData.GetSelIndex();
    request.helpId = helpContext;
    chosen_ = GetPresenter().ChooseFromList(request);
    // The presenter's index is checked against the list: with three items, -1 or 3 becomes
    // IDCANCEL.
    if (chosen_ < 0 || static_cast<size_t>(chosen_) >= listData.strings.size()) {
        chosen_ = -1;
        return IDCANCEL;
    }
    return IDOK;
}

int ChooseFromList(const char* title, uint16_t selected, const std::vector<std::string>& items, uint16_t helpId)
{
    SimpleList list(title, selected, items, helpId);
    return list.Execute() == IDOK ? list.Chosen() : -1;
}

int ChooseFromList(const char* title, uint16_t selected, const PSContainer<Istr>& items, uint16_t helpId)
{
    std::vector<std::string> texts;
    // A null entry or null text still adds an empty string, so the returned index matches the
    // container's.
    for (uint32_t i = 0; i < items.count; ++i)
        texts.emplace_back(items[i] && items[i]->Text() ? items[i]->Text() : "");
    return ChooseFromList(title, selected, texts, helpId);
}
