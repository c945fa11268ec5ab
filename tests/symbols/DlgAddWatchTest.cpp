// The add-watch dialog run modally over a Watches window: the symbol list and its filters, the
// typed name that selects its entry, the selected names that become the expression, and the
// watches added in the typed order with the chosen format.
#include "symbols/DlgAddWatch.h"

#include "SymbolTestSupport.h"
#include "common/FrameOptions.h"
#include "frame/dialog/BButton.h"
#include "frame/dialog/ControlIds.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/window/WindowList.h"
#include "programmer/program/ProgramWindowFixture.h"
#include "symbols/BaseTypes.h"
#include "symbols/WatchWindow.h"
#include "tests/frame/dialog/ModalAnswers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <string>
#include <vector>

namespace {

// Gives each test a desktop with one Watches window, three registers and one variable, and puts
// the filter options and hooks back afterwards.
class DlgAddWatchTest : public SymbolFixture {
protected:
    void SetUp() override
    {
        SymbolFixture::SetUp();
        // The values are saved before the next statement overwrites them, in the order of the
        // options list, so that TearDown can restore them by index.
        for (uint8_t* option : options)
            saved.push_back(*option);
        Sh_pgms = Sh_sfrs = Sh_debr = Sh_vars = 1;
        desktop = std::make_unique<TestDesktop>([] { RegisterWatchWindow(); });
        desktop->Show(800, 600);
        SetWindowListProvider(&KindLookupWindows);
        // Installing fills the hooks; the call on the next line then creates the window through
        // them, so the two cannot be swapped.
        InstallWatchWindow();
        Neighbour::CreateWatchWindow();
        // The cast gives null for a window of another class, and the assertion then stops the
        // setup before the pointer is used.
        window = dynamic_cast<WatchWindow*>(FindWindowByKind(WatchWindowKind, true));
        ASSERT_NE(window, nullptr);
        // Added in reverse order of name, so the sorted rows expected later cannot come about by
        // accident. The addresses are TCON 0x88, P1 0x90 and P2 0xA0.
        for (const char* name : {"TCON", "P2", "P1"})
            AddGlobalSymbol(name, KindSfr, TypeUChar, name[0] == 'T' ? 0x88 : name[1] == '1' ? 0x90 : 0xA0, 1, 1);
        AddGlobalSymbol("count", KindVariable, TypeInt, 0x10, 0);
        ::GlobalSymbols().SortSymbols();
    }
    void TearDown() override
    {
        // The desktop goes first, while the provider, the hooks and the symbols still exist. The
        // window pointer must not be used after this.
        desktop.reset();
        SetWindowListProvider(nullptr);
        Neighbour::SymbolHooks().createWatchWindow = nullptr;
        Neighbour::SymbolHooks().addWatchText = nullptr;
        Neighbour::EditorHooks().addWatchWithPrompt = nullptr;
        for (size_t i = 0; i < options.size(); ++i)
            *options[i] = saved[i];
        SymbolFixture::TearDown();
    }
    // Packs each watch into expression/format/options, so that one comparison covers both contents
    // and order; "x/1/64" is x with format 1 and options 0x40.
    std::vector<std::string> Watches() const
    {
        std::vector<std::string> v;
        for (const auto& w : window->Watches())
            v.push_back(w->expression + "/" + std::to_string(w->format) + "/" + std::to_string(w->options));
        return v;
    }
    static std::vector<std::string> Rows(QListWidget* list)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < list->count(); ++i)
            rows.push_back(list->item(i)->text().toStdString());
        return rows;
    }

    const std::vector<uint8_t*> options = {&Sh_pgms, &Sh_sfrs, &Sh_debr, &Sh_vars};
    std::vector<uint8_t> saved;
    std::unique_ptr<TestDesktop> desktop;
    WatchWindow* window = nullptr;
};

} // namespace

