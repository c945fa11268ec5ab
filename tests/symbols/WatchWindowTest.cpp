// The Watches window in a real main window: adding, deleting and modifying watches by keys and
// commands, the values painted and marked after a run, the desktop keys and the hover text.
#include "symbols/WatchWindow.h"

#include "SymbolTestSupport.h"
#include "common/INIStream.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/options/SessionFiles.h"
#include "frame/window/BaseWindow32.h"
#include "frame/window/LocalMenu.h"
#include "frame/window/WindowList.h"
#include "programmer/program/ProgramWindowFixture.h"
#include "symbols/BaseTypes.h"
#include "symbols/SfrList.h"

#include <QApplication>
#include <QMenu>
#include <QComboBox>
#include <QScrollBar>
#include <QTimer>
#include "frame/dialog/PromptBox.h"
#include "frame/dialog/HComboBox.h"
#include <QTest>

#include <filesystem>
#include <fstream>

namespace {

// Each test gets its own main window with one Watches window in it, over the small target of the
// base fixture. Values are read from and written to the memory double, so a test can change a byte
// behind the window's back and look at what the next paint makes of it.
class WatchWindowTest : public SymbolFixture {
protected:
    void SetUp() override
    {
        SymbolFixture::SetUp();
        desktop = std::make_unique<TestDesktop>([] { RegisterWatchWindow(); });
        desktop->Show(800, 600);
        SetWindowListProvider(&KindLookupWindows);
        InstallWatchWindow();
        // All flags are on to begin with; the hover test clears bit 0 to switch the descriptions
        // off.
        PUD_Flags_Watches = 0xFFFFFFFF;
        Neighbour::CreateWatchWindow();
        window = dynamic_cast<WatchWindow*>(FindWindowByKind(WatchWindowKind, true));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // pointer without checking it again.
        ASSERT_NE(window, nullptr);
        QApplication::processEvents();
        // Replaces the Modify dialog: the proposed text is recorded, and the prepared answer is
        // handed back. An empty answer plays the part of Cancel. At most 256 bytes are written,
        // terminator included, so the caller's buffer must hold that many.
        window->promptValue = [this](char* out, const char*, const char* initial) {
            prompts.push_back(initial);
            if (answer.empty())
                return false;
            std::snprintf(out, 256, "%s", answer.c_str());
            return true;
        };
    }
    void TearDown() override
    {
        // The desktop goes first, and the Watches window with it. Only then are the provider and
        // the hooks cleared, so that no later test calls into this setup.
        desktop.reset();
        SetWindowListProvider(nullptr);
        Neighbour::SymbolHooks().createWatchWindow = nullptr;
        Neighbour::SymbolHooks().addWatchText = nullptr;
        Neighbour::EditorHooks().addWatchWithPrompt = nullptr;
        SymbolFixture::TearDown();
    }
    std::vector<std::string> Expressions() const
    {
        std::vector<std::string> v;
        for (const auto& w : window->Watches())
            v.push_back(w->expression);
        return v;
    }
    // A paint of the window as it stands; a run marks the next paint.
    void Paint(WatchWindow* w = nullptr)
    {
        w = w ? w : window;
        w->PaintOffscreen(w->viewport()->rect());
    }
    void Run()
    {
        // Update stands for the end of a run. The comparison with the old values shows up in the
        // paint that follows, so both steps are needed.
        window->Update(false);
        Paint();
    }
    std::string Line(size_t i)
    {
        // The line texts come from painting; without a fresh paint a test would read the lines of
        // an earlier state.
        Paint();
        return window->LineText(i);
    }

    std::unique_ptr<TestDesktop> desktop;
    // Not owned: it dies with the desktop, or earlier when a test closes its frame.
    WatchWindow* window = nullptr;
    std::vector<std::string> prompts;
    std::string answer;
};

} // namespace

