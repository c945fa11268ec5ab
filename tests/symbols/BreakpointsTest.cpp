// The breakpoint containers, the records' switching and saved form, and the breakpoint dialogs
// run modally through the real dialogs: the data-breakpoint list with its editor, the
// code-breakpoint list with its prompt and range dialog, and the function-entry dialog.
#include "symbols/BreakpointDialogs.h"

#include "SymbolTestSupport.h"
#include "common/INIStream.h"
#include "frame/dialog/ControlIds.h"
#include "frame/dialog/PromptBox.h"
#include "frame/main/NeighbourHooks.h"
#include "programmer/Chip.h"
#include "symbols/BaseTypes.h"
#include "symbols/DebugTables.h"
#include "symbols/EvalHook.h"
#include "tests/frame/dialog/DialogTestSupport.h"
#include "tests/frame/dialog/ModalAnswers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>

#include <algorithm>
#include <filesystem>
#include <tuple>
#include <string>
#include <vector>

namespace {

// A chip with two named spaces and code breakpoints that it records.
class BreakChip : public Chip {
public:
    long double GetTimeCounter() override { return 0; }
    uint16_t CanAccessSfr() override { return 1; }
    uint16_t GetSpaceCount() override { return 2; }
    // Space 1 is "Data", the name that the editor's radio button and the saved record are checked
    // against.
    const char* GetSpaceName(uint16_t space) override { return space == 0 ? "Code" : space == 1 ? "Data" : nullptr; }
    char GetSpaceLetter(uint16_t space) override { return space == 0 ? 'C' : 'D'; }
    // Both spaces end at 63, or 0x3F. The edit test relies on this limit when it asks for more
    // bytes than are left.
    uint32_t GetLastAddress(uint16_t) override { return 63; }
    // Addresses are logged in decimal, so a breakpoint at 0x20 reads "set 32". Single addresses
    // and ranges get different texts, which lets a test tell which of the two methods was used.
    void SetBreak(uint32_t a) override { calls.push_back("set " + std::to_string(a)); }
    void SetBreaksRange(uint32_t a, uint32_t b) override
    {
        calls.push_back("set " + std::to_string(a) + "-" + std::to_string(b));
    }
    void ClearBreaksRange(uint32_t a, uint32_t b) override
    {
        calls.push_back("clear " + std::to_string(a) + "-" + std::to_string(b));
    }
    // Logged apart from range clearing, so that clearing everything can be told from clearing one
    // range.
    void RemoveAllBreaks() override { calls.push_back("clear all"); }
    // Kept in call order; the tests compare the whole list, so an extra or repeated call fails
    // them as well.
    std::vector<std::string> calls;
};

class BreakpointsTest : public SymbolFixture {
protected:
    // The containers and symbol tables are shared by the whole process, so each test begins by
    // emptying them and putting the standard log-file name back. The fake chip is in place before
    // any dialog can ask for its spaces.
    void SetUp() override
    {
        SymbolFixture::SetUp();
        previousChip = TheChip();
        SetTheChip(&chip);
        InstallExpressionEvaluator();
        DataBreakPoints().items.Flush();
        DataBreakPoints().logFile = "breaks.log";
        UncondBreakPoints().Clear();
        ::ClearSymbolInfo(true);
    }
    // Undoes SetUp so that later tests find empty containers and no evaluator.
    void TearDown() override
    {
        DataBreakPoints().items.Flush();
        DataBreakPoints().logFile = "breaks.log";
        UncondBreakPoints().Clear();
        ::ClearSymbolInfo(true);
        Neighbour::SetExpressionEvaluator(nullptr);
        // The fake chip is a member and dies with the fixture, so the global pointer must go back
        // to the earlier chip before that.
        SetTheChip(previousChip);
        SymbolFixture::TearDown();
    }
    // Copies the row texts, because the list widget is gone once its dialog closes. A null list
    // gives no rows.
    static std::vector<std::string> Rows(QListWidget* list)
    {
        std::vector<std::string> rows;
        for (int i = 0; list && i < list->count(); ++i)
            rows.push_back(list->item(i)->text().toStdString());
        return rows;
    }
    // A missing control counts as disabled.
    static bool Enabled(SDialog* d, uint32_t id) { return d->Item(id) && d->Item(id)->isEnabled(); }
    // ASSERT_NE returns from this helper only, so the caller carries on after a missing or wrong
    // control.
    static void Check(SDialog* d, uint32_t id, bool on)
    {
        auto* box = qobject_cast<QAbstractButton*>(d->Item(id));
        ASSERT_NE(box, nullptr) << id;
        box->setChecked(on);
    }

