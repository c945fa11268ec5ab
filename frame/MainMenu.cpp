// The main window's menus: translation, building, popup state, run-time ids, routing, frame commands.
#include "frame/MainMenu.h"

#include "common/FileHelpers.h"
#include "common/Format.h"
#include "common/INIStream.h"
#include "common/LangText.h"
#include "common/Message.h"
#include "common/Paths.h"
#include "common/ProgramName.h"
#include "frame/ActiveWindows.h"
#include "frame/ApWindow.h"
#include "frame/ApWindowZENTA.h"
#include "frame/BusyScope.h"
#include "frame/ColorSet.h"
#include "frame/CommandIds.h"
#include "frame/DisplayOptions.h"
#include "frame/DlgColors.h"
#include "frame/NeighbourHooks.h"
#include "frame/PWindow.h"
#include "frame/QtText.h"
#include "frame/SessionFiles.h"
#include "frame/UserMenu.h"
#include "frame/UserPrograms.h"
#include "frame/UtilityOps.h"
#include "platform/Directories.h"
#include "platform/help/HelpService.h"
#include "platform/process/ChildProcess.h"
#include "resources/Menus.h"

#include <QAction>
#include <QKeySequence>
#include <QShortcut>
#include <QEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

// Commands of the frame that this file handles.
enum : uint32_t {
    CM_ABOUT = 20555,
    CM_SFRWATCH = 20580,
    CM_ADDWATCH = 20691,
    CM_CALCULATOR = 20697,
    CM_REDRAWALL = 20732,
    CM_COLORS = 20868,
    CM_DISPLAYOPTIONS = 20871,
    CM_SEARCHHELP = 21063,
    CM_USERMENUHELP = 21444,
    CM_DEBUGITEMS_HOLDER = 20679,
    CM_DEBUGITEM1 = 21767,
    CM_DEBUGITEM2 = 21768,
    CM_RUSSIAN = 21878,
    CM_EMAIL = 22036,
    CM_WEBSITE = 22173,
    CM_MOVEDOWN = 22174,
    CM_MOVEUP = 22175,
    CM_MOVELEFT = 22176,
    CM_MOVERIGHT = 22177,
    CM_WINDOWHELP = 22182,
    CM_CASCADE = 24361,
    CM_TILE = 24362,
    CM_TILEHORZ = 24363,
    CM_ARRANGEICONS = 24364,
    CM_CLOSEALL = 24365,
    CM_WINDOWLIST = 32001,
};

// Editor commands: passed to the active window, enabled only when it answers them.
constexpr uint32_t kEditorCommands[] = {21449, 21450, 21455, 21457, 21458, 21459, 21460, 21461, 21462, 21463,
                                        21464, 21635, 21796, 21797, 21799, 21804, 21807, 20478, 20479, 20661};

// F1 inside a menu: the first item of the popup found here opens its topic.
constexpr std::pair<uint32_t, uint32_t> kMenuHelp[] = {{20552, 100}, {21462, 129},   {20635, 102}, {20485, 103},
                                                       {20868, 104}, {21467, 130},   {20790, 105}, {21444, 21444},
                                                       {24362, 107}, {20994, 108}};

// The maker's addresses; the second forms are used where LANGDEF.INI exists.
const char* const kWebPage = "ZENTA.HTM";
const char* const kWebAddress[2] = {"www.zenta.example", "www.zenta.example/ru"};
const char* const kMailAddress[2] = {"support@zenta.example", "support-ru@zenta.example"};

struct MenuText {
    uint16_t flags;
    uint16_t id;
    std::string text;
};

std::map<uint32_t, std::vector<MenuText>> g_menus;
bool g_translated = false;
DynCommandRegistry g_dyn;
std::vector<UserMenuEntry> g_userEntries;
OpenerHook g_opener;
std::unique_ptr<MSControl> g_menuBusy;

bool LangDefExists()
{
    return FileExists(ProgramDir() + "LANGDEF.INI");
}

const std::vector<MenuText>& MenuTexts(uint32_t id)
{
    auto found = g_menus.find(id);
    if (found != g_menus.end())
        return found->second;
    std::vector<MenuText>& texts = g_menus[id];
    if (const MenuResource* res = FindMenuResource(id))
        for (const MenuItemRecord& r : res->items)
            texts.push_back({r.flags, r.id, r.text});
    return texts;
}