TEST_F(WatchWindowTest, WatchesAreAddedBeforeTheCurrentOneAndDeletedByKeys)
{
    Neighbour::AddWatchText("a1", 1);
    EXPECT_EQ(Expressions(), (std::vector<std::string>{"a1"}));
    Neighbour::AddWatchText("b2", 1);
    EXPECT_EQ(Expressions(), (std::vector<std::string>{"b2", "a1"}));
    // A new watch takes the current position and pushes the rest down. With item 1 current, c3
    // goes between b2 and a1.
    window->grid.CurItem = 1;
    Neighbour::AddWatchText("c3", 2);
    EXPECT_EQ(Expressions(), (std::vector<std::string>{"b2", "c3", "a1"}));
    // The hook passes only text and format; the options of such a watch start as 0x40.
    EXPECT_EQ(window->Watches()[1]->options, 0x40);
    EXPECT_EQ(window->Watches()[1]->format, 2);

    window->setFocus();
    // The current item is c3. After its removal the position stays at 1, where a1 has moved up, so
    // the minus key then deletes a1.
    QTest::keyClick(window, Qt::Key_Delete);
    EXPECT_EQ(Expressions(), (std::vector<std::string>{"b2", "a1"}));
    QTest::keyClick(window, Qt::Key_Minus);
    EXPECT_EQ(Expressions(), (std::vector<std::string>{"b2"}));
    bool enabled = true;
    ASSERT_TRUE(window->FindEnabler(CM_WATCH_DELETEALL, enabled));
    EXPECT_TRUE(enabled);
    QTest::keyClick(window, Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(window->Watches().empty());
    // With an empty list there is nothing for a delete or a read breakpoint to act on, so both
    // commands are disabled.
    ASSERT_TRUE(window->FindEnabler(CM_WATCH_DELETE, enabled));
    EXPECT_FALSE(enabled);
    ASSERT_TRUE(window->FindEnabler(CM_WATCH_BREAKREAD, enabled));
    EXPECT_FALSE(enabled);
}

TEST_F(WatchWindowTest, ValuesArePaintedAndChangesAfterARunAreMarked)
{
    Add("cnt", KindVariable, TypeUChar, 5, 0);
    mem.spaces[0].bytes[5] = 0x2A;
    window->AddWatch("cnt", 1, 1);
    window->AddWatch("nosuch", 2, 1);
    window->grid.CurItem = 0;
    // The expressions are padded to the longest plus three, then the value and its type.
    EXPECT_EQ(Line(0), "nosuch   ??");
    // "nosuch" has 6 characters, so the values start at column 9 and "cnt" is followed by six
    // blanks. Format 1 shows the byte in hex.
    EXPECT_EQ(Line(1), "cnt      0x2A unsigned char (0005)");
    EXPECT_FALSE(window->Watches()[1]->changed);

    mem.spaces[0].bytes[5] = 0x2B;
    Run();
    EXPECT_TRUE(window->Watches()[1]->changed);
    EXPECT_FALSE(window->Watches()[0]->changed) << "?? never counts as changed";
    // An ordinary repaint keeps the mark until the next run.
    Paint();
    EXPECT_TRUE(window->Watches()[1]->changed);
    // The byte is still 0x2B, so this run finds no difference and takes the mark away.
    Run();
    EXPECT_FALSE(window->Watches()[1]->changed);

    // A long expression still leaves the value room on its line.
    std::string longText(4095, ' ');
    longText.replace(0, 3, "cnt");
    // The expression is "cnt" followed by blanks up to 4095 characters. Format 2 is decimal, so
    // the byte 0x2B has to appear as 43 behind all of them.
    window->AddWatch(longText.c_str(), 2, 1);
    std::string line = Line(0);
    EXPECT_EQ(line.size() > 4095 + 3, true);
    EXPECT_NE(line.find("43"), std::string::npos);
}

TEST_F(WatchWindowTest, TypingOpensTheModifyPromptAndAssignsThroughTheWatch)
{
    Add("cnt", KindVariable, TypeUChar, 5, 0);
    window->AddWatch("cnt", 2, 1);
    window->setFocus();
    answer = "7*3";
    // The typed digit opens the prompt and becomes its initial text. The answer "7*3" is evaluated
    // before it is written, so the byte becomes 21.
    QTest::keyClick(window, Qt::Key_5);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0], "5");
    EXPECT_EQ(mem.spaces[0].bytes[5], 21);
    EXPECT_EQ(Line(0), "cnt   21 unsigned char (0005)");

    answer = "";
    // Return opens the same prompt with nothing in it. The empty answer counts as Cancel, and the
    // byte must keep its 21.
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[1], "");
    EXPECT_EQ(mem.spaces[0].bytes[5], 21);
}

