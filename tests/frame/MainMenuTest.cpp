/*
 * Exercises the main menu from its templates to the commands it starts: the bar is built, popups
 * are prepared as if they were opening, and items, keys or direct calls then run commands.
 * Messages and scripts go to recorders, so results are compared as numbers and names and no dialog
 * appears. The fixture gives each of its tests a temporary current directory with a program
 * directory inside, because script lists and language settings are read from there. One test
 * without the fixture checks the menu templates as plain data.
 */
#include "frame/main/MainMenu.h"

#include "common/LangText.h"
#include "common/Message.h"
#include "common/ProgramName.h"
#include "frame/main/ApWindow.h"
#include "frame/main/CommandIds.h"
#include "frame/main/FrameCommands.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/options/SessionFiles.h"
#include "platform/Directories.h"
#include "platform/help/HelpService.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> g_scriptsRun;
void RecordScript(const char* name, const char*, const char*, int) { g_scriptsRun.emplace_back(name); }

std::vector<uint32_t> g_messages;
// Keeps the message number, which is the first argument when the flags contain 'm'. A message
// without a number is stored as 0, so an unexpected one still upsets the comparison. The return
// value 1 serves as the answer to any question asked.
int RecordMessage(const char* flags, FmtArgs args)
{
    g_messages.push_back(flags && std::strchr(flags, 'm') && !args.empty() ? static_cast<uint32_t>(args[0].u) : 0);
    return 1;
}

// Turns separators into "-", so one comparison covers both the texts and the grouping.
std::vector<std::string> ItemTexts(QMenu* popup)
{
    std::vector<std::string> texts;
    for (QAction* a : popup->actions())
        texts.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    return texts;
}

class MainMenuTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the generated name over the X characters, so the pattern must be a
        // writable array and not a string literal.
        char pattern[] = "/tmp/zenta-menuXXXXXX";
        dir = mkdtemp(pattern);
        fs::create_directories(dir / "prog");
        keptCwd = fs::current_path();
        fs::current_path(dir);
        SetProgramDir((dir / "prog").string() + "/");
        previous = GetMessageHandler();
        SetMessageHandler(&RecordMessage);
        g_messages.clear();
        g_scriptsRun.clear();
        ResetFrameStateForTests();
        FrameHooks() = ApWindowHooks();
        ResetMainMenuForTests();
        ResetSessionFilesForTests();
        // The reset has to come before the recorder is set, or it would remove the recorder again.
        Neighbour::ResetNeighbourHooks();
        Neighbour::ScriptHooks().runCommandFile = &RecordScript;
        InstallMainMenu();
        ResetFrameCommandsForTests();
        Language = 0;
        frame = std::make_unique<ApWindow>();
        frame->resize(800, 600);
    }
    void TearDown() override
    {
        frame.reset();
        ResetMainMenuForTests();
        Neighbour::ResetNeighbourHooks();
        SetMessageHandler(previous);
        // The process leaves the temporary directory before it is deleted; otherwise later tests
        // would start in a current directory that no longer exists.
        fs::current_path(keptCwd);
        fs::remove_all(dir);
        ResetFrameStateForTests();
        FrameHooks() = ApWindowHooks();
        ResetFrameCommandsForTests();
        Language = 0;
    }

    // Matches the exact title with its ampersand, such as "&File", and returns null when the bar
    // has no such menu.
    QMenu* Top(const char* text)
    {
        for (QAction* a : frame->menuBar()->actions())
            if (a->text() == text)
                return a->menu();
        return nullptr;
    }
    // Finds the position on the bar that EvInitMenuPopup takes along with the popup, or -1 for a
    // popup that is not on the bar.
    int TopIndex(QMenu* popup)
    {
        const auto actions = frame->menuBar()->actions();
        for (int i = 0; i < actions.size(); ++i)
            if (actions[i]->menu() == popup)
                return i;
        return -1;
    }

    fs::path dir, keptCwd;
    MessageHandler previous = nullptr;
    std::unique_ptr<ApWindow> frame;
};

} // namespace