    BreakChip chip;
    Chip* previousChip = nullptr;
    // Collects the ids of the messages that the dialogs raise, so a test can check why an OK was
    // refused.
    MessageRecorder messages;
};

// Counts its switches and sees the state they were made in.
class CountedBreak : public MABreakPoint {
public:
    // The flag is read at the moment of the switch. If Enable switched before clearing the flag,
    // the entry would be "on while disabled".
    void SwitchOn() override { switches.push_back(Disabled ? "on while disabled" : "on"); }
    void SwitchOff() override { switches.push_back(Disabled ? "off" : "off while enabled"); }
    std::vector<std::string> switches;
};

} // namespace

TEST_F(BreakpointsTest, TheContainersAreOneEachWithTheirLogFileAndKeepNothingInAConfiguration)
{
    // Equal addresses show that each call returns the same object.
    EXPECT_EQ(&ConditionalBreakPoints(), &ConditionalBreakPoints());
    EXPECT_EQ(ConditionalBreakPoints().logFile, "breaks.log");
    EXPECT_EQ(DataBreakPoints().logFile, "breaks.log");

    // Records added by expression live in the memory-access container itself.
    AddGlobalSymbol("word", KindVariable, TypeUInt, 0x20, 0);
    ASSERT_TRUE(AddDataBreakpoint("word", true));
    // Guards the access to the first item below.
    ASSERT_EQ(DataBreakPoints().items.count, 1u);
    EXPECT_NE(dynamic_cast<MABreakPoint*>(DataBreakPoints().items.items[0]), nullptr);
    EXPECT_EQ(DataBreakAt(0)->Addr, 0x20u);
    // An index past the last record gives null.
    EXPECT_EQ(DataBreakAt(1), nullptr);

    const std::string file = (std::filesystem::temp_directory_path() / "zenta-breaks-config.ini").string();
    // Removes a file left by an earlier run, which would otherwise bring its own sections.
    std::filesystem::remove(file);
    {
        // The stream lives in an inner scope so that it is closed before the file is removed.
        INIStream ini(file);
        // Save reports 1 although it writes no section, and Load reports 1 and leaves the one
        // record in place.
        EXPECT_EQ(DataBreakPoints().Save(&ini), 1u);
        EXPECT_EQ(ConditionalBreakPoints().Save(&ini), 1u);
        EXPECT_TRUE(ini.Sections().empty());
        EXPECT_EQ(DataBreakPoints().Load(&ini), 1u);
        EXPECT_EQ(DataBreakPoints().items.count, 1u);
    }
    std::filesystem::remove(file);
}

TEST_F(BreakpointsTest, EnableAndDisableSetTheFlagAndThenSwitchTheBreak)
{
    CountedBreak b;
    // Disable sets the flag first, so the recorded entry is "off" and not "off while enabled".
    b.Disable();
    EXPECT_TRUE(b.IsDisabled());
    // DisabledFlag gives the address of the flag itself.
    EXPECT_EQ(*b.DisabledFlag(), 1);
    b.Enable();
    EXPECT_FALSE(b.IsDisabled());
    EXPECT_EQ(b.switches, (std::vector<std::string>{"off", "on"}));
    // A conditional record has no switch of its own and is equal only to itself.
    CplxBreakPoint plain;
    CplxBreakPoint other;
    EXPECT_TRUE(plain.IsEqual(&plain));
    EXPECT_FALSE(plain.IsEqual(&other));
    MABreakPoint same;
    // Two default records with the same address are equal although they are separate objects and b
    // is of a derived class. A conditional record is not equal to b.
    same.Addr = b.Addr;
    EXPECT_TRUE(b.IsEqual(&same));
    EXPECT_FALSE(b.IsEqual(&plain));
}

