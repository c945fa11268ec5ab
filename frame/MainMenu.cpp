// The main window's menus: translation, building, popup state, the User and Window lists, F1.
#include "frame/MainMenu.h"

#include "common/Format.h"
#include "common/INIStream.h"
#include "common/LangText.h"
#include "common/Paths.h"
#include "common/ProgramName.h"
#include "frame/ApWindow.h"
#include "frame/BusyScope.h"
#include "frame/ColorSet.h"
#include "frame/CommandIds.h"
#include "frame/CommandRouter.h"
#include "frame/FrameCommands.h"
#include "frame/HelpControl.h"
#include "frame/NeighbourHooks.h"
#include "frame/QtText.h"
#include "frame/SessionFiles.h"
#include "frame/UserMenu.h"
#include "frame/UtilityOps.h"
#include "platform/Directories.h"
#include "platform/help/HelpService.h"
#include "resources/Menus.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include <algorithm>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

// F1 inside a menu: the first item of the popup found here opens its topic.
constexpr std::pair<uint32_t, uint32_t> kMenuHelp[] = {{20552, 100}, {21462, 129},   {20635, 102}, {20485, 103},
                                                       {20868, 104}, {21467, 130},   {20790, 105}, {21444, 21444},
                                                       {24362, 107}, {20994, 108}};

// Nesting isn't stored as a tree: records stay in one flat list, where a MenuPopup record is
// followed by the records of its own level and MenuLast marks the end of a level. BuildLevel
// depends on this order.
struct MenuText {
    uint16_t flags;
    uint16_t id;
    std::string text;
};

// Keyed by resource id and filled either by TranslateMenus for all resources or by MenuTexts on
// demand. Map nodes don't move, so the list BuildMainMenu holds by reference survives the
// insertion of other ids.
std::map<uint32_t, std::vector<MenuText>> g_menus;
bool g_translated = false;
// The entries of the last User menu scan, hidden ones included. Each holds an id from DynCommands
// that ClearUserEntries must give back.
std::vector<UserMenuEntry> g_userEntries;
// Lives from the opening of a top-level popup until one hides; submenus neither create nor end it.
std::unique_ptr<MSControl> g_menuBusy;

const std::vector<MenuText>& MenuTexts(uint32_t id)
{
    auto found = g_menus.find(id);
    if (found != g_menus.end())
        return found->second;
    // The entry is created before the resource is looked up, so an unknown id is remembered as an
    // empty list and gives an empty menu. Texts cached here are untranslated; a later
    // TranslateMenus replaces them.
    std::vector<MenuText>& texts = g_menus[id];
    if (const MenuResource* res = FindMenuResource(id))
        for (const MenuItemRecord& r : res->items)
            texts.push_back({r.flags, r.id, r.text});
    return texts;
}

// Each accelerator remembers its command (kAcceleratorProperty); the keys of a pane or a page
// that hand a key on to the frame find it there.