TEST_F(WatchWindowTest, DesktopKeysSaveAndReloadTheList)
{
    window->AddWatch("second", 3, 1);
    window->AddWatch("first", 0, 64);
    window->DisplayFormat = 2;
    std::filesystem::path file = std::filesystem::temp_directory_path() / "zenta-watches.dsk";
    {
        std::ofstream(file) << "";
        INIStream ini(file.string());
        // The window saves into whatever section the stream has selected, so the same name has to
        // be set again before loading.
        ini.section = "Window32_0";
        ASSERT_TRUE(window->SaveState(ini));
        std::string value;
        ini.GetString("Watch0", "", value);
        // A saved line is format, options and then the expression, separated by blanks.
        EXPECT_EQ(value, "0 64 first");
        ini.GetString("Watch1", "", value);
        EXPECT_EQ(value, "3 1 second");
        // The expression runs to the end of the line, blanks included. Format 7 is not accepted on
        // loading and comes back as 1.
        ini.SetString("Watch0", "7 1 x + 1");
        // There is no Watch2, and loading stops at the first missing number, so this entry is
        // never reached.
        ini.SetString("Watch3", "1 1 lost");
    }
    Neighbour::CreateWatchWindow();
    WatchWindow* second = nullptr;
    // Two windows of the same kind are open now, so the search has to skip the first one
    // explicitly.
    for (KindedWindow* k : KindLookupWindows())
        if (auto* w = dynamic_cast<WatchWindow*>(k); w && w != window)
            second = w;
    ASSERT_NE(second, nullptr);
    {
        INIStream ini(file.string(), 1);
        ini.section = "Window32_0";
        ASSERT_TRUE(second->LoadState(ini));
    }
    std::filesystem::remove(file);
    ASSERT_EQ(second->Watches().size(), 2u);
    EXPECT_EQ(second->Watches()[0]->expression, "x + 1");
    EXPECT_EQ(second->Watches()[0]->format, 1);
    EXPECT_EQ(second->Watches()[1]->expression, "second");
    EXPECT_EQ(second->Watches()[1]->format, 3);
    EXPECT_EQ(second->DisplayFormat, 2);
}

TEST_F(WatchWindowTest, HoverShowsARegisterDescriptionOnlyWhenEnabled)
{
    auto reg = std::make_unique<SSINISfr>();
    reg->name = "ACC";
    reg->kind = KindSfr;
    reg->SetType(TypeUChar);
    reg->address = 0xE0;
    reg->space = 1;
    reg->description = "Accumulator";
    ::GlobalSymbols().Add(std::move(reg));
    window->AddWatch("ACC", 1, 1);
    std::string text;
    // The point 0, 0 lies on the first line of the list, which is the only watch.
    ASSERT_TRUE(window->GetHoverText(0, 0, text));
    EXPECT_EQ(text, "Accumulator");
    PUD_Flags_Watches &= ~1u;
    EXPECT_FALSE(window->GetHoverText(0, 0, text));
    PUD_Flags_Watches = 0xFFFFFFFF;

    // The window's items come from its local-menu resource; without an inspector it drops Inspect.
    SetLocalMenuLoader(&LoadLocalMenuResource);
    // The items are loaded while the local menu is built, so the loader can be taken away again
    // right after.
    LocalMenu local(window, 0);
    SetLocalMenuLoader(nullptr);
    QMenu& menu = local.Popup();
    std::vector<std::string> items;
    for (QAction* a : menu.actions())
        items.push_back(a->text().toStdString());
    EXPECT_EQ(items, (std::vector<std::string>{"&Add watch...", "&Delete watch", "De&lete All", "&Modify...",
                                               "Display &options..."}));
}

TEST_F(WatchWindowTest, ARegisterIsReadOncePerPaint)
{
    auto reg = std::make_unique<SSINISfr>();
    reg->name = "REG";
    reg->kind = KindSfr;
    reg->SetType(TypeUChar);
    reg->address = 0x90;
    reg->space = 1;
    ::GlobalSymbols().Add(std::move(reg));
    auto hi = std::make_unique<SSINISfr>();
    hi->name = "HI";
    hi->kind = KindSfrBit;
    hi->SetType(TypeUChar);
    // The field has no storage of its own: it names its register and the bits 4 to 7. From 0xA5
    // that gives 0xA.
    hi->registerName = "REG";
    hi->lowBit = 4;
    hi->highBit = 7;
    ::GlobalSymbols().Add(std::move(hi));
    mem.spaces[1].bytes[0x90] = 0xA5;
    window->AddWatch("REG", 1, 1);
    window->AddWatch("HI", 1, 1);
    window->AddWatch("REG", 2, 1);
    Paint(); // the first paint sets the width
    int before = mem.reads;
    Paint();
    // Three watches depend on REG, two directly and one through HI, yet the whole paint may add
    // only one read.
    EXPECT_EQ(mem.reads, before + 1);
    // The last watch added stands first. It uses format 2, so 0xA5 appears as 165.
    EXPECT_EQ(window->LineText(0), "REG   165 SFR unsigned char (0090)");
    // A bit field has no address of its own: the blank before the address stands alone.
    EXPECT_EQ(window->LineText(1), "HI    0xA SFR bitfield [REG.7..4] ");
    EXPECT_EQ(window->LineText(2), "REG   0xA5 SFR unsigned char (0090)");
}