TEST_F(MainMenuTest, EditionMenuIsBuiltTranslatedWithIdsOnItems)
{
    // The texts are settled here while Language is 0. Changing Language before the menu is built
    // must therefore still give English titles.
    TranslateMenus();
    Language = 1; // later changes need a restart
    BuildMainMenu(*frame, MENU_ZENTA);
    std::vector<std::string> tops;
    for (QAction* a : frame->menuBar()->actions())
        tops.push_back(a->text().toStdString());
    EXPECT_EQ(tops, (std::vector<std::string>{"&File", "&Device", "&View", "&Options", "&User", "&Window", "&Help"}));
    EXPECT_EQ(frame->FindPopupWithCommand(CM_AUTOSAVE), Top("&File"));
    QAction* load = frame->FindCommandAction(CM_LOAD);
    ASSERT_NE(load, nullptr);
    // An item's text holds its title and its key, separated by a tab.
    EXPECT_EQ(load->text().toStdString(), "&Load...\tF2");
    EXPECT_EQ(frame->FindPopupWithCommand(21444), Top("&User"));
}

TEST_F(MainMenuTest, PopupStateBeforeOpening)
{
    BuildMainMenu(*frame, MENU_ZENTA);
    QMenu* file = Top("&File");
    Autosave = 1;
    // Called directly in place of opening the popup. Check marks are brought up to date at this
    // moment, so a change of Autosave shows only after the next call.
    EvInitMenuPopup(*frame, file, TopIndex(file));
    QAction* autosave = frame->FindCommandAction(CM_AUTOSAVE);
    EXPECT_TRUE(autosave->isChecked());
    Autosave = 0;
    EvInitMenuPopup(*frame, file, TopIndex(file));
    EXPECT_FALSE(autosave->isChecked());
    EXPECT_EQ(Frame().lastPopupIndex, 0);
    // Local menu needs a window; F1 in this popup opens topic 100 (Exit).
    QMenu* view = Top("&View");
    // The help topic follows the popup prepared last: View gives 105 and File gives 100.
    EvInitMenuPopup(*frame, view, TopIndex(view));
    EXPECT_FALSE(frame->FindCommandAction(CM_LOCALMENU)->isEnabled());
    EXPECT_EQ(MenuHelpContext(*frame), 105u);
    EvInitMenuPopup(*frame, file, TopIndex(file));
    EXPECT_EQ(MenuHelpContext(*frame), 100u);
    // The popup is still File, but 0xFF is not its place on the bar, and the help topic becomes 0.
    EvInitMenuPopup(*frame, file, 0xFF);
    EXPECT_EQ(MenuHelpContext(*frame), 0u);
}

TEST_F(MainMenuTest, UserMenuListsScriptsInOrderAndRunsTheChosenOne)
{
    // A script's title comes from its first line that is not blank, provided it starts with three
    // slashes; spaces around the title are dropped. So b.CMD gives "Build all" despite two blank
    // lines, "///Alpha" needs no space, and the two slashes in c.CMD give no item. The files are
    // created out of order, yet the menu lists a.CMD before b.CMD.
    std::ofstream(dir / "b.CMD") << "\n   \n  /// Build all\nmain() {}\n";
    std::ofstream(dir / "a.CMD") << "///Alpha\n";
    std::ofstream(dir / "c.CMD") << "// not a menu script\n";
    std::ofstream(dir / "prog" / "p.CMD") << "/// From program dir\n";
    // A script without write permission must still be listed and run.
    fs::permissions(dir / "b.CMD", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    BuildMainMenu(*frame, MENU_ZENTA);
    QMenu* user = Top("&User");
    EvInitMenuPopup(*frame, user, TopIndex(user));
    EXPECT_EQ(ItemTexts(user), (std::vector<std::string>{"Alpha", "Build all", "-", "From program dir", "-", "Help on this menu"}));
    // Three current-directory entries (c.CMD shows no item) and one of the program directory.
    EXPECT_EQ(DynCommands().Count(), 4u);

    // Index 1 is "Build all" and index 3 is the program directory's script, as the separator takes
    // index 2. A script in the current directory is run by its bare name, one in the program
    // directory by its full path.
    user->actions()[1]->trigger();
    EXPECT_EQ(g_scriptsRun, std::vector<std::string>{"b.CMD"});
    user->actions()[3]->trigger();
    ASSERT_EQ(g_scriptsRun.size(), 2u);
    EXPECT_EQ(g_scriptsRun[1], (dir / "prog" / "p.CMD").string());

    // Opening again rebuilds: no items or ids pile up.
    EvInitMenuPopup(*frame, user, TopIndex(user));
    EXPECT_EQ(user->actions().size(), 6);
    EXPECT_EQ(DynCommands().Count(), 4u);
}

TEST_F(MainMenuTest, RussianWebAndMailGoThroughTheOpener)
{
    std::vector<std::vector<std::string>> opened;
    // Stands in for the desktop's opener and keeps the argument list. Returning true means it
    // started, so no message is expected from these two commands.
    SetOpener([&](const std::vector<std::string>& argv) {
        opened.push_back(argv);
        return true;
    });
    // The space in the name shows that the mail subject is escaped: it must arrive as My%20Prog.
    SetCurrentProgramName("My Prog");
    EXPECT_TRUE(MainWindowCommand(*frame, 22173));
    EXPECT_TRUE(MainWindowCommand(*frame, 22036));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], (std::vector<std::string>{"xdg-open", (dir / "prog").string() + "/ZENTA.HTM"}));
    EXPECT_EQ(opened[1], (std::vector<std::string>{"xdg-open", "mailto:" + MailAddress() + "?subject=My%20Prog"}));

    // Each call flips Language between 0 and 1, and the first one reports message 5226.
    EXPECT_TRUE(MainWindowCommand(*frame, 21878));
    EXPECT_EQ(g_messages, std::vector<uint32_t>{5226});
    EXPECT_EQ(Language, 1);
    MainWindowCommand(*frame, 21878);
    EXPECT_EQ(Language, 0);
    // TearDown does not restore the program name, so it is done here.
    SetCurrentProgramName("ZENTA");
}