void AddShortcut(ApWindow& frame, const QKeySequence& keys, uint32_t id)
{
    const QString name = QStringLiteral("accelerator%1").arg(id);
    // Shortcuts belong to the frame and outlive a rebuild of the menu bar, so the name check keeps
    // one per command. A second QShortcut with the same keys would make the key ambiguous in Qt,
    // and activated would no longer fire. The first key registered for a command therefore wins.
    if (keys.isEmpty() || frame.findChild<QShortcut*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* shortcut = new QShortcut(keys, &frame);
    shortcut->setObjectName(name);
    shortcut->setProperty(kAcceleratorProperty, static_cast<uint>(id));
    QObject::connect(shortcut, &QShortcut::activated, &frame, [&frame, id] {
        if (CommandEnabled(frame, id))
            RouteCommand(frame, id);
    });
}

// The key written after the tab works while the menu is closed too. It runs the command only
// when the command's enabler allows it, whatever the item showed when its menu last opened.
void AddAccelerator(ApWindow& frame, const std::string& text, uint32_t id)
{
    const size_t tab = text.find('\t');
    if (tab == std::string::npos)
        return;
    // For "&Open\tCtrl+O" the tab is at 5 and the key is "Ctrl+O". A text that ends in the tab
    // gives an empty sequence, which AddShortcut ignores.
    AddShortcut(frame, QKeySequence(ToQ(text.substr(tab + 1)), QKeySequence::PortableText), id);
}

QAction* AddItem(ApWindow& frame, QMenu* menu, const std::string& text, uint32_t id)
{
    AddAccelerator(frame, text, id);
    // The whole text goes in, tab included: Qt draws the part after the tab as the key column. The
    // action gets no shortcut of its own, as it would compete with the QShortcut made above.
    QAction* action = menu->addAction(ToQ(text));
    action->setData(static_cast<uint>(id));
    QObject::connect(action, &QAction::triggered, &frame, [&frame, id] { RouteCommand(frame, id); });
    return action;
}

uint32_t ActionId(const QAction* action)
{
    // 0 stands for "no command": separators, submenu entries and actions without data all give it,
    // and callers skip them on that value.
    return action && !action->isSeparator() && !action->menu() && action->data().isValid() ? action->data().toUInt() : 0;
}

// Looks at this popup only, not into its submenus. EvInitMenuPopup uses it to recognise a popup by
// a command it contains, so menus may be reordered or translated freely.
QAction* DirectItem(QMenu* popup, uint32_t id)
{
    for (QAction* a : popup->actions())
        if (ActionId(a) == id)
            return a;
    return nullptr;
}

// F1 pressed in an open menu: the topic of the popup opened last. The key is not consumed.
class MenuHelpFilter : public QObject {
public:
    // The frame owns the filter, and the object name lets BuildMainMenu find it again instead of
    // adding another on each rebuild.
    explicit MenuHelpFilter(ApWindow& frame) : QObject(&frame), frame_(frame) { setObjectName(Name()); }
    static QString Name() { return QStringLiteral("menuHelpFilter"); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1)
            if (uint32_t context = MenuHelpContext(frame_))
                CallWinHelp(context, HELP_CONTEXT);
        return QObject::eventFilter(watched, event);
    }

private:
    ApWindow& frame_;
};

void ConnectPopup(ApWindow& frame, QMenu* popup, int index, MenuHelpFilter* filter, bool topLevel)
{
    popup->installEventFilter(filter);
    // aboutToShow comes before the popup is drawn, so checks, enabled states and rebuilt lists are
    // in place when the user sees it.
    QObject::connect(popup, &QMenu::aboutToShow, &frame, [&frame, popup, index, topLevel] {
        if (topLevel && !g_menuBusy)
            g_menuBusy = std::make_unique<MSControl>("Menu", RGB(0, 0, 128), RGB(255, 255, 255), false, false, 21664);
        EvInitMenuPopup(frame, popup, index);
    });
    if (topLevel)
        QObject::connect(popup, &QMenu::aboutToHide, &frame, [] { g_menuBusy.reset(); });
}

// Builds one level and calls itself for each popup. The shared cursor i makes this work: the inner
// call consumes the children and leaves i on the popup's next sibling. With File (popup), Open,
// Exit (last), Help (popup, last), About (last), the call for File takes records 1 and 2, Help is
// then read at 3, and its own MenuLast ends the bar. A null parent means the menu bar itself.
void BuildLevel(ApWindow& frame, QMenu* parent, const std::vector<MenuText>& items, size_t& i, int topIndex,
                MenuHelpFilter* filter)
{
    int position = 0;
    while (i < items.size()) {
        const MenuText& item = items[i++];
        if (item.flags & MenuPopup) {
            // A nested popup passes on the index of its top-level ancestor, so lastPopupIndex
            // names an entry of the bar even when a submenu was opened last.
            const int index = parent ? topIndex : position;
            QMenu* menu = parent ? parent->addMenu(ToQ(item.text)) : frame.menuBar()->addMenu(ToQ(item.text));
            ConnectPopup(frame, menu, index, filter, parent == nullptr);
            BuildLevel(frame, menu, items, i, index, filter);
        } else if (item.flags & MenuSeparator) {
            if (parent)
                parent->addSeparator();
        } else if (parent) {
            AddItem(frame, parent, item.text, item.id);
        }
        ++position;
        // Tested after the recursion, because a popup can itself be the last item of its level and
        // its children must be consumed first.
        if (item.flags & MenuLast)
            return;
    }
}

void RunUserEntry(uint16_t /*kind*/)
{
    // The handler isn't told which entry was chosen; the id is taken from the frame's last command
    // and looked up among the current entries.
    const uint32_t id = Frame().lastCommand;
    auto found = std::find_if(g_userEntries.begin(), g_userEntries.end(), [id](const UserMenuEntry& e) { return e.id == id; });
    if (found == g_userEntries.end())
        return; // the entry vanished meanwhile
    // A copy, so the name stays valid even if g_userEntries is rebuilt while the script runs.
    const std::string file = found->file;
    Neighbour::RunCommandFile(file.c_str(), "", "", 0);
}