TEST_F(BreakpointsTest, ARecordSavesItsSectionWithTheSpaceName)
{
    MABreakPoint b;
    b.Write = 1;
    b.AddrSpace = 1;
    b.NumBytes = 4;
    b.Addr = 0x1234;
    b.Disabled = 1;
    // The equals sign, the semicolon and the Cyrillic letters all have a meaning or a risk in an
    // INI line, and the value must still come back unchanged.
    b.Comment = "motor = on; счётчик";
    b.LogString = "word/D, P1";
    b.Log = 1;
    const std::string file = (std::filesystem::temp_directory_path() / "zenta-breaks-record.ini").string();
    std::filesystem::remove(file);
    INIStream ini(file);
    // A section is selected beforehand to show that Save puts the stream's current section back
    // after writing its own.
    ini.section = "Other";
    // The number becomes the end of the section name, MemAccBr_3.
    b.Save(ini, 3);
    EXPECT_EQ(ini.section, "Other");
    SectionItem section = ini.FindSection("MemAccBr_3");
    ASSERT_TRUE(section);
    // A vector keeps the order, so the order of the keys is checked along with their values. A
    // null value is stored as an empty text.
    std::vector<std::pair<std::string, std::string>> keys;
    for (const INIItem item : section.Items())
        keys.emplace_back(item->Key(), item->GetValue() ? item->GetValue() : "");
    // The space is written by its name, "Data" for space 1, and the address in decimal: 0x1234 is
    // 4660.
    EXPECT_EQ(keys, (std::vector<std::pair<std::string, std::string>>{
                        {"Write", "1"}, {"Read", "0"}, {"AddrSpace", "Data"}, {"NumBytes", "4"},
                        {"Addr", "4660"}, {"Disabled", "1"}, {"Comment", "motor = on; счётчик"},
                        {"LogString", "word/D, P1"}, {"Log", "1"}, {"Stop", "0"}}));
    ini.opened = 0; // nothing to write back
    std::filesystem::remove(file);
}

TEST_F(BreakpointsTest, TheDataBreakpointListAddsEditsSwitchesAndDeletesThroughItsEditor)
{
    bool cancelled = false;
    std::vector<std::string> before, added, disabled, afterAll;
    bool emptyButtons = true, fullButtons = false;
    std::string title;
    // The answer has to be registered before the dialog is run, because the modal call returns
    // only after the dialog closes. The lambda fills the locals, and they are checked after that.
    WhenModalOpens<CbrkLst>([&](CbrkLst* d) {
        title = d->windowTitle().toStdString();
        QListWidget* list = d->List();
        before = Rows(list);
        // With no records the buttons that need one must be disabled; one enabled button turns the
        // flag false for good.
        for (uint32_t id : {CbrkLst::IdEdit, CbrkLst::IdDelete, CbrkLst::IdDeleteAll, CbrkLst::IdEnable,
                            CbrkLst::IdEnableAll, CbrkLst::IdDisable, CbrkLst::IdDisableAll})
            emptyButtons = emptyButtons && !Enabled(d, id);
        EXPECT_TRUE(Enabled(d, CbrkLst::IdAdd));
        // The editor of the new record: refused once, then confirmed.
        WhenModalOpens<MbrkDlg>([&](MbrkDlg* m) {
            // A new record starts without an address; the spaces are the chip's.
            EXPECT_EQ(qobject_cast<QComboBox*>(m->Item(MbrkDlg::IdAddress))->currentText(), "");
            // The radio buttons of the spaces have consecutive ids, so the first id plus 1 is
            // space 1.
            auto* data = qobject_cast<QRadioButton*>(m->Item(MbrkDlg::IdFirstSpace + 1));
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->text(), "Data");
            SetText(m, MbrkDlg::IdAddress, "0x10");
            SetText(m, MbrkDlg::IdBytes, "2");
            Click(m, kIdOk); // no access type
            EXPECT_TRUE(m->isVisible());
            Check(m, MbrkDlg::IdWrite, true);
            data->setChecked(true);
            // The same editor is still open after the refusal and accepts OK now that Write is
            // checked.
            Click(m, kIdOk);
            EXPECT_FALSE(m->isVisible());
        });
        Click(d, CbrkLst::IdAdd);
        added = Rows(list);
        fullButtons = Enabled(d, CbrkLst::IdEdit) && Enabled(d, CbrkLst::IdDisableAll);
        // The test picks no row itself; the command still acts on the record just added.
        Click(d, CbrkLst::IdDisable);
        disabled = Rows(list);
        Click(d, CbrkLst::IdEnableAll);
        afterAll = Rows(list);
        // A cancelled editor adds nothing.
        WhenModalOpens<MbrkDlg>([&](MbrkDlg* m) {
            SetText(m, MbrkDlg::IdAddress, "0x11");
            Check(m, MbrkDlg::IdRead, true);
            Click(m, kIdCancel);
            cancelled = true;
        });
        Click(d, CbrkLst::IdAdd);
        EXPECT_EQ(list->count(), 1);
        // Leaves the name empty on purpose, to see what OK stores for it.
        SetText(d, CbrkLst::IdLogFile, "");
        Click(d, kIdOk);
    });
    EXPECT_EQ(RunDataBreakpointList(), IDOK);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(title, "Data Breakpoints");
    EXPECT_TRUE(before.empty());
    EXPECT_TRUE(emptyButtons);
    EXPECT_TRUE(fullButtons);
    EXPECT_EQ(added, std::vector<std::string>{"Enabled, D:00010H, 2 Byte(s), Write"});
    EXPECT_EQ(disabled, std::vector<std::string>{"Disabled, D:00010H, 2 Byte(s), Write"});
    EXPECT_EQ(afterAll, added);
    // Exactly one message is expected, from the OK without an access type. The cancelled editor
    // raises none.
    EXPECT_EQ(messages.Ids(), std::vector<uint32_t>{5114});
    ASSERT_EQ(DataBreakPoints().items.count, 1u);
    EXPECT_EQ(DataBreakAt(0)->AddrSpace, 1);
    // An empty log-file field stores the standard name.
    EXPECT_EQ(DataBreakPoints().logFile, "breaks.log");
}