// The web address and the e-mail command report when nothing opens them: when the desktop's
// opener cannot be started, and when it ends telling that it found no program for the target
// (xdg-open's status 3). An opener that succeeds reports nothing.
TEST_F(MainMenuTest, WebAndMailReportWhenNothingOpensThem)
{
    const fs::path bin = dir / "bin";
    fs::create_directories(bin);
    const char* path = std::getenv("PATH");
    // Copied because the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    const std::string keptPath = path ? path : "";
    struct Row {
        const char* name;
        const char* openerStatus; // null: no opener at all
        bool reported;
    };
    const Row rows[] = {{"no opener", nullptr, true}, {"no program for it", "3", true}, {"opened", "0", false}};
    for (const Row& row : rows) {
        // Clears the script of the previous row, so that a row without a status really has no
        // opener to start.
        fs::remove(bin / "xdg-open");
        if (row.openerStatus) {
            std::ofstream(bin / "xdg-open") << "#!/bin/sh\nexit " << row.openerStatus << "\n";
            fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        }
        // With bin as the whole search path, an xdg-open installed on the machine cannot be found.
        // The script itself still runs, since it names /bin/sh in full and exit is built into the
        // shell.
        setenv("PATH", bin.c_str(), 1);
        for (uint32_t id : {22173u, 22036u}) {
            g_messages.clear();
            // The command counts as handled even if nothing opens the target; the failure arrives
            // later as message 6951. The loop below waits until the "openerWatch" timer is gone,
            // for at most 500 turns of 20 ms, which is 10 seconds.
            EXPECT_TRUE(MainWindowCommand(*frame, id));
            // The opener's end is seen while the program goes on.
            for (int i = 0; i < 500 && qApp->findChild<QTimer*>(QStringLiteral("openerWatch")); ++i)
                QTest::qWait(20);
            EXPECT_EQ(g_messages, row.reported ? std::vector<uint32_t>{6951} : std::vector<uint32_t>{})
                << row.name << " " << id;
        }
        setenv("PATH", keptPath.c_str(), 1);
    }
    // An opener installed in its place that cannot start reports the same.
    SetOpener([](const std::vector<std::string>&) { return false; });
    // An opener that returns false has failed at once, so the message is expected without any
    // waiting.
    g_messages.clear();
    MainWindowCommand(*frame, 22036);
    EXPECT_EQ(g_messages, std::vector<uint32_t>{6951});
}

