// Keys with the main window's accelerators installed: the main table's keys, a pane's own
// accelerators before the frame's and its key handling after them, dialogs' hooks first, keys
// without a letter or digit, and the commands a running load locks.
#include "common/Message.h"
#include "frame/main/ApWindow.h"
#include "frame/window/BaseWindow32.h"
#include "frame/main/CommandIds.h"
#include "frame/main/DisabledCommands.h"
#include "frame/main/MainMenu.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/window/PWindow.h"
#include "frame/options/SessionFiles.h"
#include "frame/window/WindowKinds.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/SDialog.h"
#include "frame/layouts/LayoutKit.h"
#include "dialog/DialogTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kMenuZenta = 21838;
constexpr uint32_t kPaneKind = 30991;
constexpr uint32_t kPaneCommand = 30992;

// Every command that reaches the frame's tables, in order.
class SpyFrame : public ApWindow {
public:
    // Returning true reports the command as handled, and since the base is not called, no real
    // command runs: F2 leaves its id here and opens no file dialog.
    bool ProcessCommand(uint32_t id) override
    {
        routed.push_back(id);
        return true;
    }
    std::vector<uint32_t> routed;
};

// Tells apart the two ways a key can reach a pane: as a plain key through KeyDown, or as a command
// through Find once an accelerator has matched.
class KeyPane : public PWindow {
public:
    explicit KeyPane(const WindowKindDescr* d) : PWindow(d) {}
    bool KeyDown(uint32_t key, uint32_t) override
    {
        keys.push_back(key);
        return true;
    }
    // Takes and records only the pane's own command. Other ids go to the base class, so they are
    // looked up as for an ordinary pane.
    bool Find(uint32_t id) override
    {
        if (id == kPaneCommand) {
            commands.push_back(id);
            return true;
        }
        return PWindow::Find(id);
    }
    std::vector<uint32_t> keys;
    std::vector<uint32_t> commands;
};

// Answers 1 to every message without showing it, so no message box can stop a test that runs
// unattended.
int Quiet(const char*, FmtArgs) { return 1; }

class KeyRouting : public testing::Test {
protected:
    void SetUp() override
    {
        previous_ = GetMessageHandler();
        SetMessageHandler(&Quiet);
        // Frame state, hooks, menu state and disabled commands belong to the process, so they are
        // cleared before InstallMainMenu. The order matters further down as well: LoadMainMenu
        // takes no menu id, so Frame().mainMenuId has to be set before it is called.
        ResetFrameStateForTests();
        FrameHooks() = ApWindowHooks();
        ResetMainMenuForTests();
        Neighbour::ResetNeighbourHooks();
        DisabledCommands().Clear();
        InstallMainMenu();
        Frame().mainMenuId = kMenuZenta;
        frame = std::make_unique<SpyFrame>();
        frame->resize(800, 600);
        frame->LoadMainMenu();
        frame->show();
        frame->activateWindow();
        // Window shortcuts fire only in the active window, and activation comes from the window
        // system some time after the request. Without this wait the first key presses could be
        // lost.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }
    void TearDown() override
    {
        // The frame is destroyed first, while the hooks and menu state it was built with are still
        // in place.
        frame.reset();
        DisabledCommands().Clear();
        ResetMainMenuForTests();
        FrameHooks() = ApWindowHooks();
        ResetFrameStateForTests();
        SetMessageHandler(previous_);
    }

    // Opens a window whose only pane is a KeyPane and gives that pane the focus. Both receive the
    // address of descr_, which is a fixture member and so stays valid until after TearDown has
    // destroyed the frame. The returned pointer is for looking at the pane; the tests do not
    // delete it.
    KeyPane* OpenPane()
    {
        descr_.kind = kPaneKind;
        descr_.title = "Keys";
        descr_.width = 40;
        descr_.height = 10;
        descr_.toolbarLocation = ToolbarNone;
        descr_.font = std::make_shared<FontSpec>(FontSpec{"DejaVu Sans Mono", 10, 400, false, true});
        auto* window = new BaseWindow32(&descr_);
        auto* pane = new KeyPane(&descr_);
        window->SplitPane(pane, nullptr, SplitNone, 50);
        window->Display(true);
        pane->setFocus();
        // Lets the pending show and focus events run before a test sends its first key.
        QApplication::processEvents();
        return pane;
    }

    std::unique_ptr<SpyFrame> frame;
    WindowKindDescr descr_;
    MessageHandler previous_ = nullptr;
};

struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    uint32_t command;
};