TEST_F(BreakpointsTest, TheDataBreakpointListEditsDeletesAndNamesItsLogFile)
{
    auto* record = new MABreakPoint;
    record->Addr = 0x20;
    record->Read = 1;
    // The container receives the pointer, and the test does not delete the record itself.
    DataBreakPoints().items.Add(record);
    // A record with default values. Its row, checked after the deletion, shows what they are:
    // enabled, space 0, address 0, one byte, Read.
    DataBreakPoints().items.Add(new MABreakPoint);
    DataBreakPoints().logFile = "";
    std::string field, editedAddress;
    std::vector<std::string> afterEdit, afterDelete;
    bool emptyButtons = true;
    WhenModalOpens<CbrkLst>([&](CbrkLst* d) {
        field = qobject_cast<QComboBox*>(d->Item(CbrkLst::IdLogFile))->currentText().toStdString();
        QListWidget* list = d->List();
        // Edit and Delete act on the current row, so the record at 0x20 has to be selected first.
        list->setCurrentRow(0);
        WhenModalOpens<MbrkDlg>([&](MbrkDlg* m) {
            editedAddress = qobject_cast<QComboBox*>(m->Item(MbrkDlg::IdAddress))->currentText().toStdString();
            SetText(m, MbrkDlg::IdAddress, "0x3C");
            // Eight bytes from 0x3C would run to 0x43, but the space ends at 0x3F, so 4 bytes are
            // left.
            SetText(m, MbrkDlg::IdBytes, "8");
            Check(m, MbrkDlg::IdLog, true);
            Click(m, kIdOk); // Log without expressions
            EXPECT_TRUE(m->isVisible());
            SetText(m, MbrkDlg::IdLogString, "P1/B");
            Click(m, kIdOk);
        });
        Click(d, CbrkLst::IdEdit);
        afterEdit = Rows(list);
        // Takes out the edited record, so the default one moves up as the only row.
        Click(d, CbrkLst::IdDelete);
        afterDelete = Rows(list);
        Click(d, CbrkLst::IdDeleteAll);
        for (uint32_t id : {CbrkLst::IdEdit, CbrkLst::IdDelete, CbrkLst::IdEnableAll, CbrkLst::IdDisableAll})
            emptyButtons = emptyButtons && !Enabled(d, id);
        SetText(d, CbrkLst::IdLogFile, "/tmp/zenta hits.log");
        Click(d, kIdOk);
    });
    EXPECT_EQ(RunDataBreakpointList(), IDOK);
    // This is what the field shows for an empty stored name; it is not the containers' standard
    // name, breaks.log.
    EXPECT_EQ(field, "break.log");
    EXPECT_EQ(editedAddress, "0x20");
    ASSERT_EQ(afterEdit.size(), 2u);
    EXPECT_EQ(afterEdit[0], "Enabled, C:0003CH, 4 Byte(s), Read"); // cut at the end of the space
    ASSERT_EQ(afterDelete.size(), 1u);
    EXPECT_EQ(afterDelete[0], "Enabled, C:00000H, 1 Byte(s), Read");
    EXPECT_TRUE(emptyButtons);
    EXPECT_EQ(DataBreakPoints().items.count, 0u);
    // Only the missing log expressions raise a message. The byte count is shortened silently.
    EXPECT_EQ(messages.Ids(), std::vector<uint32_t>{5112});
    EXPECT_EQ(DataBreakPoints().logFile, "/tmp/zenta hits.log");
}