PWindow* ActivePane()
{
    return dynamic_cast<PWindow*>(GetActivePWindow());
}

// The key written after the tab works while the menu is closed too. It runs the command only
// when the command's enabler allows it, whatever the item showed when its menu last opened.
void AddAccelerator(ApWindow& frame, const std::string& text, uint32_t id)
{
    const size_t tab = text.find('\t');
    if (tab == std::string::npos)
        return;
    const QKeySequence keys(ToQ(text.substr(tab + 1)), QKeySequence::PortableText);
    const QString name = QStringLiteral("accelerator%1").arg(id);
    if (keys.isEmpty() || frame.findChild<QShortcut*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* shortcut = new QShortcut(keys, &frame);
    shortcut->setObjectName(name);
    QObject::connect(shortcut, &QShortcut::activated, &frame, [&frame, id] {
        if (CommandEnabled(frame, id))
            RouteCommand(frame, id);
    });
}

QAction* AddItem(ApWindow& frame, QMenu* menu, const std::string& text, uint32_t id)
{
    AddAccelerator(frame, text, id);
    QAction* action = menu->addAction(ToQ(text));
    action->setData(static_cast<uint>(id));
    QObject::connect(action, &QAction::triggered, &frame, [&frame, id] { RouteCommand(frame, id); });
    return action;
}

uint32_t ActionId(const QAction* action)
{
    return action && !action->isSeparator() && !action->menu() && action->data().isValid() ? action->data().toUInt() : 0;
}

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
    QObject::connect(popup, &QMenu::aboutToShow, &frame, [&frame, popup, index, topLevel] {
        if (topLevel && !g_menuBusy)
            g_menuBusy = std::make_unique<MSControl>("Menu", RGB(0, 0, 128), RGB(255, 255, 255), false, false, 21664);
        EvInitMenuPopup(frame, popup, index);
    });
    if (topLevel)
        QObject::connect(popup, &QMenu::aboutToHide, &frame, [] { g_menuBusy.reset(); });
}

void BuildLevel(ApWindow& frame, QMenu* parent, const std::vector<MenuText>& items, size_t& i, int topIndex,
                MenuHelpFilter* filter)
{
    int position = 0;
    while (i < items.size()) {
        const MenuText& item = items[i++];
        if (item.flags & MenuPopup) {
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
        if (item.flags & MenuLast)
            return;
    }
}

void RunUserEntry(uint16_t /*kind*/)
{
    const uint32_t id = Frame().lastCommand;
    auto found = std::find_if(g_userEntries.begin(), g_userEntries.end(), [id](const UserMenuEntry& e) { return e.id == id; });
    if (found == g_userEntries.end())
        return; // the entry vanished meanwhile
    const std::string file = found->file;
    Neighbour::RunCommandFile(file.c_str(), "", "", 0);
}

void ClearUserEntries()
{
    for (const UserMenuEntry& e : g_userEntries)
        g_dyn.FreeId(e.id);
    g_userEntries.clear();
}

void RebuildUserMenu(ApWindow& frame, QMenu* popup)
{
    ClearUserEntries();
    QAction* help = DirectItem(popup, CM_USERMENUHELP);
    for (QAction* a : popup->actions()) {
        if (a == help)
            break;
        popup->removeAction(a);
        a->deleteLater();
    }
    char* cwd = ::getcwd(nullptr, 0);
    const std::string here = cwd ? cwd : ".";
    std::free(cwd);
    UserMenuScan scan = ScanUserMenuScripts(here, ProgramDir());
    // From the top: the current directory's scripts, a separator, the program directory's, a separator.
    for (std::vector<UserMenuEntry>* group : {&scan.current, &scan.program}) {
        if (group->empty())
            continue;
        for (UserMenuEntry& e : *group) {
            e.id = g_dyn.Alloc(&RunUserEntry, 0);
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
        popup->insertAction(help, separator);
    }
}

// The platform's list of open windows at the end of the "&Window" popup.
void RebuildWindowList(ApWindow& frame, QMenu* popup)
{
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
        a->setData(static_cast<uint>(CM_WINDOWLIST + n));
        a->setProperty("windowList", true);
        a->setCheckable(true);
        a->setChecked(child == client->activeSubWindow());
        QObject::connect(a, &QAction::triggered, client, [client, child] { client->setActiveSubWindow(child); });
        ++n;
    }
}

bool IsEditorCommand(uint32_t id)
{
    return std::find(std::begin(kEditorCommands), std::end(kEditorCommands), id) != std::end(kEditorCommands);
}

std::string PercentEncode(std::string_view text)
{
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~')
            out += static_cast<char>(c);
        else
            out += Format("%%%02X", static_cast<unsigned>(c));
    }
    return out;
}