void ClearUserEntries()
{
    // The ids must go back before the list is dropped, since nothing else here remembers them;
    // each opening of the User menu allocates new ones.
    for (const UserMenuEntry& e : g_userEntries)
        DynCommands().FreeId(e.id);
    g_userEntries.clear();
}

void RebuildUserMenu(ApWindow& frame, QMenu* popup)
{
    ClearUserEntries();
    QAction* help = DirectItem(popup, CM_USERMENUHELP);
    // Removes what stands above the help item and leaves that item and anything below it.
    // actions() returns a list of its own, so removing from the popup doesn't disturb the loop.
    for (QAction* a : popup->actions()) {
        if (a == help)
            break;
        popup->removeAction(a);
        a->deleteLater();
    }
    char* cwd = ::getcwd(nullptr, 0);
    // getcwd allocates the buffer, which is why it is freed here. On failure it gives null, and
    // the scan uses "." instead.
    const std::string here = cwd ? cwd : ".";
    std::free(cwd);
    UserMenuScan scan = ScanUserMenuScripts(here, ProgramDir());
    // From the top: the current directory's scripts, a separator, the program directory's, a separator.
    for (std::vector<UserMenuEntry>* group : {&scan.current, &scan.program}) {
        if (group->empty())
            continue;
        for (UserMenuEntry& e : *group) {
            // Hidden entries get an id and a place in g_userEntries too, only no menu item.
            e.id = DynCommands().Alloc(&RunUserEntry, 0);
            if (e.shown) {
                QAction* action = new QAction(ToQ(e.text), popup);
                action->setData(static_cast<uint>(e.id));
                const uint32_t id = e.id;
                QObject::connect(action, &QAction::triggered, &frame, [&frame, id] { RouteCommand(frame, id); });
                popup->insertAction(help, action);
            }
            g_userEntries.push_back(e);
        }
        QAction* separator = new QAction(popup);
        separator->setSeparator(true);
        // Inserting before the help item keeps the order of the scan. Current scripts A and B and
        // program script C give A, B, separator, C, separator, help; an empty group leaves no
        // separator behind.
        popup->insertAction(help, separator);
    }
}

// The platform's list of open windows at the end of the "&Window" popup.
void RebuildWindowList(ApWindow& frame, QMenu* popup)
{
    // The property marks the items added by the previous opening, separator included, so just
    // those are taken out and the fixed commands stay.
    for (QAction* a : popup->actions())
        if (a->property("windowList").toBool()) {
            popup->removeAction(a);
            a->deleteLater();
        }
    QMdiArea* client = frame.Client();
    if (!client || client->subWindowList().isEmpty())
        return;
    QAction* separator = popup->addSeparator();
    separator->setProperty("windowList", true);
    int n = 0;
    for (QMdiSubWindow* child : client->subWindowList()) {
        QAction* a = popup->addAction(QStringLiteral("&%1 %2").arg(n + 1).arg(child->windowTitle()));
        // The number shown is one higher than the offset: the first window reads "&1" and carries
        // CM_WINDOWLIST itself, the value at which EvInitMenuPopup stops its enabling loop.
        a->setData(static_cast<uint>(CM_WINDOWLIST + n));
        a->setProperty("windowList", true);
        a->setCheckable(true);
        a->setChecked(child == client->activeSubWindow());
        QObject::connect(a, &QAction::triggered, client, [client, child] { client->setActiveSubWindow(child); });
        ++n;
    }
}

} // namespace

// ---- Menus -------------------------------------------------------------------------------------

void TranslateMenus()
{
    if (g_translated)
        return;
    g_translated = true;
    for (const MenuResource& res : MenuResources()) {
        std::vector<MenuText>& texts = g_menus[res.id];
        texts.clear();
        // Null and empty texts, as a separator may have, bypass the language lookup and become
        // empty strings.
        for (const MenuItemRecord& r : res.items)
            texts.push_back({r.flags, r.id, r.text && *r.text ? PickLangText(r.text) : ""});
    }
}

void BuildMainMenu(ApWindow& frame, uint32_t menuId)
{
    frame.menuBar()->clear();
    // MenuHelpFilter has no Q_OBJECT macro, so it is searched for as a plain QObject by name and
    // then cast with dynamic_cast.
    auto* filter = dynamic_cast<MenuHelpFilter*>(frame.findChild<QObject*>(MenuHelpFilter::Name(), Qt::FindDirectChildrenOnly));
    if (!filter)
        filter = new MenuHelpFilter(frame);
    const std::vector<MenuText>& items = MenuTexts(menuId);
    size_t i = 0;
    BuildLevel(frame, nullptr, items, i, 0, filter);
    // Runs after the menu items, so a command that already got its key from its menu text keeps
    // that one.
    for (const AcceleratorRecord& a : ExtraAccelerators(menuId))
        AddShortcut(frame, QKeySequence(QString::fromLatin1(a.keys), QKeySequence::PortableText), a.id);
}