TEST_F(BreakpointsTest, TheCodeBreakpointListAsksForAnAddressWhenTheChipTakesNoRanges)
{
    std::string promptTitle, promptText;
    std::vector<std::string> rows, afterClear;
    bool clearDisabled = false, setAtDisabled = false, clearEnabled = false;
    // The list starts empty, so there is nothing to clear, and no debug information names a source
    // file, so breakpoints at function entries cannot be set.
    WhenModalOpens<UbrkList>([&](UbrkList* d) {
        clearDisabled = !Enabled(d, UbrkList::IdClear) && !Enabled(d, UbrkList::IdClearAll) &&
                        !Enabled(d, UbrkList::IdClearSelected);
        setAtDisabled = !Enabled(d, UbrkList::IdSetAt);
        for (const char* address : {"0x20", "0x08"}) {
            // One answer serves one dialog, so a new one is registered before each click on Set.
            WhenModalOpens<PromptBox>([&, address](PromptBox* box) {
                promptTitle = box->windowTitle().toStdString();
                promptText = box->GetItemText(PromptBox::IdPrompt);
                SetText(box, PromptBox::IdCombo, address);
                Click(box, kIdOk);
            });
            Click(d, UbrkList::IdSet);
        }
        QListWidget* list = d->List();
        rows = Rows(list);
        clearEnabled = Enabled(d, UbrkList::IdClearSelected);
        // Rows keep the order in which they were set, so row 0 is address 0x20 although 0x08 is
        // lower.
        list->setCurrentRow(0);
        Click(d, UbrkList::IdClearSelected);
        afterClear = Rows(list);
        Click(d, UbrkList::IdClearAll);
        Click(d, kIdOk);
    });
    // The false argument stands for a chip without ranges, which makes Set ask for one address in
    // a prompt box.
    UbrkList dialog(0, false);
    EXPECT_EQ(dialog.Execute(), IDOK);
    EXPECT_TRUE(clearDisabled);
    EXPECT_TRUE(setAtDisabled);
    EXPECT_TRUE(clearEnabled);
    EXPECT_EQ(promptTitle, "Set code breakpoint");
    EXPECT_EQ(promptText, "Breakpoint &address");
    EXPECT_EQ(rows, (std::vector<std::string>{"0020 ... 0020", "0008 ... 0008"}));
    EXPECT_EQ(afterClear, std::vector<std::string>{"0008 ... 0008"});
    EXPECT_TRUE(UncondBreakPoints().Ranges().empty());
    // A single address is set with SetBreak but cleared as the range 32-32. Clearing all goes to
    // the chip as one call.
    EXPECT_EQ(chip.calls, (std::vector<std::string>{"set 32", "set 8", "clear 32-32", "clear all"}));
}

TEST_F(BreakpointsTest, TheCodeBreakpointListSetsAndClearsRangesWhenTheChipTakesThem)
{
    std::vector<std::string> titles;
    std::vector<std::string> rows;
    WhenModalOpens<UbrkList>([&](UbrkList* d) {
        // The second range lies inside the first. Clearing 0x14 to 0x15 out of 0x10 to 0x1F must
        // leave two pieces, 0x10 to 0x13 and 0x16 to 0x1F.
        const std::pair<const char*, const char*> ranges[] = {{"0x10", "0x1F"}, {"0x14", "0x15"}};
        for (uint32_t i = 0; i < 2; ++i) {
            // One dialog class serves both buttons, so its window title is recorded to tell them
            // apart.
            WhenModalOpens<UbrkRange>([&, i](UbrkRange* r) {
                titles.push_back(r->windowTitle().toStdString());
                SetText(r, UbrkRange::IdStart, ranges[i].first);
                SetText(r, UbrkRange::IdEnd, ranges[i].second);
                Click(r, kIdOk);
            });
            Click(d, i == 0 ? UbrkList::IdSet : UbrkList::IdClear);
        }
        rows = Rows(d->List());
        Click(d, kIdOk);
    });
    UbrkList dialog(0, true);
    dialog.Execute();
    EXPECT_EQ(titles, (std::vector<std::string>{"Set", "Clear"}));
    EXPECT_EQ(rows, (std::vector<std::string>{"0010 ... 0013", "0016 ... 001F"}));
    // The chip gets just the two requested operations; the pieces left after the split are not set
    // again.
    EXPECT_EQ(chip.calls, (std::vector<std::string>{"set 16-31", "clear 20-21"}));
}