bool Open(const std::string& target)
{
    const std::vector<std::string> argv{"xdg-open", target};
    if (g_opener)
        return g_opener(argv);
    ChildProcess child;
    return child.Start(argv[0], {argv.begin() + 1, argv.end()}, {}, {}, false) == ChildProcess::Failure::None;
}

void MoveActive(ApWindow& frame, MoveDirection direction)
{
    QMdiArea* client = frame.Client();
    QMdiSubWindow* active = client ? client->activeSubWindow() : nullptr;
    if (!active)
        return;
    auto rect = [](const QRect& r) { return WinRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; };
    std::vector<WinRect> others;
    for (QMdiSubWindow* w : client->subWindowList())
        if (w != active && w->isVisible())
            others.push_back(rect(w->geometry()));
    const QRect area = client->viewport()->rect();
    const WinPoint to = MoveTarget(direction, rect(active->geometry()), others, rect(area));
    active->move(to.x, to.y);
}

// "Tile horizontally": the windows one above the other, each as wide as the client.
void TileHorizontally(QMdiArea* client)
{
    std::vector<QMdiSubWindow*> shown;
    for (QMdiSubWindow* w : client->subWindowList())
        if (w->isVisible() && !w->isMinimized())
            shown.push_back(w);
    if (shown.empty())
        return;
    const QRect area = client->viewport()->rect();
    const int h = std::max(area.height() / static_cast<int>(shown.size()), 1);
    int y = 0;
    for (QMdiSubWindow* w : shown) {
        w->showNormal();
        w->setGeometry(0, y, area.width(), h);
        y += h;
    }
}

// Minimised windows in a row along the client's bottom edge.
void ArrangeIcons(QMdiArea* client)
{
    const QRect area = client->viewport()->rect();
    int x = 0;
    for (QMdiSubWindow* w : client->subWindowList())
        if (w->isMinimized()) {
            w->move(x, area.height() - w->height());
            x += w->width();
        }
}

} // namespace

// ---- Run-time command ids ----------------------------------------------------------------------

uint16_t DynCommandRegistry::Alloc(ResponseOwner owner, uint16_t kind, uint16_t id)
{
    if (id == 0) {
        id = FirstDynCommandId;
        for (const Response& r : records_) {
            if (r.id < id)
                continue;
            if (r.id != id)
                break;
            ++id;
        }
    }
    Response record{kind, id, owner};
    records_.insert(std::upper_bound(records_.begin(), records_.end(), record,
                                     [](const Response& a, const Response& b) { return a.id < b.id; }),
                    record);
    return id;
}

void DynCommandRegistry::Free(ResponseOwner owner, uint16_t kind)
{
    auto found = std::find_if(records_.begin(), records_.end(),
                              [&](const Response& r) { return r.owner == owner && r.kind == kind; });
    if (found != records_.end())
        records_.erase(found);
}

void DynCommandRegistry::FreeId(uint16_t id)
{
    auto found = std::find_if(records_.begin(), records_.end(), [id](const Response& r) { return r.id == id; });
    if (found != records_.end())
        records_.erase(found);
}

bool DynCommandRegistry::Has(uint16_t id) const
{
    return std::any_of(records_.begin(), records_.end(), [id](const Response& r) { return r.id == id; });
}

bool DynCommandRegistry::Dispatch(uint16_t id) const
{
    for (const Response& r : records_)
        if (r.id == id) {
            const Response copy = r; // the owner may change the registry
            if (copy.owner)
                copy.owner(copy.kind);
            return true;
        }
    return false;
}

DynCommandRegistry& DynCommands() { return g_dyn; }

// ---- Menus -------------------------------------------------------------------------------------

