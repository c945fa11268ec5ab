// The source pane beside an editor window: the names it collects from the visible lines, the
// name=value pairs it paints, the symbols it leaves out, and the descriptions it shows on hover.
#include "editor/DlgWordPane.h"
#include "editor/EditorOptions.h"
#include "editor/FileHistory.h"
#include "editor/SimpleEditorWindow.h"
#include "editor/SourceRightPane.h"
#include "frame/window/BaseWindow32.h"
#include "frame/window/WindowKinds.h"
#include "platform/RecordingPresenter.h"
#include "symbols/BaseTypes.h"
#include "symbols/SfrList.h"
#include "symbols/SymbolTable.h"
#include "symbols/TypeRecords.h"

#include <QApplication>
#include <QMdiArea>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// A source pane whose editor's values are available.
class ValuesPane : public SourceRightPane {
public:
    using SourceRightPane::SourceRightPane;
    // Answers from a flag that starts out false, so a test can take the values away from a live
    // pane and give them back in the middle of a run.
    bool ValuesUnavailable() override { return unavailable; }
    bool unavailable = false;
};

class ValuesEditor : public SimpleEditorWindow {
public:
    using SimpleEditorWindow::SimpleEditorWindow;
    // The editor makes its own pane when CM_RIGHTPANE switches it on, so the test pane has to come
    // in here; the dynamic_cast in SetUp relies on it.
    EditorRightPane* CreateRightPane() override { return new ValuesPane(this); }
};

class SourcePaneTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetEditorOptions();
        // Window kinds stay registered from one test to the next, so the kind is added only when
        // it is not there yet.
        if (!GetWindowKindDescr(SimpleEditorKind))
            RegisterEditorWindowKind();
        FilePositionHistory().records.clear();
        // The symbol table is global: a symbol left by another test would turn a plain word of
        // these lines into a name.
        ResetSymbolTable(::GlobalSymbols(), true);
        area = std::make_unique<QMdiArea>();
        area->resize(900, 700);
        area->show();
        auto* frame = new BaseWindow32(GetWindowKindDescr(SimpleEditorKind));
        area->addSubWindow(frame);
        editor = new ValuesEditor(GetWindowKindDescr(SimpleEditorKind));
        frame->SplitPane(editor, nullptr, SplitNone, 50);
        frame->Display(true);
        QApplication::processEvents();
        editor->NewFile();
        editor->EvCommand(CM_RIGHTPANE, false);
        QApplication::processEvents();
        // The pane exists only once CM_RIGHTPANE has run. The cast gives null both for a missing
        // pane and for one of another class, and the assertion stops the test in either case.
        pane = dynamic_cast<ValuesPane*>(editor->RightPane());
        ASSERT_NE(pane, nullptr);
        pane->resize(600, pane->height());
    }

    void TearDown() override
    {
        area.reset();
        // Widgets handed to deleteLater wait for an event loop, and none runs between tests; they
        // are destroyed here, before the global tables they may use are reset.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ResetSymbolTable(::GlobalSymbols(), true);
        FilePositionHistory().records.clear();
        ResetEditorOptions();
    }

    // Every symbol gets the same address and space, so tests can tell symbols apart by name, kind,
    // type and description only. A type of 0 makes an untyped symbol.
    static void AddSymbol(const char* name, uint32_t kind, uint16_t type, const char* description = "")
    {
        auto symbol = std::make_unique<SSINISfr>();
        symbol->name = name;
        symbol->kind = kind;
        symbol->SetType(type);
        symbol->address = 0x90;
        symbol->space = 1;
        symbol->description = description;
        ::GlobalSymbols().Add(std::move(symbol));
    }

    // Shows the lines as one fresh set. A line's index in the list is the line number that
    // NamePositions and GetHoverText use, and painting comes last so that it covers them all.
    void ShowLines(std::initializer_list<const char*> lines)
    {
        pane->EmptyLines();
        for (const char* line : lines)
            pane->AddLineWords(line);
        pane->PaintOffscreen(pane->viewport()->rect());
    }

    std::unique_ptr<QMdiArea> area;
    // Both pointers are borrowed: the windows belong to the widget tree under area and are gone
    // once TearDown resets it.
    ValuesEditor* editor = nullptr;
    ValuesPane* pane = nullptr;
    // Declared before scope, which holds its address: members are destroyed in reverse order, so
    // the presenter outlives the scope.
    RecordingPresenter presenter;
    ScopedPresenter scope{&presenter};
};

TEST(SourceNames, LinesSplitAtBlanksAndPunctuationButNotAtTheUnderscore)
{
    // A run of separators yields no empty token, and 0x7F separates while the bytes of a Cyrillic
    // name do not. Numbers such as 0x80 are still tokens at this stage; they drop out later for
    // want of a symbol.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"P1 = P1 | 0x80;", {"P1", "P1", "0x80"}},
        {"a_b->c[i]++", {"a_b", "c", "i"}},
        {"x\x7Fy z", {"x", "y", "z"}},
        {"\xF1\xF7\xE5\xF2(n)", {"\xF1\xF7\xE5\xF2", "n"}}, // a Cyrillic name in the code page
        {"  ;; ", {}},
    };
    for (const auto& [line, tokens] : cases)
        EXPECT_EQ(SplitSourceNames(line), tokens) << line;
}

TEST_F(SourcePaneTest, ARepeatedNameShowsOnePairAndNonSymbolsAreDropped)
{
    AddSymbol("P1", KindSfr, TypeUChar, "Port 1");
    ShowLines({"P1 = P1 | 0x80;", "x = P1 + y;"});
    // Numbers are no names; x and y name no symbol.
    EXPECT_EQ(pane->LineWords(), std::vector<std::string>{"P1"});
    const auto& positions = pane->NamePositions();
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_EQ(positions[0].name, "P1");
    EXPECT_EQ(positions[0].line, 0u);
    EXPECT_EQ(positions[0].column, 0u);
    EXPECT_EQ(positions[1].line, 1u);
    EXPECT_EQ(positions[1].column, 0u);
}