// Needs a built menu bar, as it finds the popups by a command inside them; a popup that isn't
// found is skipped. BuildMainMenu clears the bar, so these items must be added again after it.
void BuildHelpMenuItems(ApWindow& frame)
{
    if (QMenu* help = frame.FindPopupWithCommand(CM_CONTENTS)) {
        AddItem(frame, help, WebAddress(), CM_WEBSITE);
        AddItem(frame, help, Format("&%s %s...", PickLangText("About"), CurrentProgramName()), CM_ABOUT);
    }
    INIStream file(ResolvePath(ProgramDir() + "LANGDEF.INI"), 1);
    file.section = "Russian";
    uint8_t allow = 0;
    file >> INIGet("Allow", allow, 0);
    if (allow)
        if (QMenu* options = frame.FindPopupWithCommand(CM_DISPLAYOPTIONS)) {
            options->addSeparator();
            AddItem(frame, options, PickLangText("&Russian"), CM_RUSSIAN);
        }
}

void EvInitMenuPopup(ApWindow& frame, QMenu* popup, int index)
{
    // Only the index is recorded, which makes MenuHelpContext answer 0.
    if (index == 0xFF) {
        Frame().lastPopupIndex = 0xFF;
        return;
    }
    Frame().lastPopupIndex = static_cast<uint8_t>(index);
    if (QAction* autosave = DirectItem(popup, CM_AUTOSAVE)) {
        autosave->setCheckable(true);
        autosave->setChecked(Autosave != 0);
    }
    if (QAction* russian = DirectItem(popup, CM_RUSSIAN)) {
        russian->setCheckable(true);
        russian->setChecked(Language != 0);
    }
    // The User popup returns early: its script items are new and enabled, and the loop below isn't
    // run for it.
    if (DirectItem(popup, CM_USERMENUHELP)) {
        RebuildUserMenu(frame, popup);
        return;
    }
    if (DirectItem(popup, CM_TILE))
        RebuildWindowList(frame, popup);
    for (QAction* a : popup->actions()) {
        if (a->menu()) {
            a->setEnabled(true);
            continue;
        }
        const uint32_t id = ActionId(a);
        if (id == 0)
            continue;
        // The window list was appended just above and its entries act on the MDI area directly, so
        // they aren't put to the command enabler.
        if (id == CM_WINDOWLIST)
            break;
        // An id allocated at run time is enabled by being known to DynCommands; other ids ask the
        // enabler.
        a->setEnabled(DynCommands().Has(static_cast<uint16_t>(id)) || CommandEnabled(frame, id));
    }
}

uint32_t MenuHelpContext(ApWindow& frame)
{
    const uint8_t index = Frame().lastPopupIndex;
    if (index == 0xFF)
        return 0;
    const QList<QAction*> top = frame.menuBar()->actions();
    // The index was stored when the popup opened, so it is checked again against the bar as it is
    // now.
    if (index >= top.size() || !top[index]->menu())
        return 0;
    for (QAction* a : top[index]->menu()->actions())
        for (const auto& [id, context] : kMenuHelp)
            if (ActionId(a) == id)
                return context;
    return 0;
}

void InstallMainMenu()
{
    ApWindowHooks& h = FrameHooks();
    h.translateMenus = &TranslateMenus;
    h.buildMainMenu = &BuildMainMenu;
    h.buildHelpMenuItems = &BuildHelpMenuItems;
    // The range test comes before the narrowing; without it 0x10005 would run the command with id
    // 5.
    h.runtimeCommand = [](uint32_t id) { return id <= 0xFFFF && DynCommands().Dispatch(static_cast<uint16_t>(id)); };
    h.globalCommand = [](uint32_t id) {
        ApWindow* frame = MainWindow();
        return frame && MainWindowCommand(*frame, id);
    };
}

void ResetMainMenuForTests()
{
    // Dropping the texts together with the flag lets the next MenuTexts start from the
    // untranslated resources.
    g_menus.clear();
    g_translated = false;
    g_userEntries.clear();
    g_menuBusy.reset();
    ResetCommandRouterForTests();
    ResetFrameCommandsForTests();
}