void TranslateMenus()
{
    if (g_translated)
        return;
    g_translated = true;
    for (const MenuResource& res : MenuResources()) {
        std::vector<MenuText>& texts = g_menus[res.id];
        texts.clear();
        for (const MenuItemRecord& r : res.items)
            texts.push_back({r.flags, r.id, r.text && *r.text ? PickLangText(r.text) : ""});
    }
}

void BuildMainMenu(ApWindow& frame, uint32_t menuId)
{
    frame.menuBar()->clear();
    auto* filter = dynamic_cast<MenuHelpFilter*>(frame.findChild<QObject*>(MenuHelpFilter::Name(), Qt::FindDirectChildrenOnly));
    if (!filter)
        filter = new MenuHelpFilter(frame);
    const std::vector<MenuText>& items = MenuTexts(menuId);
    size_t i = 0;
    BuildLevel(frame, nullptr, items, i, 0, filter);
}

void BuildHelpMenuItems(ApWindow& frame)
{
    const bool langdef = LangDefExists();
    if (QMenu* help = frame.FindPopupWithCommand(CM_CONTENTS)) {
        AddItem(frame, help, kWebAddress[langdef ? 1 : 0], CM_WEBSITE);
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
        if (id == CM_WINDOWLIST)
            break;
        a->setEnabled(g_dyn.Has(static_cast<uint16_t>(id)) || CommandEnabled(frame, id));
    }
}

uint32_t MenuHelpContext(ApWindow& frame)
{
    const uint8_t index = Frame().lastPopupIndex;
    if (index == 0xFF)
        return 0;
    const QList<QAction*> top = frame.menuBar()->actions();
    if (index >= top.size() || !top[index]->menu())
        return 0;
    for (QAction* a : top[index]->menu()->actions())
        for (const auto& [id, context] : kMenuHelp)
            if (ActionId(a) == id)
                return context;
    return 0;
}

// ---- Routing -----------------------------------------------------------------------------------

void RouteCommand(ApWindow& frame, uint32_t id)
{
    // Run-time ids belong to the frame's pre-processing; the others reach the focused pane first.
    if (!g_dyn.Has(static_cast<uint16_t>(id)))
        if (PWindow* pane = ActivePane(); pane && pane->Find(id)) {
            Frame().lastCommand = id;
            return;
        }
    frame.ProcessCommand(id);
}

bool CommandEnabled(ApWindow& frame, uint32_t id)
{
    bool enabled = true;
    PWindow* pane = ActivePane();
    if (pane && pane->FindEnabler(id, enabled))
        return enabled;
    if (auto* edition = dynamic_cast<ApWindowZENTA*>(&frame); edition && edition->EditionEnabler(id, enabled))
        return enabled;
    if (SessionCommandEnabler(id, enabled))
        return enabled;
    switch (id) {
    case CM_LOAD:
    case CM_RELOAD:
        return frame.CeLoadEnabled();
    case CM_LOCALMENU:
        return frame.Client() && !frame.Client()->subWindowList().isEmpty();
    default:
        break;
    }
    if (IsEditorCommand(id))
        return false; // no active window answers it
    return true;
}