TEST_F(BreakpointsTest, FunctionEntriesGetBreakpointsByTheirSourceFile)
{
    // Three functions: two with lines in main.c, one in ввод.c (its name in code page 1251, as
    // the program holds texts); a variable with a line as well.
    DebugTables& tables = TheDebugTables();
    // Lines refer to a file by its position in this vector, so the order of these three calls
    // matters: main.c is 0, the Cyrillic name is 1 and empty.c is 2.
    tables.files.push_back(SFile{0, "main.c", 0});
    tables.files.push_back(SFile{0, "\xE2\xE2\xEE\xE4.c", 0});
    tables.files.push_back(SFile{0, "empty.c", 0});
    // Each tuple is address, line and file index. The lines at 0x10, 0x20 and 0x28 belong to
    // main.c and the one at 0x18 to the second file.
    for (auto [address, line, file] : {std::tuple{0x10u, 3, 0}, {0x18u, 9, 1}, {0x20u, 12, 0}, {0x28u, 14, 0}})
        tables.lines.push_back(std::make_unique<LineEntry>(address, static_cast<uint16_t>(line),
                                                           static_cast<uint16_t>(file)));
    // One function type is enough for all the labels, which share its index.
    uint16_t function = AppendTypeRecord(std::make_unique<TIFunction>());
    AddGlobalSymbol("start", KindLabel, function, 0x10, 0);
    AddGlobalSymbol("read_key", KindLabel, function, 0x18, 0);
    AddGlobalSymbol("loop", KindLabel, function, 0x20, 0);
    // Has a line in main.c but is a variable, so it must get no breakpoint.
    AddGlobalSymbol("count", KindVariable, TypeInt, 0x28, 0);
    // A function without a line belongs to no source file, so it is left out even when all files
    // are chosen.
    AddGlobalSymbol("no_line", KindLabel, function, 0x30, 0);

    std::vector<std::string> files;
    uint32_t inFile = 0, inAll = 0;
    WhenModalOpens<UbrkList>([&](UbrkList* d) {
        // The function-entry dialog is reachable now that debug information names files.
        EXPECT_TRUE(Enabled(d, UbrkList::IdSetAt));
        WhenModalOpens<DlgSetAt>([&](DlgSetAt* s) {
            QListWidget* list = s->Files();
            files = Rows(list);
            Check(s, DlgSetAt::IdInFile, true);
            // Row 2 is empty.c. OK raises message 6536 and keeps the dialog open, so another file
            // can be chosen in it.
            list->setCurrentRow(2);
            Click(s, kIdOk); // empty.c has no function
            EXPECT_TRUE(s->isVisible());
            list->setCurrentRow(0);
            Click(s, kIdOk);
            // The count is read while the dialog still exists: two functions, start and loop, have
            // lines in main.c.
            inFile = s->set;
        });
        // The click blocks until the first dialog closes, so the next answer is registered only
        // after it.
        Click(d, UbrkList::IdSetAt);
        WhenModalOpens<DlgSetAt>([&](DlgSetAt* s) {
            Check(s, DlgSetAt::IdInAllFiles, true);
            Click(s, kIdOk);
            inAll = s->set;
        });
        Click(d, UbrkList::IdSetAt);
        Click(d, kIdOk);
    });
    UbrkList dialog(0, false);
    dialog.Execute();
    // The names come out as UTF-8, although the table holds the second one in code page 1251.
    EXPECT_EQ(files, (std::vector<std::string>{"main.c", "ввод.c", "empty.c"}));
    EXPECT_EQ(inFile, 2u);
    EXPECT_EQ(inAll, 3u);
    EXPECT_EQ(messages.Ids(), std::vector<uint32_t>{6536});
    // In the table's (name) order: loop, read_key, start.
    EXPECT_EQ(chip.calls, (std::vector<std::string>{"set 32", "set 16", "set 32", "set 24", "set 16"}));
    std::vector<std::pair<uint32_t, uint32_t>> ranges = UncondBreakPoints().Ranges();
    // Sorted so that the check does not depend on the order in which the ranges are kept.
    std::sort(ranges.begin(), ranges.end());
    // The second run sets 0x10 and 0x20 on the chip again, yet each address is held only once.
    EXPECT_EQ(ranges, (std::vector<std::pair<uint32_t, uint32_t>>{{0x10, 0x10}, {0x18, 0x18}, {0x20, 0x20}}));
}