// The programmer edition's keys: the menu's and those that no item shows.
const KeyCase kMainKeys[] = {
    {Qt::Key_F1, Qt::NoModifier, 20787},      // help on the active window
    {Qt::Key_F2, Qt::NoModifier, 20554},      // Load
    {Qt::Key_F2, Qt::ControlModifier, 20683}, // Re-load
    {Qt::Key_F3, Qt::NoModifier, 20553},      // Save
    {Qt::Key_F4, Qt::NoModifier, 21061},      // Select device
    {Qt::Key_F4, Qt::ShiftModifier, 20697},   // Calculator
    {Qt::Key_F5, Qt::NoModifier, 21841},      // Device selection history
    {Qt::Key_F6, Qt::NoModifier, 21864},      // Program window
    {Qt::Key_F7, Qt::NoModifier, 22076},      // Erase
    {Qt::Key_F8, Qt::NoModifier, 22078},      // Blank check
    {Qt::Key_F9, Qt::NoModifier, 21513},      // Program
    {Qt::Key_F10, Qt::NoModifier, 22077},     // Verify
    {Qt::Key_F11, Qt::NoModifier, 20540},     // Read
    {Qt::Key_F12, Qt::NoModifier, 21603},     // Auto programming
};

} // namespace

TEST_F(KeyRouting, EveryKeyOfTheMainTableSendsItsCommand)
{
    for (const KeyCase& c : kMainKeys) {
        // Clearing before each press and comparing the whole list catches a key that sends
        // nothing, the wrong command, or the right command twice.
        frame->routed.clear();
        QTest::keyClick(frame.get(), c.key, c.modifiers);
        EXPECT_EQ(frame->routed, std::vector<uint32_t>{c.command}) << QKeySequence(c.key | c.modifiers).toString().toStdString();
    }
}

TEST_F(KeyRouting, APanesAcceleratorsComeBeforeTheFramesAndItsKeyHandlingAfter)
{
    KeyPane* pane = OpenPane();
    // The pane takes F9 for a command of its own; the frame's F9 is Program.
    pane->accelerators = {{VK_F1 + 8, Qt::NoModifier, kPaneCommand}};
    // Function keys have consecutive virtual key codes, so VK_F1 + 8 is F9 and this press matches
    // the pane's entry. The command must show up in the pane alone: neither the frame's Program
    // command nor the pane's KeyDown may see the key.
    QTest::keyClick(pane, Qt::Key_F9);
    EXPECT_EQ(pane->commands, std::vector<uint32_t>{kPaneCommand});
    EXPECT_TRUE(frame->routed.empty());
    EXPECT_TRUE(pane->keys.empty());

    // F6 is no key of the pane: the frame's accelerator runs and the pane hears nothing of it.
    QTest::keyClick(pane, Qt::Key_F6);
    EXPECT_EQ(frame->routed, std::vector<uint32_t>{21864});
    EXPECT_TRUE(pane->keys.empty());

    // A key of neither table reaches the pane's key handling.
    QTest::keyClick(pane, Qt::Key_Q);
    // The virtual key of a letter is its capital, so an unshifted q arrives as 'Q'. It is also the
    // only entry, which shows that the F9 and F6 presses before it left no trace in KeyDown.
    EXPECT_EQ(pane->keys, std::vector<uint32_t>{'Q'});
}

// Qt names the character typed, while the pane expects the virtual key of the key pressed.
// Semicolon and colon therefore both become VK_OEM_1, and an exclamation mark typed with Shift
// becomes '1'. The keypad modifier decides between codes as well: Minus is VK_OEM_MINUS on the
// main block and VK_SUBTRACT on the keypad.
TEST_F(KeyRouting, KeysWithoutALetterOrDigitReachThePane)
{
    KeyPane* pane = OpenPane();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        uint32_t virtualKey;
    } cases[] = {
        {Qt::Key_Semicolon, Qt::NoModifier, VK_OEM_1},   {Qt::Key_Colon, Qt::ShiftModifier, VK_OEM_1},
        {Qt::Key_Comma, Qt::NoModifier, VK_OEM_COMMA},    {Qt::Key_Period, Qt::NoModifier, VK_OEM_PERIOD},
        {Qt::Key_Minus, Qt::NoModifier, VK_OEM_MINUS},    {Qt::Key_Equal, Qt::NoModifier, VK_OEM_PLUS},
        {Qt::Key_Slash, Qt::NoModifier, VK_OEM_2},        {Qt::Key_BracketLeft, Qt::NoModifier, VK_OEM_4},
        {Qt::Key_Backslash, Qt::NoModifier, VK_OEM_5},    {Qt::Key_Apostrophe, Qt::NoModifier, VK_OEM_7},
        {Qt::Key_QuoteLeft, Qt::NoModifier, VK_OEM_3},    {Qt::Key_Plus, Qt::KeypadModifier, VK_ADD},
        {Qt::Key_Minus, Qt::KeypadModifier, VK_SUBTRACT}, {Qt::Key_Asterisk, Qt::KeypadModifier, VK_MULTIPLY},
        {Qt::Key_Slash, Qt::KeypadModifier, VK_DIVIDE},   {Qt::Key_5, Qt::KeypadModifier, VK_NUMPAD0 + 5},
        {Qt::Key_Exclam, Qt::ShiftModifier, '1'},         {Qt::Key_Menu, Qt::NoModifier, VK_APPS},
        {static_cast<Qt::Key>(0x0430), Qt::NoModifier, VK_OEM_102},
    };
    for (const auto& c : cases) {
        pane->keys.clear();
        // sendEvent hands the press straight to the pane without Qt's shortcut lookup, so each
        // case tests the translation of the key and nothing before it.
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QApplication::sendEvent(pane, &press);
        EXPECT_EQ(pane->keys, std::vector<uint32_t>{c.virtualKey}) << c.key;
    }
    EXPECT_TRUE(frame->routed.empty());
}