// The maker's addresses follow the language the program shows, whether LANGDEF.INI ships or not.
TEST_F(MainMenuTest, TheAddressesFollowTheLanguageShown)
{
    // The order matters: the pass without LANGDEF.INI must run first, as the file written in the
    // second pass stays in place.
    for (bool langdef : {false, true}) {
        if (langdef)
            std::ofstream(dir / "prog" / "LANGDEF.INI") << "[Russian]\nAllow=0\n";
        Language = 0;
        EXPECT_EQ(WebAddress(), "www.zenta.example") << langdef;
        EXPECT_EQ(MailAddress(), "support@zenta.example") << langdef;
        BuildMainMenu(*frame, MENU_ZENTA);
        BuildHelpMenuItems(*frame);
        ASSERT_NE(frame->FindCommandAction(22173), nullptr);
        EXPECT_EQ(frame->FindCommandAction(22173)->text().toStdString(), "www.zenta.example");
        // Changing Language is enough to change both addresses, without building the menu again.
        // The file's Allow=0 makes no difference to them.
        Language = 1;
        EXPECT_EQ(WebAddress(), "www.zenta.example/ru") << langdef;
        EXPECT_EQ(MailAddress(), "support-ru@zenta.example") << langdef;
    }
    Language = 0;
}

TEST_F(MainMenuTest, HelpItemsFollowLangdef)
{
    std::ofstream(dir / "prog" / "LANGDEF.INI") << "[Russian]\nAllow=1\n";
    BuildMainMenu(*frame, MENU_ZENTA);
    BuildHelpMenuItems(*frame);
    EXPECT_NE(frame->FindCommandAction(22173), nullptr);
    EXPECT_EQ(frame->FindCommandAction(20555)->text().toStdString(), "&About ZENTA...");
    EXPECT_EQ(frame->FindPopupWithCommand(21878), Top("&Options"));
}

TEST_F(MainMenuTest, WindowCommandsOnRealMdiWindows)
{
    frame->show();
    QMdiArea* client = frame->Client();
    auto add = [&](QRect r) {
        auto* w = new QMdiSubWindow;
        // Closing then also deletes the window, which the check after the last command depends on.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setWidget(new QWidget);
        client->addSubWindow(w);
        w->show();
        // The geometry is set after show, because showing a subwindow may give it a place and size
        // of its own.
        w->setGeometry(r);
        return w;
    };
    QMdiSubWindow* a = add({50, 20, 200, 100});
    // The first window covers rows 20 to 119 and this one starts at row 120, with columns 100 to
    // 249 in common.
    QMdiSubWindow* below = add({100, 120, 200, 100}); // touches a's bottom edge
    QApplication::processEvents();
    client->setActiveSubWindow(a);
    const int bottom = client->viewport()->height();
    // Moves the active window down. The neighbour it already touches does not hold it, so it goes
    // on to the lower edge of the area and keeps its height of 100.
    EXPECT_TRUE(MainWindowCommand(*frame, 22174));
    EXPECT_EQ(a->geometry().top(), bottom - 100);
    EXPECT_EQ(a->size(), QSize(200, 100));
    // Moves it up again until it meets the other window's lower edge, at 120 + 100 = 220.
    EXPECT_TRUE(MainWindowCommand(*frame, 22175));
    EXPECT_EQ(a->geometry().top(), below->geometry().top() + below->height());

    EXPECT_TRUE(MainWindowCommand(*frame, 24363)); // one above the other
    EXPECT_EQ(a->width(), client->viewport()->width());
    EXPECT_EQ(below->width(), client->viewport()->width());
    EXPECT_NE(a->geometry().top(), below->geometry().top());

    BuildMainMenu(*frame, MENU_ZENTA);
    QMenu* window = Top("&Window");
    EvInitMenuPopup(*frame, window, TopIndex(window));
    EXPECT_EQ(window->actions().size(), 5 + 1 + 2); // the commands, a separator, two windows

    EXPECT_TRUE(MainWindowCommand(*frame, 24365));
    // Windows closed with WA_DeleteOnClose are deleted by a deferred event, which plain event
    // processing outside an event loop does not deliver, so it is sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(client->subWindowList().isEmpty());
}

#include "resources/Menus.h"

#include <set>