TEST_F(SourcePaneTest, PairsOnALineFollowEachOtherAfterACommaAndValue)
{
    AddSymbol("A1", KindSfr, TypeUChar);
    AddSymbol("B2", KindSfr, TypeUChar);
    ShowLines({"A1 = B2;"});
    std::vector<std::string> values;
    pane->EmptyLines();
    pane->AddLineWords("A1 = B2;");
    // The length of the value is taken from the pane instead of being written down, so the check
    // holds in any value format. With a value of 3 characters B2 would begin at column 2 + 1 + 3 +
    // 2 = 8.
    pane->FillValueTexts(values);
    ASSERT_EQ(values.size(), 2u);
    const auto& positions = pane->NamePositions();
    ASSERT_EQ(positions.size(), 2u);
    // "A1=<value>, " comes before B2.
    EXPECT_EQ(positions[1].column, 2 + 1 + values[0].size() + 2);
}

TEST_F(SourcePaneTest, TypedefsAndUntypedSymbolsStayOutWhileTheOptionSaysSo)
{
    // T has a valid type and can be left out only for its kind, U only for its missing type; V
    // passes on both counts and stays in either way.
    AddSymbol("T", KindTypedef, TypeUChar);
    AddSymbol("U", KindSfr, 0);
    AddSymbol("V", KindSfr, TypeUChar);
    struct Case {
        uint8_t noFunctions;
        std::vector<std::string> kept;
    };
    for (const Case& c : {Case{1, {"V"}}, Case{0, {"T", "U", "V"}}}) {
        ERPNoFunctions = c.noFunctions;
        ShowLines({"T U V"});
        EXPECT_EQ(pane->LineWords(), c.kept) << int(c.noFunctions);
    }
}

TEST_F(SourcePaneTest, HoverOverANameShowsItsDescriptionWhileDescriptionsAreOn)
{
    AddSymbol("P1", KindSfr, TypeUChar, "Port 1");
    AddSymbol("V", KindSfr, TypeUChar);
    ShowLines({"P1 = V;"});
    std::string text;
    ASSERT_TRUE(pane->GetHoverText(0, 0, text));
    EXPECT_EQ(text, "Port 1");
    // Anywhere over the pair of P1, up to where V's pair begins.
    const uint32_t vColumn = pane->NamePositions().at(1).column;
    // GetHoverText takes the column first and then the line. The column just before V's pair still
    // belongs to P1, although it lies on the separator.
    EXPECT_TRUE(pane->GetHoverText(vColumn - 1, 0, text));
    // V has no description; below the lines there is nothing.
    EXPECT_FALSE(pane->GetHoverText(vColumn, 0, text));
    EXPECT_FALSE(pane->GetHoverText(0, 3, text));
    // Only bit 0 is cleared. The same spot gave a text above, so the flag alone accounts for the
    // refusal.
    PUD_Flags_Edit &= ~1u;
    EXPECT_FALSE(pane->GetHoverText(0, 0, text));
}

TEST_F(SourcePaneTest, WithoutValuesItIsTheWordPane)
{
    pane->unavailable = true;
    editor->Perform([&] { editor->doc.InsertText("count cold\n"); });
    editor->Perform([&] { editor->doc.InsertText("co"); });
    editor->Perform([&] { editor->doc.CollectWords(); });
    EXPECT_EQ(pane->Words(), (std::vector<std::string>{"cold", "count"}));
    pane->PaintOffscreen(pane->viewport()->rect());
    EXPECT_TRUE(pane->NamePositions().empty());
    // Values shown once, then gone: the pane asks the editor for its words again.
    pane->unavailable = false;
    // "count" names no symbol, so this leaves the pane in its value mode with nothing to show. No
    // edit follows, so the paint itself has to fetch the words.
    ShowLines({"count"});
    pane->unavailable = true;
    pane->PaintOffscreen(pane->viewport()->rect());
    EXPECT_EQ(pane->Words(), (std::vector<std::string>{"cold", "count"}));
}

TEST_F(SourcePaneTest, TheSetupDialogOffersTheValueFormatsToASourcePane)
{
    ASSERT_TRUE(LastRightPaneIsSourcePane);
    ERPFormat = 1;
    std::map<uint32_t, bool> enabled;
    // The dialog is modal and EvCommand returns only after it closes, so the timer is set up
    // beforehand and fires inside the dialog's own event loop.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, &enabled] {
        auto* dialog = dynamic_cast<DlgRightPaneSetup*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->stop();
        // Deletion is put off because the timer is still emitting the signal that runs this
        // lambda.
        poll->deleteLater();
        using D = DlgRightPaneSetup;
        for (uint32_t id : {D::IdBinary, D::IdHex, D::IdDecimal, D::IdAscii, D::IdNoFunctions})
            enabled[id] = dialog->Item(id)->isEnabled();
        dialog->CheckItem(D::IdDecimal);
        dialog->UncheckItem(D::IdHex);
        dialog->CmOk();
    });
    poll->start(20);
    pane->EvCommand(CM_RIGHTPANESETUP, false);
    for (const auto& [id, on] : enabled)
        EXPECT_TRUE(on) << id;
    // The loop above would pass on an empty map; five entries prove that the dialog did open and
    // was looked at.
    EXPECT_EQ(enabled.size(), 5u);
    EXPECT_EQ(ERPFormat, 2);
}

} // namespace