TEST_F(KeyRouting, ADialogsHookHearsAKeyBeforeItsShortcuts)
{
    constexpr uint32_t kTemplate = 30993;
    // Supplies the layout for kTemplate in code: a Go button with control id 501, whose mnemonic
    // is Alt+G, above the usual button row.
    ScopedLayout layout(kTemplate, [](QWidget* target) {
        QVBoxLayout* top = layout::DialogLayout(target, "Keys");
        top->addWidget(layout::Button(target, 501, "&Go"));
        top->addLayout(layout::ButtonRow(target));
    });
    class HookDialog : public SDialog {
    public:
        HookDialog() : SDialog(kTemplate) {}
        // Returning true ends the handling of the key. Only 'G' is taken; other keys are recorded
        // and passed on.
        bool HookKeyDown(uint32_t virtualKey, uint32_t) override
        {
            keys.push_back(virtualKey);
            return virtualKey == 'G';
        }
        std::vector<uint32_t> keys;
    } dialog;
    int clicked = 0;
    // Execute blocks until the dialog closes, so the key presses are queued here and run once its
    // event loop has started. CmCancel at the end of the block is what lets Execute return.
    QTimer::singleShot(0, [&] {
        auto* go = qobject_cast<QPushButton*>(FindControl(&dialog, 501));
        ASSERT_NE(go, nullptr);
        QObject::connect(go, &QPushButton::clicked, [&clicked] { ++clicked; });
        // A shortcut on the hook's key: it works whichever window of the program is active.
        auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_G), &dialog);
        shortcut->setContext(Qt::ApplicationShortcut);
        QObject::connect(shortcut, &QShortcut::activated, [&clicked] { ++clicked; });
        go->setFocus();
        // The hook takes Alt+G first: neither the shortcut nor the button's mnemonic runs.
        QTest::keyClick(go, Qt::Key_G, Qt::AltModifier);
        QTest::keyClick(go, Qt::Key_Semicolon);
        dialog.CmCancel();
    });
    dialog.Execute();
    // QTest sends a press of Alt itself before the G, which accounts for VK_MENU at the front. The
    // semicolon is heard too, although the hook does not take it.
    EXPECT_EQ(dialog.keys, (std::vector<uint32_t>{VK_MENU, 'G', VK_OEM_1}));
    // The counter is raised by the shortcut and by the button alike, so zero rules out both.
    EXPECT_EQ(clicked, 0);
}

TEST_F(KeyRouting, LoadReloadAndExitStayOffWhileAFileLoads)
{
    // The set a running load holds.
    const uint32_t locked[] = {CM_EXIT, CM_LOAD, CM_RELOAD, CM_SAVE, 0};
    DisabledCommands().Add(locked);
    for (uint32_t id : {CM_EXIT, CM_LOAD, CM_RELOAD})
        EXPECT_FALSE(CommandEnabled(*frame, id)) << id;
    // F2 and Ctrl+F2 are Load and Re-load in the main table. A disabled command must be stopped on
    // the way from the key, before ProcessCommand, and not merely appear grey in the menu.
    QTest::keyClick(frame.get(), Qt::Key_F2);
    QTest::keyClick(frame.get(), Qt::Key_F2, Qt::ControlModifier);
    EXPECT_TRUE(frame->routed.empty());
    // Removing the same set must enable the commands again, so that a finished load leaves nothing
    // locked.
    DisabledCommands().Remove(locked);
    for (uint32_t id : {CM_EXIT, CM_LOAD, CM_RELOAD})
        EXPECT_TRUE(CommandEnabled(*frame, id)) << id;
}
