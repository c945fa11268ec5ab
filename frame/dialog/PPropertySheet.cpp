// The property sheet: pages in tabs, the remembered page per title, OK over the shown pages.
#include "frame/dialog/PPropertySheet.h"

#include "common/LangText.h"
#include "common/TraceLog.h"
#include "frame/window/QtText.h"
#include "frame/dialog/BButton.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/DialogKeyHook.h"
#include "frame/dialog/DialogServices.h"
#include "frame/dialog/SDialog.h"
#include "frame/dialog/SPDialog.h"
#include "frame/layouts/LayoutKit.h"
#include "platform/Presenter.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Runs a dialog of tabbed pages, either modal or, after MakeChildSheet, embedded in a window.
// Pages are added first; SetupWindow then picks the start tab, and PageChanged sets up a page when
// it is first shown. PressOk asks the pages already set up whether they can close and ends the
// sheet through done. The setUp_ flag ties this together: it gates page setup and the child
// sheet's key handling, and tells whether Cleanup is still due.
constexpr uint32_t kBusyIcon = 21664;

struct RememberedPageRecord {
    uint32_t titleId;
    uint32_t pageIndex;
};

std::vector<RememberedPageRecord>& Remembered()
{
    static std::vector<RememberedPageRecord> pages;
    return pages;
}

} // namespace

std::vector<PPropertySheet*>& ActiveSheets()
{
    static std::vector<PPropertySheet*> sheets;
    return sheets;
}

uint32_t RememberedPage(uint32_t titleId)
{
    for (const RememberedPageRecord& r : Remembered())
        if (r.titleId == titleId)
            return r.pageIndex;
    return 0;
}

void RememberPage(uint32_t titleId, uint32_t pageIndex)
{
    // Updating in place keeps one record per title, so a lookup has a single answer.
    for (RememberedPageRecord& r : Remembered()) {
        if (r.titleId == titleId) {
            r.pageIndex = pageIndex;
            return;
        }
    }
    Remembered().push_back({titleId, pageIndex});
}

void ForgetRememberedPages()
{
    Remembered().clear();
}

PPropertySheet::PPropertySheet(uint32_t titleId, uint32_t flags, QWidget* parent)
    : QDialog(parent ? parent : DialogParent()), titleId(titleId), flags(flags)
{
    CallTrace trace("PPropertySheet(), title_id=%u", titleId);
    startPage_ = RememberedPage(titleId);
    setWindowTitle(ToQ(LoadResString(titleId)));
    auto* top = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    top->addWidget(tabs_, 1);
    top->addLayout(layout::ButtonRow(this));
    // No page has been added yet, so this connects the sheet's own buttons and leaves the pages'
    // buttons alone.
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        const uint32_t id = ControlId(button);
        connect(button, &QAbstractButton::clicked, this, [this, id] {
            if (id == kIdOk)
                PressOk();
            else if (id == kIdCancel)
                reject();
            else if (id == kIdHelp)
                PressHelp();
        });
    }
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { PageChanged(index); });
}

PPropertySheet::~PPropertySheet()
{
    CallTrace trace("~PPropertySheet()");
    RememberPage(titleId, currentPage);
    // A sheet deleted while still set up must leave the key hook and ActiveSheets, or a dangling
    // pointer would stay behind.
    if (setUp_)
        Cleanup();
    // The BButton objects go while the child widgets still exist; the base class destructor
    // deletes those later.
    bitmapButtons.clear();
}

void PPropertySheet::AddPage(SPDialog* page)
{
    if (!page)
        return;
    page->sheet = this;
    // The tab widget becomes the page's parent and owns it from here on.
    tabs_->addTab(page, ToQ(page->Title()));
}

int PPropertySheet::PageCount() const
{
    return tabs_->count();
}

SPDialog* PPropertySheet::Page(int index) const
{
    return dynamic_cast<SPDialog*>(tabs_->widget(index));
}

SPDialog* PPropertySheet::CurrentPage() const
{
    return dynamic_cast<SPDialog*>(tabs_->currentWidget());
}

void PPropertySheet::SelectPage(SPDialog* page)
{
    if (page && tabs_->indexOf(page) >= 0)
        tabs_->setCurrentWidget(page);
}

void PPropertySheet::PageChanged(int index)
{
    // The first addTab already emits currentChanged; before SetupWindow that must not set up a
    // page.
    if (!setUp_)
        return;
    SPDialog* page = Page(index);
    if (!page)
        return;
    // Setup waits for the first visit, while SetActive runs on later ones too.
    if (!page->IsSetUp())
        page->SetupWindow();
    page->SetActive();
}

int PPropertySheet::Execute()
{
    CallTrace trace("Execute()");
    DialogBusyScope busy("Dialog", 0x800000, 0x80FFFF, kBusyIcon);
    const int result = exec();
    return result != 0 && !cancelled ? IDOK : IDCANCEL;
}

