// Keys in the running program: the Program window's pages and the main window's keys, and the
// one enabler that a running programming function meets by every way in.
#include "AppTestSupport.h"
#include "app/Registrations.h"
#include "frame/ApWindowZENTA.h"
#include "frame/ControlBars.h"
#include "frame/MainMenu.h"
#include "frame/NeighbourHooks.h"
#include "frame/SessionFiles.h"
#include "platform/RecordingPresenter.h"
#include "programmer/program/DlgModesTab.h"
#include "programmer/program/DlgProgramTab.h"
#include "programmer/program/ProgramEngine.h"
#include "programmer/program/ProgramWindow.h"

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <vector>

namespace {

// Records the programmer's commands that reach the edition's table, and lets them run.
class CommandSpy {
public:
    CommandSpy() : kept_(ZentaFrameHooks().programmerCommand)
    {
        ZentaFrameHooks().programmerCommand = [this](uint32_t id) {
            ids.push_back(id);
            return kept_(id);
        };
    }
    ~CommandSpy() { ZentaFrameHooks().programmerCommand = kept_; }
    std::vector<uint32_t> ids;

private:
    std::function<bool(uint32_t)> kept_;
};

// The buffer files' commands, recorded instead of run while the spy lives.
std::vector<uint32_t>* g_fileCommands = nullptr;
class FileCommandSpy {
public:
    explicit FileCommandSpy(std::vector<uint32_t>& ids) : kept_(BufferFileHooks())
    {
        g_fileCommands = &ids;
        BufferFileHooks().cmLoad = [] { g_fileCommands->push_back(CM_LOAD); };
        BufferFileHooks().cmReload = [] { g_fileCommands->push_back(CM_RELOAD); };
        BufferFileHooks().cmSave = [] { g_fileCommands->push_back(CM_SAVE); };
    }
    ~FileCommandSpy()
    {
        BufferFileHooks() = kept_;
        g_fileCommands = nullptr;
    }

private:
    BufferFileServices kept_;
};

struct LockedCommand {
    uint32_t id;
    Qt::Key key; // Qt::Key_unknown: the command has no key
    Qt::KeyboardModifiers modifiers;
};

// Every command that a running programming function locks.
const LockedCommand kLocked[] = {
    {20554, Qt::Key_F2, Qt::NoModifier},      {20683, Qt::Key_F2, Qt::ControlModifier},
    {20553, Qt::Key_F3, Qt::NoModifier},      {21061, Qt::Key_F4, Qt::NoModifier},
    {21841, Qt::Key_F5, Qt::NoModifier},      {21864, Qt::Key_F6, Qt::NoModifier},
    {22076, Qt::Key_F7, Qt::NoModifier},      {22078, Qt::Key_F8, Qt::NoModifier},
    {21513, Qt::Key_F9, Qt::NoModifier},      {22077, Qt::Key_F10, Qt::NoModifier},
    {20540, Qt::Key_F11, Qt::NoModifier},     {21603, Qt::Key_F12, Qt::NoModifier},
    {21855, Qt::Key_unknown, Qt::NoModifier}, {20561, Qt::Key_unknown, Qt::NoModifier},
    // Session, desktop and options loads: each rebuilds what the running function uses.
    {CM_LOADSESSIONFILE, Qt::Key_unknown, Qt::NoModifier}, {CM_LOADDESKTOPFILE, Qt::Key_unknown, Qt::NoModifier},
    {CM_LOADOPTIONSFILE, Qt::Key_unknown, Qt::NoModifier},
};

// The item's state as its popup shows it when it opens.
bool MenuItemEnabled(ApWindow& frame, uint32_t id)
{
    QMenu* popup = frame.FindPopupWithCommand(id);
    if (!popup)
        return false;
    const int index = static_cast<int>(frame.menuBar()->actions().indexOf(popup->menuAction()));
    EvInitMenuPopup(frame, popup, index);
    QAction* item = frame.FindCommandAction(id);
    return item && item->isEnabled();
}

} // namespace

TEST(Keys, TheProgramPageHandsKeysToTheFrameAndTheModesPageKeepsThem)
{
    StartFresh();
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    std::vector<uint32_t> fromProgramPage, fromModesPage, enterAndEsc;
    RunProgram([&](ApWindow& frame) {
        RouteCommand(frame, CM_PROGRAMWINDOW);
        ProgramWindow* w = TheProgramWindow();
        ASSERT_NE(w, nullptr);
        CommandSpy spy;
        w->ShowPage(0);
        QTreeWidget* tree = w->ProgramTab()->Tree();
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_F6);
        fromProgramPage = spy.ids;
        spy.ids.clear();
        QTest::keyClick(tree, Qt::Key_Escape);
        enterAndEsc = spy.ids;
        spy.ids.clear();
        w->ShowPage(1);
        QListWidget* options = w->ModesTab()->List();
        options->setFocus();
        QTest::keyClick(options, Qt::Key_F6);
        QTest::keyClick(options, Qt::Key_F9);
        fromModesPage = spy.ids;
    });
    EXPECT_EQ(fromProgramPage, std::vector<uint32_t>{CM_PROGRAMWINDOW});
    EXPECT_TRUE(enterAndEsc.empty());
    EXPECT_TRUE(fromModesPage.empty()) << "the Modes page passes no key to the main window";
}

// While a programming function runs, the menu item, the menu bar from the keyboard, the key
// and the toolbar button of each locked command all follow the command's one enabler.
TEST(Keys, ARunningFunctionLocksEveryWayIntoItsCommands)
{
    StartFresh();
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    bool running = false, checked = false, menuOpened = false;
    std::vector<std::string> failures;
    std::vector<uint32_t> ranMeanwhile;
    RunProgram([&](ApWindow& frame) {
        CommandSpy spy;
        std::vector<uint32_t> fileCommands;
        FileCommandSpy files(fileCommands);
        // The checks run at the first pump of the running function.
        QTimer::singleShot(0, [&] {
            running = ProgrammingActive();
            if (!running)
                return;
            checked = true;
            if (FrameHooks().refreshControlBar)
                FrameHooks().refreshControlBar();
            const size_t before = spy.ids.size();
            for (const LockedCommand& c : kLocked) {
                const std::string name = std::to_string(c.id);
                if (CommandEnabled(frame, c.id))
                    failures.push_back(name + ": enabler");
                if (MenuItemEnabled(frame, c.id))
                    failures.push_back(name + ": menu item");
                if (HControlBar* bar = MainControlBar())
                    if (QToolButton* button = bar->Button(static_cast<uint16_t>(c.id)); button && button->isEnabled())
                        failures.push_back(name + ": toolbar button");
                if (c.key != Qt::Key_unknown)
                    QTest::keyClick(&frame, c.key, c.modifiers);
            }
            ranMeanwhile.assign(spy.ids.begin() + static_cast<long>(before), spy.ids.end());
            ranMeanwhile.insert(ranMeanwhile.end(), fileCommands.begin(), fileCommands.end());
            // Alt with a menu's letter does not open the menu bar either.
            QTest::keyClick(&frame, Qt::Key_D, Qt::AltModifier);
            menuOpened = QApplication::activePopupWidget() != nullptr;
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
        RouteCommand(frame, CM_READ);
    });
    ASSERT_TRUE(checked) << "the function ran without a pump";
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    EXPECT_TRUE(ranMeanwhile.empty()) << ::testing::PrintToString(ranMeanwhile);
    EXPECT_FALSE(menuOpened);
}