// Every level ends with a last item and every popup has items, so the walk uses each record once.
TEST(MenuResourcesTest, TemplatesAreWellFormed)
{
    for (const MenuResource& menu : MenuResources()) {
        size_t i = 0;
        std::set<uint16_t> ids;
        // Reads one level of the tree, calling itself for each popup. The records lie flat in
        // depth-first order: a popup's items follow it directly up to one marked MenuLast. The
        // position and the set of ids are shared by all levels, so an id used twice fails even in
        // different popups. It is a std::function because a lambda held by auto cannot name
        // itself.
        std::function<bool(int)> level = [&](int depth) {
            while (i < menu.items.size()) {
                const MenuItemRecord& r = menu.items[i++];
                if (r.flags & MenuPopup) {
                    if (r.id != 0 || !level(depth + 1))
                        return false;
                } else if (!(r.flags & MenuSeparator)) {
                    if (r.id == 0 || !r.text || !*r.text || !ids.insert(r.id).second)
                        return false;
                }
                // Tested after the nested call too, as a popup can itself be the last item of its
                // level.
                if (r.flags & MenuLast)
                    return true;
            }
            // The records ran out before any item closed this level.
            return false;
        };
        EXPECT_TRUE(level(0)) << menu.id;
        // The walk stops at the last item of the top level, so records left over behind it would
        // show only here.
        EXPECT_EQ(i, menu.items.size()) << menu.id;
    }
    EXPECT_NE(FindMenuResource(MENU_SHELL), nullptr);
    EXPECT_NE(FindMenuResource(MENU_ZENTA), nullptr);
    EXPECT_EQ(FindMenuResource(1), nullptr);
}

TEST_F(MainMenuTest, AcceleratorsRunTheirCommandsWithTheMenuClosed)
{
    std::vector<uint32_t> routed;
    // Takes commands before any real one runs. The hook refers to a local list, and TearDown
    // replaces it together with the other hooks.
    FrameHooks().globalCommand = [&routed](uint32_t id) {
        routed.push_back(id);
        return true;
    };
    Frame().mainMenuId = MENU_ZENTA;
    frame->LoadMainMenu();
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    QTest::keyClick(frame.get(), Qt::Key_F9);
    QTest::keyClick(frame.get(), Qt::Key_F6);
    EXPECT_EQ(routed, (std::vector<uint32_t>{21513, CM_PROGRAMWINDOW}));
    // Built again, the menu adds no second accelerator for the same command.
    frame->LoadMainMenu();
    routed.clear();
    // Qt treats a key with two matching shortcuts as ambiguous and does not emit activated for it,
    // so a duplicate accelerator would leave the list empty here.
    QTest::keyClick(frame.get(), Qt::Key_F9);
    EXPECT_EQ(routed, std::vector<uint32_t>{21513});
}

// Neither menu offers the window moves or the debugger items; the moves reach the frame as
// commands sent to it, through the one router.
TEST_F(MainMenuTest, WindowMovesHaveNoItemOrKeyAndRouteToTheFrame)
{
    const uint16_t absent[] = {22174, 22175, 22176, 22177, 20679, 21767, 21768};
    for (const MenuResource& menu : MenuResources())
        for (const MenuItemRecord& r : menu.items)
            for (uint16_t id : absent)
                EXPECT_NE(r.id, id) << menu.id;
    BuildMainMenu(*frame, MENU_ZENTA);
    // Accelerators are shortcut objects named after their command id, so a lookup by name shows
    // whether one was created.
    for (uint16_t id : absent)
        EXPECT_EQ(frame->findChild<QShortcut*>(QStringLiteral("accelerator%1").arg(id)), nullptr) << id;

    frame->show();
    QMdiArea* client = frame->Client();
    auto* w = new QMdiSubWindow;
    w->setWidget(new QWidget);
    client->addSubWindow(w);
    w->show();
    w->setGeometry(60, 40, 150, 90);
    QApplication::processEvents();
    client->setActiveSubWindow(w);
    // Moves the window to the left edge: x goes from 60 to 0 and y stays at 40.
    RouteCommand(*frame, 22176);
    EXPECT_EQ(w->pos(), QPoint(0, 40));
    RouteCommand(*frame, 22177);
    // QRect::right() is the last column inside the rectangle, so one is added to compare it with a
    // width.
    EXPECT_EQ(w->geometry().right() + 1, client->viewport()->width());
    EXPECT_EQ(w->size(), QSize(150, 90));
    client->closeAllSubWindows();
}