void PPropertySheet::SetupWindow()
{
    // Set first, because PageChanged at the end does nothing without it.
    setUp_ = true;
    // The sheet's own buttons (OK, Cancel, Help) with a bitmap id + 10000.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        const uint32_t id = ControlId(button);
        // Takes direct children with an id from 1 to 499 that have a bitmap: button 1 looks for
        // bitmap 10001. Buttons inside pages have another parent and are skipped.
        if (id == 0 || id >= 500 || button->parentWidget() != this || !HasBitmapResource(id + 10000))
            continue;
        bitmapButtons.push_back(std::make_unique<BButton>(this, static_cast<uint16_t>(id), static_cast<uint16_t>(id + 10000)));
    }
    if (childSheet_) {
        for (QWidget* control : findChildren<QWidget*>())
            control->installEventFilter(this);
    } else {
        InstallKeyHook(this);
        ActiveSheets().push_back(this);
    }
    // A remembered index can exceed the pages present now: 5 with three pages opens page 0.
    const int start = startPage_ < static_cast<uint32_t>(PageCount()) ? static_cast<int>(startPage_) : 0;
    {
        // Selecting the tab that is already current emits no signal, while selecting another one
        // would. Blocking the signal and calling PageChanged directly activates the start page
        // exactly once.
        QSignalBlocker block(tabs_);
        tabs_->setCurrentIndex(start);
    }
    PageChanged(tabs_->currentIndex());
    if (!childSheet_)
        CenterOnScreen(this);
}

void PPropertySheet::MakeChildSheet(QWidget* parent)
{
    // Has to come before SetupWindow, which reads the flag to choose the key handling. setVisible
    // does not set up a child sheet, so its owner has to call SetupWindow.
    childSheet_ = true;
    setParent(parent, Qt::Widget);
    // A dialog's colours, whatever the parent's roles (a scroll area's viewport draws text in
    // the Text role, which would hide the colours the pages give their static texts).
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
}

bool PPropertySheet::eventFilter(QObject* watched, QEvent* event)
{
    // A key that its control ignores travels up to the parents, each filtered here as well; the
    // pages answer a key the same way every time, so asking again changes nothing.
    if (childSheet_ && setUp_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (const uint32_t vk = VirtualKeyOf(*key)) {
            HookedKeyScope scope(key);
            if (HookKey(vk, KeyDataOf(*key), key->modifiers() & Qt::ControlModifier))
                return true;
        }
    }
    // A sheet inside a window hears of its keys before the main window's accelerators: its
    // pages decide which keys go on to them. Alt keys stay with the menus, Ctrl+Tab with the
    // windows' own switching.
    if (childSheet_ && setUp_ && event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool windowSwitch = (key->modifiers() & Qt::ControlModifier) &&
                                  (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab);
        if (!(key->modifiers() & Qt::AltModifier) && !windowSwitch && VirtualKeyOf(*key)) {
            // Accepting the override makes Qt send the key as an ordinary KeyPress, which the
            // branch above can handle, instead of firing a shortcut.
            key->accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PPropertySheet::Cleanup()
{
    setUp_ = false;
    if (childSheet_)
        return;
    RemoveKeyHook(this);
    auto& sheets = ActiveSheets();
    sheets.erase(std::remove(sheets.begin(), sheets.end(), this), sheets.end());
}

void PPropertySheet::setVisible(bool visible)
{
    // Showing again after done or reject sets the sheet up anew, since Cleanup cleared setUp_.
    if (visible && !setUp_ && !isVisible() && !childSheet_)
        SetupWindow();
    QDialog::setVisible(visible);
}

void PPropertySheet::done(int result)
{
    // A sheet inside a window lives as long as the window.
    if (childSheet_)
        return;
    QDialog::done(result);
    if (setUp_)
        Cleanup();
}

void PPropertySheet::accept()
{
    PressOk();
}

void PPropertySheet::reject()
{
    if (childSheet_)
        return;
    QDialog::done(0);
    if (setUp_)
        Cleanup();
}

void PPropertySheet::Cancel()
{
    cancelled = 1;
    reject();
}

void PPropertySheet::PressOk()
{
    if (!CanOk())
        return;
    // Pages never shown keep their variables as they were.
    for (int i = 0; i < PageCount(); ++i) {
        SPDialog* page = Page(i);
        // The pages are asked in tab order up to the first refusal, so those before it have
        // already run their CanClose.
        if (page && page->IsSetUp() && !page->CanClose())
            return;
    }
    done(1);
}

void PPropertySheet::PressHelp()
{
    if (SPDialog* page = CurrentPage())
        page->Help();
}

bool PPropertySheet::HookKey(uint32_t virtualKey, uint32_t keyData, bool ctrl)
{
    SPDialog* page = CurrentPage();
    if (!page)
        return false;
    // The page answers first and can keep F1 or the picker key for itself. True tells the caller
    // that the key is used up.
    if (page->HookKeyDown(virtualKey, keyData))
        return true;
    if (virtualKey == VK_F1) {
        page->Help();
        page->helpKeyPressed = 1;
        return true;
    }
    return SendSymbolPickerCommand(virtualKey, ctrl);
}