TEST_F(WatchWindowTest, TheDesktopFileBringsTheWatchesBack)
{
    window->AddWatch("beta", 2, 1);
    window->AddWatch("alpha", 3, 64);
    std::filesystem::path file = std::filesystem::temp_directory_path() / "zenta-watches-desktop.dsk";
    std::filesystem::remove(file);
    {
        std::ofstream(file) << "";
        INIStream ini(file.string());
        WriteDesktop(*desktop->MainWindow(), ini);
    }
    window->Frame32()->close();
    // Closing only schedules the deletion. The pending delete events have to be sent, or the old
    // window would still be found below and mistaken for the loaded one.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(FindWindowByKind(WatchWindowKind, true), nullptr);
    {
        INIStream ini(file.string(), 1);
        LoadDesktopContent(*desktop->MainWindow(), ini);
    }
    std::filesystem::remove(file);
    // The fixture's pointer refers to the deleted window, so the one made by loading has to be
    // looked up anew.
    auto* loaded = dynamic_cast<WatchWindow*>(FindWindowByKind(WatchWindowKind, true));
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->Watches().size(), 2u);
    EXPECT_EQ(loaded->Watches()[0]->expression, "alpha");
    EXPECT_EQ(loaded->Watches()[0]->format, 3);
    EXPECT_EQ(loaded->Watches()[0]->options, 64);
    EXPECT_EQ(loaded->Watches()[1]->expression, "beta");
}

TEST_F(WatchWindowTest, TheAddWatchPromptAddsTheTypedText)
{
    // The prompt blocks the call below until it is closed. The timer is therefore set beforehand
    // and fires inside the prompt's own event loop, where it fills in the text and confirms.
    QTimer::singleShot(0, [] {
        ASSERT_FALSE(ActiveDialogs().empty());
        auto* prompt = dynamic_cast<PromptBox*>(ActiveDialogs().back());
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->windowTitle().toStdString(), "Add watch");
        prompt->Combo()->Combo()->setEditText("P1+1");
        prompt->CmOk();
    });
    Neighbour::AddWatchWithPrompt();
    ASSERT_EQ(window->Watches().size(), 1u);
    EXPECT_EQ(window->Watches()[0]->expression, "P1+1");
    EXPECT_EQ(window->Watches()[0]->format, 1);
}

TEST_F(WatchWindowTest, ARegisterInParenthesesIsWatchedAsTheRegister)
{
    auto reg = std::make_unique<SSINISfr>();
    reg->name = "REG";
    reg->kind = KindSfr;
    reg->SetType(TypeUChar);
    reg->address = 0x90;
    reg->space = 1;
    ::GlobalSymbols().Add(std::move(reg));
    mem.spaces[1].bytes[0x90] = 0xA5;
    // The parentheses stay in the text shown, but the value, type and address are those of the
    // register, not a constant computed from it.
    window->AddWatch("(REG)", 1, 1);
    Paint();
    EXPECT_EQ(window->LineText(0), "(REG)   0xA5 SFR unsigned char (0090)");
}

// Dragging the scroll box moves the list only when the box is let go, so that every watch on the
// way is not evaluated.
TEST_F(WatchWindowTest, TheListScrollsWhenTheScrollBoxIsLetGo)
{
    for (int i = 0; i < 40; ++i)
        window->AddWatch(("w" + std::to_string(i)).c_str(), 1, 1);
    // The window must be too small for the 40 lines, and the resize has to be processed, before
    // the scroll bar has a range that reaches past 10.
    window->Frame32()->resize(300, 160);
    QApplication::processEvents();
    QScrollBar* bar = window->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 10);
    // Marking the slider as down makes the following move count as a drag; releasing it is what
    // scrolls the list.
    bar->setSliderDown(true);
    bar->setSliderPosition(10);
    EXPECT_EQ(window->grid.StartItem, 0u) << "the list stays while the box is dragged";
    bar->setSliderDown(false);
    EXPECT_GT(window->grid.StartItem, 0u);
}