bool MainWindowCommand(ApWindow& frame, uint32_t id)
{
    if (SessionCommand(frame, id))
        return true;
    PWindow* pane = ActivePane();
    if (IsEditorCommand(id)) {
        if (pane)
            pane->Find(id);
        return true;
    }
    if (id >= FirstUserProgramCommand && id <= LastUserProgramCommand) {
        RunUserProgramCommand(id);
        return true;
    }
    QMdiArea* client = frame.Client();
    switch (id) {
    case CM_CONTENTS: CallWinHelp(0, HELP_CONTENTS); return true;
    case CM_SEARCHHELP: CallWinHelp(0, HELP_PARTIALKEY); return true;
    case CM_USERMENUHELP: CallWinHelp(CM_USERMENUHELP, HELP_CONTEXT); return true;
    case CM_WINDOWHELP:
        if (KindedWindow* w = GetActivePWindow())
            CallWinHelp(w->WindowKind(), HELP_CONTEXT);
        else
            CallWinHelp(0, HELP_CONTENTS);
        return true;
    case CM_RUSSIAN:
        DoMessage("imh", 5226u, 5226u, CurrentProgramName());
        Language = Language ? 0 : 1;
        return true;
    case CM_WEBSITE: Open(ProgramDir() + kWebPage); return true;
    case CM_EMAIL:
        Open(Format("mailto:%s?subject=%s", kMailAddress[LangDefExists() ? 1 : 0], PercentEncode(CurrentProgramName())));
        return true;
    case CM_ADDWATCH:
        if (pane)
            pane->AddWatch();
        else
            frame.AddWatchForActive();
        return true;
    case CM_SFRWATCH: Neighbour::AddWatchWithPrompt(); return true;
    case CM_CALCULATOR: Neighbour::RunCalculator(); return true;
    case CM_REDRAWALL: frame.RefreshWindows(true); return true;
    case CM_DISPLAYOPTIONS: CmDisplayOptions(&frame); return true;
    case CM_COLORS: RunDlgColors(&frame); return true;
    case CM_LOCALMENU:
        if (pane)
            pane->OpenLocalMenu(QPoint(0, 0));
        return true;
    case CM_CASCADE:
        if (client)
            client->cascadeSubWindows();
        return true;
    case CM_TILE:
        if (client)
            client->tileSubWindows();
        return true;
    case CM_TILEHORZ:
        if (client)
            TileHorizontally(client);
        return true;
    case CM_ARRANGEICONS:
        if (client)
            ArrangeIcons(client);
        return true;
    case CM_CLOSEALL:
        if (client)
            client->closeAllSubWindows();
        return true;
    case CM_MOVEDOWN: MoveActive(frame, MoveDirection::Down); return true;
    case CM_MOVEUP: MoveActive(frame, MoveDirection::Up); return true;
    case CM_MOVELEFT: MoveActive(frame, MoveDirection::Left); return true;
    case CM_MOVERIGHT: MoveActive(frame, MoveDirection::Right); return true;
    default: return false;
    }
}

// ---- Window moves ------------------------------------------------------------------------------

WinPoint MoveTarget(MoveDirection direction, const WinRect& a, const std::vector<WinRect>& others, const WinRect& client)
{
    // Edges that touch count as overlap.
    auto overlapsH = [&a](const WinRect& r) { return r.left <= a.right && r.right >= a.left; };
    auto overlapsV = [&a](const WinRect& r) { return r.top <= a.bottom && r.bottom >= a.top; };
    WinPoint to{a.left, a.top};
    switch (direction) {
    case MoveDirection::Down: {
        int32_t limit = client.bottom;
        for (const WinRect& r : others)
            if (r.top > a.bottom && overlapsH(r))
                limit = std::min(limit, r.top);
        to.y = limit - (a.bottom - a.top);
        break;
    }
    case MoveDirection::Up: {
        int32_t limit = 0;
        for (const WinRect& r : others)
            if (r.bottom < a.top && overlapsH(r))
                limit = std::max(limit, r.bottom);
        to.y = limit;
        break;
    }
    case MoveDirection::Left: {
        int32_t limit = 0;
        for (const WinRect& r : others)
            if (r.right < a.left && overlapsV(r))
                limit = std::max(limit, r.right);
        to.x = limit;
        break;
    }
    case MoveDirection::Right: {
        int32_t limit = client.right;
        for (const WinRect& r : others)
            if (r.left > a.right && overlapsV(r))
                limit = std::min(limit, r.left);
        to.x = limit - (a.right - a.left);
        break;
    }
    }
    return to;
}

// ---- Outside programs --------------------------------------------------------------------------

void SetOpener(OpenerHook opener) { g_opener = std::move(opener); }

std::string WebAddress() { return kWebAddress[LangDefExists() ? 1 : 0]; }
std::string MailAddress() { return kMailAddress[LangDefExists() ? 1 : 0]; }

void InstallMainMenu()
{
    ApWindowHooks& h = FrameHooks();
    h.translateMenus = &TranslateMenus;
    h.buildMainMenu = &BuildMainMenu;
    h.buildHelpMenuItems = &BuildHelpMenuItems;
    h.runtimeCommand = [](uint32_t id) { return id <= 0xFFFF && g_dyn.Dispatch(static_cast<uint16_t>(id)); };
    h.globalCommand = [](uint32_t id) {
        ApWindow* frame = MainWindow();
        return frame && MainWindowCommand(*frame, id);
    };
}

void ResetMainMenuForTests()
{
    g_menus.clear();
    g_translated = false;
    g_dyn.Clear();
    g_userEntries.clear();
    g_opener = nullptr;
    g_menuBusy.reset();
}