// Goes through one modal session: typing, selecting, filtering, and adding two registers ahead of
// an existing watch.
TEST_F(DlgAddWatchTest, ChosenOrTypedNamesBecomeWatchesInTheirOrder)
{
    window->AddWatch("x", 1, 0x40);
    // The handler runs while Execute is blocking, so it only collects results in these variables;
    // they are compared after the dialog has closed.
    std::vector<std::string> rows, filtered, refilled;
    std::string typed, afterTyping, selectedNames, caption;
    bool programsOff = false, programsDisabled = false, registersOn = false;
    // Registered before Execute is called, because that call does not return until something
    // inside the dialog ends it.
    WhenModalOpens<DlgAddWatch>([&](DlgAddWatch* d) {
        // Without debug information there are no program symbols to show.
        auto* programs = qobject_cast<QCheckBox*>(d->Item(DlgAddWatch::IdProgramSymbols));
        programsOff = !programs->isChecked();
        programsDisabled = !programs->isEnabled();
        registersOn = qobject_cast<QCheckBox*>(d->Item(DlgAddWatch::IdSfrs))->isChecked() &&
                      qobject_cast<QCheckBox*>(d->Item(DlgAddWatch::IdDebugRegisters))->isChecked();
        caption = d->FindBitmapButton(DlgAddWatch::IdAdd)->Caption();
        QListWidget* list = d->Symbols();
        rows = Rows(list);

        // A typed name selects its entry and stays as typed.
        QTest::keyClicks(d->Expression()->lineEdit(), "TC");
        typed = d->Expression()->currentText().toStdString();
        afterTyping = list->currentItem() ? list->currentItem()->text().toStdString() : "";

        // Selected entries write their names.
        list->clearSelection();
        // The second row is selected before the first, yet the text reads "P1 P2": the names
        // follow the list, not the order of selection.
        list->item(1)->setSelected(true);
        list->item(0)->setSelected(true);
        selectedNames = d->Expression()->currentText().toStdString();

        // The filters act at once.
        Click(d, DlgAddWatch::IdSfrs);
        // With the register filter off nothing is left, not even count, because program symbols
        // are not shown here.
        filtered = Rows(list);
        Click(d, DlgAddWatch::IdSfrs);
        refilled = Rows(list);
        // The filter emptied and refilled the list, so the earlier selection is gone and has to be
        // made again.
        list->item(1)->setSelected(true);
        list->item(0)->setSelected(true);

        // The format has to be chosen before adding, since the add button ends the dialog. It
        // accounts for the 2 in the expected watches.
        Click(d, DlgAddWatch::IdDecimal);
        Click(d, DlgAddWatch::IdAdd);
    });
    DlgAddWatch dialog(*window);
    EXPECT_EQ(dialog.Execute(), IDOK);

    EXPECT_TRUE(programsOff);
    EXPECT_TRUE(programsDisabled);
    EXPECT_TRUE(registersOn);
    EXPECT_EQ(caption, "&Add...");
    EXPECT_EQ(rows, (std::vector<std::string>{"P1\tSFR unsigned char (0090)", "P2\tSFR unsigned char (00A0)",
                                              "TCON\tSFR unsigned char (0088)"}));
    EXPECT_EQ(typed, "TC");
    EXPECT_EQ(afterTyping, "TCON\tSFR unsigned char (0088)");
    EXPECT_EQ(selectedNames, "P1 P2");
    EXPECT_TRUE(filtered.empty());
    EXPECT_EQ(refilled, rows);
    // The typed order, before the current watch, with the chosen format.
    EXPECT_EQ(Watches(), (std::vector<std::string>{"P1/2/1", "P2/2/1", "x/1/64"}));
    // The chosen format is also kept by the window.
    EXPECT_EQ(window->DisplayFormat, 2);
    // SetUp had turned this option on; the unchecked, disabled box is written back as 0.
    EXPECT_EQ(Sh_pgms, 0);
}

// Two sessions on the same window: the first adds by mouse alone, the second from typed text.
TEST_F(DlgAddWatchTest, ADoubleClickAddsTheEntryAndTypedWordsGoInTheirOrder)
{
    WhenModalOpens<DlgAddWatch>([&](DlgAddWatch* d) {
        QListWidget* list = d->Symbols();
        // The rectangle is in viewport coordinates, so the mouse events below go to the viewport
        // and not to the list itself.
        const QRect second = list->visualItemRect(list->item(1));
        // A real double click begins with a single click, which selects the entry first.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
    });
    DlgAddWatch first(*window);
    first.Execute();
    // No button was pressed: the double click both added P2 and closed the dialog.
    EXPECT_EQ(Watches(), std::vector<std::string>{"P2/1/1"});

    WhenModalOpens<DlgAddWatch>([&](DlgAddWatch* d) {
        // Blanks separate the words, and two in a row do not produce an empty watch. The three
        // words keep their order and go in ahead of P2.
        SetText(d, DlgAddWatch::IdExpression, "count*2  #probe#n P1");
        Click(d, DlgAddWatch::IdAdd);
    });
    DlgAddWatch second(*window);
    second.Execute();
    EXPECT_EQ(Watches(), (std::vector<std::string>{"count*2/1/1", "#probe#n/1/1", "P1/1/1", "P2/1/1"}));
}
