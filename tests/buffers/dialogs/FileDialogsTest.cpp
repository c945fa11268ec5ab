// The Load and Save dialogs driven through their controls: real files of each format loaded and
// saved, the histories that bring the choices back, the checks that keep a dialog open.
#include "buffers/BufferFiles.h"
#include "buffers/dialogs/DlgFileLoad.h"
#include "buffers/dialogs/DlgFileSave.h"
#include "buffers/dialogs/FileDialogSupport.h"
#include "buffers/dialogs/FileHistoryItems.h"
#include "buffers/ViewsTestSupport.h"
#include "buffers/formats/FormatTestSupport.h"

#include "common/FrameOptions.h"
#include "common/INIStream.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/dialog/ControlIds.h"
#include "programmer/ChipConfig.h"
#include "programmer/program/BufferSetup.h"
#include "platform/QtPresenter.h"
#include "platform/RecordingPresenter.h"
#include "tests/frame/dialog/ModalAnswers.h"
#include "tests/platform/FileDialogListing.h"
#include "programmer/DeviceSelection.h"

#include <QListWidget>
#include <QRadioButton>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>
#include <cstring>
#include <sys/resource.h>

namespace {

using namespace viewstest;

// Drives the Load and Save dialogs as an operator would, by typing, clicking and pressing OK, then
// checks files, buffer bytes, settings and history entries. Two buffers have a byte sub-level and
// a word sub-level each. A space number is buffer times 4 plus sub-level, so 4 is the first
// sub-level of buffer 1 and 5 its second. The format, space and address settings are globals
// shared by dialogs and tests, which is why they are reset before each test.
class FileDialogs : public ViewsFixture {
protected:
    void SetUp() override
    {
        ViewsFixture::SetUp();
        // The history has to create load and save entries of the right class, which the
        // dynamic_casts in the tests rely on.
        RegisterFileHistoryFactories();
        LoadFormat = LoadAddrSpace = SaveFormat = SaveAddrSpace = 0;
        LoadOffset = Neighbour::BinaryLoadAddress = 0;
        // An empty string here means a later match can only come from a load made by the test
        // itself.
        Neighbour::LastProgram[0] = 0;
        Use(2, {{0x8000, UnitByte}, {0x100, UnitWord}});
        // The 64 values 1, 8, 15 and so on are all different, so data loaded at a shifted address
        // cannot pass for the original.
        for (uint32_t i = 0; i < 0x40; ++i)
            pattern_.push_back(static_cast<uint8_t>(i * 7 + 1));
    }
    static QComboBox* Combo(SDialog& d, uint32_t id) { return qobject_cast<QComboBox*>(d.Item(id)); }
    static QListWidget* List(SDialog& d, uint32_t id) { return qobject_cast<QListWidget*>(d.Item(id)); }
    // The format buttons have consecutive ids, so a format number added to the first id finds its
    // button.
    static QRadioButton* Format(SDialog& d, uint16_t format)
    {
        return qobject_cast<QRadioButton*>(d.Item(kFormatButton0 + format));
    }
    // Saves the pattern from buffer 0, sub-level 0 through the Save dialog.
    void SaveThroughDialog(const std::string& path, uint16_t format, const char* start, const char* end)
    {
        Put(0, 0, pattern_);
        DlgFileSave d;
        d.show();
        Type(d.Item(DlgFileSave::IdFile), path.c_str());
        Click(Format(d, format));
        Type(d.Item(DlgFileSave::IdStart), start);
        Type(d.Item(DlgFileSave::IdEnd), end);
        Click(d.Item(kIdOk));
        // A failed ASSERT leaves only this helper and the calling test runs on; the last message
        // shown tells why the dialog stayed open.
        ASSERT_TRUE(d.isHidden()) << (Shown().empty() ? "" : Shown().back());
    }

    formattest::ScratchDir dir_;
    std::vector<uint8_t> pattern_;
    RecordingPresenter presenter_;
    // Declared after presenter_ and so destroyed before it: the registered pointer does not
    // outlive the presenter.
    ScopedPresenter scoped_{&presenter_};
};

TEST_F(FileDialogs, EveryFormatSavesAndLoadsBackIntoTheChosenBufferAndSubLevel)
{
    struct Case {
        uint16_t format;
        const char* name;
    } cases[] = {{0, "image.hex"}, {1, "image.bin"}, {2, "image.s"}, {5, "image.prg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir_.File(c.name);
        // The end address is inclusive, so 0 to 0x3F covers exactly the 0x40 bytes of the pattern.
        SaveThroughDialog(path, c.format, "0", "0x3F");
        EXPECT_EQ(SaveFormat, c.format);
        EXPECT_EQ(Level(0).fileName, path);

        DlgFileLoad d;
        // OK reaches the loading code through this callback. It must be set before the click, or
        // nothing connects the dialog to LoadBufferFile here.
        d.load = [] { LoadBufferFile(); };
        d.show();
        Type(d.Item(DlgFileLoad::IdFile), path.c_str());
        Click(Format(d, c.format));
        // Row 1 is the second buffer; with its first sub-level selected the space number becomes 1
        // * 4 + 0 = 4.
        List(d, DlgFileLoad::IdBuffers)->setCurrentRow(1);
        // A plain binary file carries no addresses, so its place is typed as a start. The other
        // formats here carry their own, and the offset is added: 0 + 0x200.
        if (c.format == 1)
            Type(d.Item(DlgFileLoad::IdStart), "0x100");
        else
            Type(d.Item(DlgFileLoad::IdOffset), "0x200");
        // Three of the formats load to the same 0x200. Without overwriting the target, the bytes
        // left by the previous format would satisfy the comparison.
        Level(4).memory->Fill(1, 0xEE);
        Click(d.Item(kIdOk));
        ASSERT_TRUE(d.isHidden());
        EXPECT_EQ(LoadAddrSpace, 4);
        EXPECT_EQ(LoadFormat, c.format);
        EXPECT_EQ(Bytes(4, c.format == 1 ? 0x100 : 0x200, 0x40), pattern_);
        // A completed load also records the path as the last program.
        EXPECT_STREQ(Neighbour::LastProgram, path.c_str());

        // Reopened, the dialog shows the same choices from the file's history entry.
        DlgFileLoad again;
        // Nothing is typed into this second dialog; whatever it shows was restored.
        again.show();
        EXPECT_EQ(Combo(again, DlgFileLoad::IdFile)->currentText().toStdString(), path);
        EXPECT_TRUE(Format(again, c.format)->isChecked());
        EXPECT_EQ(List(again, DlgFileLoad::IdBuffers)->currentRow(), 1);
        EXPECT_EQ(List(again, DlgFileLoad::IdLevels)->currentRow(), 0);
        // Only the field the format uses is compared, the start for binary and the offset for the
        // others.
        EXPECT_EQ(Combo(again, c.format == 1 ? DlgFileLoad::IdStart : DlgFileLoad::IdOffset)->currentText(),
                  c.format == 1 ? "0x100" : "0x200");
    }
}

TEST_F(FileDialogs, AddressFieldsFollowTheFormatAndChosenFilesRestoreTheirChoices)
{
    DlgFileLoad d;
    d.show();
    // The two fields are never enabled together, and format 4 takes neither of them.
    struct Row {
        uint16_t format;
        bool start, offset;
    } rows[] = {{0, false, true}, {1, true, false}, {2, false, true}, {4, false, false}, {5, false, true}, {6, false, true}};
    for (const Row& r : rows) {
        Click(Format(d, r.format));
        EXPECT_EQ(d.Item(DlgFileLoad::IdStart)->isEnabled(), r.start) << r.format;
        EXPECT_EQ(d.Item(DlgFileLoad::IdOffset)->isEnabled(), r.offset) << r.format;
    }
    EXPECT_FALSE(Format(d, 3)->isEnabled()) << "POF only for a device whose images are fuse maps";
    {
        DevDescr fuseMaps;
        fuseMaps.fileFormat.SetValue(static_cast<FileFormat>(1));
        // The selection now points at a local object. It has to be set before the dialog is built
        // and cleared before the block ends, or later code would follow a dangling pointer.
        Selection().devDescr = &fuseMaps;
        DlgFileLoad pof;
        pof.show();
        EXPECT_TRUE(Format(pof, 3)->isEnabled());
        Click(Format(pof, 3));
        EXPECT_FALSE(pof.Item(DlgFileLoad::IdStart)->isEnabled());
        EXPECT_FALSE(pof.Item(DlgFileLoad::IdOffset)->isEnabled());
        Selection().devDescr = nullptr;
    }

    auto* entry = new FileLoadHistoryItem("/data/old.bin");
    entry->Format = 1;
    // The number is 29, which is buffer 7, sub-level 1. With two buffers the buffer part falls
    // back to 0 while the sub-level part is kept.
    entry->AddrSpace = 4 * 7 + 1; // a buffer that no longer exists: buffer 0, sub-level 1
    entry->BinLoadAddr = "0x20";
    TheInputHistory().Add(entry, kLoadHistoryList);
    // A second, newer entry means old.bin has to be picked from the list for its choices to
    // appear.
    TheInputHistory().Add(new FileLoadHistoryItem("/data/new.hex"), kLoadHistoryList);
    DlgFileLoad e;
    e.show();
    QComboBox* file = Combo(e, DlgFileLoad::IdFile);
    file->setCurrentIndex(file->findText("/data/old.bin"));
    // In Qt, setCurrentIndex does not emit activated, which stands for a choice by the user, so
    // the signal is sent by hand.
    emit file->activated(file->currentIndex());
    EXPECT_TRUE(Format(e, 1)->isChecked());
    EXPECT_FALSE(Format(e, 0)->isChecked());
    EXPECT_EQ(List(e, DlgFileLoad::IdBuffers)->currentRow(), 0);
    EXPECT_EQ(List(e, DlgFileLoad::IdLevels)->currentRow(), 1);
    // The address comes back as the text that was stored, not as a number formatted anew.
    EXPECT_EQ(Combo(e, DlgFileLoad::IdStart)->currentText(), "0x20");
    EXPECT_TRUE(e.Item(DlgFileLoad::IdStart)->isEnabled());
}

TEST_F(FileDialogs, LoadChecksKeepTheDialogOpenAndChangeNoSetting)
{
    const std::string path = dir_.File("small.bin");
    formattest::WriteFile(path, "abc");
    // Each case breaks one rule: the file must exist, and a binary start must lie inside the
    // sub-level, whose last byte is 0x7FFF.
    struct Case {
        const char* file;
        uint16_t format;
        const char* start;
        const char* message;
        uint32_t focus;
    } cases[] = {
        {"/no/such/file.bin", 0, "0", "5229", DlgFileLoad::IdFile},
        {path.c_str(), 1, "0x8000", "5043", DlgFileLoad::IdStart},
    };
    int loads = 0;
    for (const Case& c : cases) {
        Shown().clear();
        DlgFileLoad d;
        // Counting calls instead of loading shows whether a refused dialog gets as far as the
        // load.
        d.load = [&] { ++loads; };
        d.show();
        Type(d.Item(DlgFileLoad::IdFile), c.file);
        Click(Format(d, c.format));
        Type(d.Item(DlgFileLoad::IdStart), c.start);
        Click(d.Item(kIdOk));
        EXPECT_FALSE(d.isHidden()) << c.message;
        EXPECT_TRUE(WasShown(c.message)) << c.message;
        QWidget* focus = d.focusWidget();
        // An editable combo box may hand the focus to its inner line edit, so a focused child of
        // the expected control counts too.
        EXPECT_TRUE(focus && (focus == d.Item(c.focus) || focus->parentWidget() == d.Item(c.focus))) << c.message;
    }
    EXPECT_EQ(loads, 0);
    // The second case had format 1 chosen and 0x8000 typed; neither may reach the globals when OK
    // is refused.
    EXPECT_EQ(LoadFormat, 0);
    EXPECT_EQ(Neighbour::BinaryLoadAddress, 0u);
}

TEST_F(FileDialogs, SaveAllRangeChecksAndOneUnitFiles)
{
    Level(0).chipStart = 0;
    Level(0).chipEnd = 0x7FFF;
    DlgFileSave d;
    d.show();
    // All copies the chip range of the selected sub-level into both address fields.
    Click(d.Item(DlgFileSave::IdAll));
    EXPECT_EQ(Combo(d, DlgFileSave::IdStart)->currentText(), "0H");
    EXPECT_EQ(Combo(d, DlgFileSave::IdEnd)->currentText(), "7FFFH");
    // A hexadecimal number that would begin with a letter gets a leading zero, so FFFFH becomes
    // 0FFFFH while 7FFFH stays as it is.
    EXPECT_EQ(FormatAllAddress(0xFFFF), "0FFFFH");
    // Another sub-level selected: its range comes in by itself.
    Level(1).chipEnd = 0xFF;
    List(d, DlgFileSave::IdLevels)->setCurrentRow(1);
    EXPECT_EQ(Combo(d, DlgFileSave::IdEnd)->currentText(), "0FFH");
    EXPECT_FALSE(Format(d, 3)->isEnabled());

    const std::string path = dir_.File("keep.bin");
    // The file exists beforehand, so a save that opened it before checking the range would be
    // noticed.
    formattest::WriteFile(path, "old contents");
    Type(d.Item(DlgFileSave::IdFile), path.c_str());
    Click(Format(d, 1));
    // Start 5 with end 4 is a reversed range, refused with 5078. The dialog stays open, and the
    // next attempts reuse the start already typed.
    Type(d.Item(DlgFileSave::IdStart), "5");
    Type(d.Item(DlgFileSave::IdEnd), "4");
    Click(d.Item(kIdOk));
    EXPECT_FALSE(d.isHidden());
    EXPECT_TRUE(WasShown("5078"));
    EXPECT_EQ(formattest::ReadFile(path), "old contents") << "a refused save leaves the file alone";
    // Sub-level 1 has 0x100 words, so its last address is 0xFF and 0x100 lies just outside.
    Type(d.Item(DlgFileSave::IdEnd), "0x100");
    Click(d.Item(kIdOk));
    EXPECT_TRUE(WasShown("5043"));

    // Start = end writes one unit (a word of sub-level 1).
    Put(1, 10, {0x34, 0x12});
    Type(d.Item(DlgFileSave::IdEnd), "5");
    Click(d.Item(kIdOk));
    ASSERT_TRUE(d.isHidden());
    EXPECT_EQ(formattest::ReadFile(path), std::string("\x34\x12", 2));
    auto* entry = dynamic_cast<FileSaveHistoryItem*>(TheInputHistory().GetItem(kSaveHistoryList, 0));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text, path);
    // The entry stores the space as one number: buffer 0, sub-level 1 gives 1.
    EXPECT_EQ(entry->AddrSpace, 1);
    EXPECT_EQ(entry->Format, 1);
    // Addresses are kept as typed, without the H form that All produces.
    EXPECT_EQ(entry->StartAddr, "5");
    EXPECT_EQ(entry->EndAddr, "5");
}

// Each buffer counts its sub-levels in its own units: whichever buffer is chosen, by a click or
// with a file of the history, the sub-level list names that buffer's units, the same sub-level
// selected.
TEST_F(FileDialogs, TheSubLevelListNamesTheUnitsOfTheBufferChosen)
{
    // Buffer 1 forces bytes; buffer 0 keeps the device's words.
    Level(5).forceByte = 1;
    // Flag and unit are set together because the level is changed by hand here, with no buffer
    // setup to derive one from the other.
    Level(5).unit = UnitByte;
    for (uint16_t list : {kLoadHistoryList, kSaveHistoryList}) {
        // words.bin is added last, and each dialog then opens on buffer 0, as the ASSERT on the
        // current row requires. forced.bin stays in the list to be picked later.
        for (auto [name, space] : {std::pair{"forced.bin", 5}, std::pair{"words.bin", 0}}) {
            // The list number decides which class is created, so exactly one of the two casts
            // below succeeds and sets the space.
            HistoryItem* entry = CreateHistoryItem(list, name);
            if (auto* load = dynamic_cast<FileLoadHistoryItem*>(entry))
                load->AddrSpace = static_cast<uint16_t>(space);
            if (auto* save = dynamic_cast<FileSaveHistoryItem*>(entry))
                save->AddrSpace = static_cast<uint16_t>(space);
            TheInputHistory().Add(entry, list);
        }
    }
    for (bool save : {false, true}) {
        SCOPED_TRACE(save ? "Save" : "Load");
        std::unique_ptr<SDialog> d;
        if (save)
            d = std::make_unique<DlgFileSave>();
        else
            d = std::make_unique<DlgFileLoad>();
        d->show();
        // The Load dialog's ids are used for the Save dialog as well, so both dialogs must number
        // these two lists alike.
        QListWidget* buffers = List(*d, DlgFileLoad::IdBuffers);
        QListWidget* levels = List(*d, DlgFileLoad::IdLevels);
        // The text is read anew at each call, since the list changes with the buffer. With no
        // second row the empty string fails the check instead of reading a missing item.
        auto secondLevel = [&] { return levels->count() > 1 ? levels->item(1)->text().toStdString() : std::string(); };
        ASSERT_EQ(buffers->currentRow(), 0);
        // Selecting the second row first makes a reset to row 0 on a change of buffer visible.
        levels->setCurrentRow(1);
        const struct {
            int buffer;
            const char* unit;
        } clicks[] = {{1, "bytes"}, {0, "words"}, {1, "bytes"}};
        for (const auto& click : clicks) {
            buffers->setCurrentRow(click.buffer);
            EXPECT_TRUE(secondLevel().ends_with(click.unit)) << click.buffer << ": " << secondLevel();
            EXPECT_EQ(levels->currentRow(), 1) << click.buffer;
        }
        // Back on buffer 0, picking forced.bin has to move both the buffer and the unit names.
        buffers->setCurrentRow(0);
        QComboBox* file = Combo(*d, save ? uint32_t{DlgFileSave::IdFile} : uint32_t{DlgFileLoad::IdFile});
        file->setCurrentIndex(file->findText("forced.bin"));
        emit file->activated(file->currentIndex());
        EXPECT_EQ(buffers->currentRow(), 1);
        EXPECT_EQ(levels->currentRow(), 1);
        EXPECT_TRUE(secondLevel().ends_with("bytes")) << secondLevel();
    }
}

TEST_F(FileDialogs, AFailedSaveKeepsTheOldFileAndNamesNothing)
{
    const std::string path = dir_.File("old.bin");
    formattest::WriteFile(path, "previous save");
    DlgFileSave d;
    d.show();
    Type(d.Item(DlgFileSave::IdFile), path.c_str());
    Click(Format(d, 1));
    Type(d.Item(DlgFileSave::IdStart), "0");
    // The range is 0x8000 bytes, eight times the 4096 the limit set below allows, so the write
    // must break off midway.
    Type(d.Item(DlgFileSave::IdEnd), "0x7FFF");
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Exceeding the file size limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // lets the write fail with an error the save code can handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered; the hard limit stays, so the old value can be set again
    // without privileges.
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    Click(d.Item(kIdOk));
    ::setrlimit(RLIMIT_FSIZE, &old);
    // Limit and handler belong to the whole process and are put back before the checks, which may
    // write output themselves.
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(formattest::ReadFile(path), "previous save");
    // The old file must be the only one in the folder: no partly written file may stay beside it.
    EXPECT_EQ(dir_.Names(), std::vector<std::string>{"old.bin"});
    EXPECT_EQ(Level(0).fileName, "") << "a file that was not written is not named";
}

TEST_F(FileDialogs, BrowseKeepsTheCaseOfTheChosenNameAndCancelLeavesDefaultFields)
{
    DlgFileLoad d;
    d.show();
    Type(d.Item(DlgFileLoad::IdFile), "/data/Typed.HEX");
    // The answer is stored before the click because the recording presenter has no user to wait
    // for.
    presenter_.AnswerFile("/data/Mixed/Case.HEX");
    Click(d.Item(DlgFileLoad::IdBrowse));
    ASSERT_EQ(presenter_.Boxes().size(), 1u);
    EXPECT_EQ(presenter_.Boxes()[0].caption, "Load file");
    EXPECT_EQ(Combo(d, DlgFileLoad::IdFile)->currentText(), "/data/Mixed/Case.HEX");
    // The name typed before browsing is in the history although OK was never pressed, and its
    // entry has the default fields.
    auto* entry = dynamic_cast<FileLoadHistoryItem*>(TheInputHistory().FindItem(kLoadHistoryList, "/data/Typed.HEX"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Format, 0);
    EXPECT_EQ(entry->AddrSpace, 0);
    EXPECT_EQ(entry->Offset, "0");
}

// Browse on the real presenter: the format's filter and "All files (*.*)", each label once; the
// format's patterns list its files, "All files" every file, names without a dot too.
TEST_F(FileDialogs, BrowseOffersTheFormatsFilesAndThenAllFiles)
{
    namespace fs = std::filesystem;
    // The process number keeps test runs going on at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("zenta-browse-" + std::to_string(getpid()));
    fs::create_directories(folder);
    for (const char* name : {"Makefile", "a.hex", "b.s", "c.mot", "прошивка.bin"})
        std::ofstream(folder / name) << "x\n";
    QtPresenter real;
    // The real presenter replaces the fixture's recording one for this test, because the filters
    // and listed names exist only in an actual file dialog.
    ScopedPresenter shown(&real);
    DlgFileLoad d;
    d.show();
    Type(d.Item(DlgFileLoad::IdFile), (folder.string() + "/a.hex").c_str());
    Click(Format(d, 2));
    QStringList labels, motorola, all;
    // The callback is registered before Browse is clicked: the click does not return until the
    // modal dialog closes, and the callback is what closes it.
    WhenModalOpens<QFileDialog>([&](QFileDialog* dialog) {
        labels = FilterLabels(dialog);
        motorola = ListedNames(dialog);
        // Index 1 is the second filter, the one that lists everything; the names above were
        // collected under the first.
        PickFilter(dialog, 1);
        all = ListedNames(dialog);
        static_cast<QDialog*>(dialog)->reject();
    });
    Click(d.Item(DlgFileLoad::IdBrowse));
    EXPECT_EQ(labels, (QStringList{"Motorola S files", "All files (*.*)"}));
    // The patterns of this format take in .hex besides .s and .mot, but neither .bin nor a name
    // without a dot.
    EXPECT_EQ(motorola, (QStringList{"a.hex", "b.s", "c.mot"}));
    EXPECT_EQ(all, (QStringList{"Makefile", "a.hex", "b.s", "c.mot", QString::fromUtf8("прошивка.bin")}));
    fs::remove_all(folder);
}

TEST_F(FileDialogs, HistoryEntriesKeepTheirFieldsInTheHistoriesFile)
{
    auto* load = new FileLoadHistoryItem("a.bin");
    load->AddrSpace = 5;
    load->Format = 1;
    load->BinLoadAddr = "100H";
    load->Offset = "7";
    TheInputHistory().Add(load, kLoadHistoryList);
    auto* save = new FileSaveHistoryItem("b.hex");
    save->StartAddr = "1";
    save->EndAddr = "0FFH";
    TheInputHistory().Add(save, kSaveHistoryList);
    const std::string file = dir_.File("ZP.HST");
    ASSERT_TRUE(TheInputHistory().Save(file));
    const std::string text = formattest::ReadFile(file);
    // Load and save entries go into separate sections, so the first entry of one list does not
    // overwrite that of the other.
    EXPECT_NE(text.find("[5077_0]"), std::string::npos) << text;
    EXPECT_NE(text.find("[512F_0]"), std::string::npos) << text;
    // With the lists emptied, anything found afterwards must have come from the file.
    TheInputHistory().Clear();
    TheInputHistory().Load(file);
    // The cast succeeds only if reading created the entry in its own class, not as a plain history
    // item.
    auto* back = dynamic_cast<FileLoadHistoryItem*>(TheInputHistory().GetItem(kLoadHistoryList, 0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->text, "a.bin");
    EXPECT_EQ(back->AddrSpace, 5);
    EXPECT_EQ(back->Format, 1);
    EXPECT_EQ(back->BinLoadAddr, "100H");
    EXPECT_EQ(back->Offset, "7");
    auto* saved = dynamic_cast<FileSaveHistoryItem*>(TheInputHistory().GetItem(kSaveHistoryList, 0));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->EndAddr, "0FFH");
}

// The dialogs over a real device: its buffers and sub-levels as the device selection makes them.
class FileDialogsOnDevice : public ViewsFixture {
protected:
    void SetUp() override
    {
        // The environment belongs to the process, so the value found is kept for TearDown. The
        // optional tells a variable that was unset from one that was empty.
        if (const char* sim = std::getenv("ZENTA_SIM_DIR"))
            oldSimDir_ = sim;
        setenv("ZENTA_SIM_DIR", dir_.File("SIM").c_str(), 1);
        StartDemoSelection();
        ViewsFixture::SetUp();
        RegisterFileHistoryFactories();
        LoadFormat = LoadAddrSpace = SaveFormat = SaveAddrSpace = 0;
        LoadOffset = Neighbour::BinaryLoadAddress = 0;
        Neighbour::LastProgram[0] = 0;
        // The program's number forms, "0FFFH" among them, in the address fields.
        Neighbour::SetExpressionEvaluator(&Evaluate);
        // Selecting a device calls these hooks; empty functions let it run without a main window.
        auto& hooks = DeviceSelectionHooks();
        hooks.endProgram = [] {};
        hooks.setTitle = [](const std::string&) {};
        hooks.openChipInfoWindow = [] {};
        OpenDeviceOptionsFile(dir_.File("VELTA.OPS"));
    }
    // Undoes SetUp in reverse: the demo selection was started before the base fixture and ends
    // after it.
    void TearDown() override
    {
        CloseDeviceOptionsFile();
        Neighbour::SetExpressionEvaluator(nullptr);
        ViewsFixture::TearDown();
        EndDemoSelection();
        Neighbour::LastProgram[0] = 0;
        if (oldSimDir_)
            setenv("ZENTA_SIM_DIR", oldSimDir_->c_str(), 1);
        else
            unsetenv("ZENTA_SIM_DIR");
    }
    // Messages shown during the selection are dropped, so a test sees only those of its own
    // dialogs.
    void Select(const char* device)
    {
        chip_->SelectDevice(device);
        ASSERT_FALSE(BufferList().empty()) << device;
        Shown().clear();
    }
    // Another buffer of the device, its first sub-level counted in bytes when forceByte.
    void AddBuffer(bool forceByte)
    {
        // The new buffer goes to the end of the list, and its space numbers follow from that
        // position: the second buffer starts at 4, the third at 8.
        BufferList().push_back(std::make_unique<Buffer>(NewBufferName()));
        Buffer& buffer = *BufferList().back();
        ASSERT_TRUE(ApplyBufferSetup(buffer, buffer.name, std::nullopt, forceByte));
    }
    // A pattern over the whole sub-level that no blank fill reproduces.
    std::vector<uint8_t> Pattern(uint16_t id, uint8_t seed)
    {
        std::vector<uint8_t> bytes(Level(id).size);
        // Multiples of 7 alone would repeat every 256 bytes. Adding i >> 8 shifts each page
        // against the one before: byte 0 is the seed, byte 0x100 is the seed plus 1.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 7 + (i >> 8) + seed);
        Put(id, 0, bytes);
        return bytes;
    }
    static QListWidget* List(SDialog& d, uint32_t id) { return qobject_cast<QListWidget*>(d.Item(id)); }
    static std::string Text(SDialog& d, uint32_t id)
    {
        return qobject_cast<QComboBox*>(d.Item(id))->currentText().toStdString();
    }
    static std::vector<std::string> Rows(QListWidget* list)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < list->count(); ++i)
            rows.push_back(list->item(i)->text().toStdString());
        return rows;
    }
    // The operator's choice of a row: a click on it, or the arrow keys from the row shown.
    static void Choose(QListWidget* list, int row, bool mouse)
    {
        ASSERT_LT(row, list->count());
        if (mouse) {
            QListWidgetItem* item = list->item(row);
            // A click lands only on what is visible, so the row is scrolled into view before its
            // rectangle is taken.
            list->scrollToItem(item);
            const QPoint at = list->visualItemRect(item).center();
            ASSERT_TRUE(list->viewport()->rect().contains(at));
            // An item view receives its mouse events through the viewport, and the rectangle is in
            // viewport coordinates.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            return;
        }
        list->setFocus(Qt::TabFocusReason);
        // At most count() keys are sent, so a list that ignores them cannot hang the test; callers
        // check the row reached.
        for (int guard = 0; list->currentRow() != row && guard < list->count(); ++guard)
            QTest::keyClick(list, list->currentRow() < row ? Qt::Key_Down : Qt::Key_Up);
    }

    formattest::ScratchDir dir_;
    std::optional<std::string> oldSimDir_;
    RecordingPresenter presenter_;
    ScopedPresenter scoped_{&presenter_};
};

// A sub-level chosen in Save brings in its own range, and the one the dialog opened on gets back
// the range it opened with: OK writes the whole chosen range, by a click as by the keys.
TEST_F(FileDialogsOnDevice, SaveTakesTheRangeOfTheSubLevelChosenAndWritesAllOfIt)
{
    Select("Atmel^AT89C51");
    const std::vector<uint8_t> code = Pattern(0, 0);
    for (bool mouse : {true, false}) {
        SCOPED_TRACE(mouse ? "mouse" : "keys");
        const std::string path = dir_.File(mouse ? "code-clicked.bin" : "code-keyed.bin");
        // Otherwise the second pass would open on the file and range remembered from the first.
        TheInputHistory().Clear();
        DlgFileSave d;
        d.show();
        QListWidget* levels = List(d, DlgFileSave::IdLevels);
        ASSERT_EQ(Rows(levels), (std::vector<std::string>{"Code (4 K), bytes", "Lock bits (1), bits"}));
        ASSERT_EQ(levels->currentRow(), 0);
        ASSERT_EQ(Text(d, DlgFileSave::IdEnd), "0FFFH");
        // Coming back to row 0 must give the opening text 0, not 0H. That difference shows the
        // first range was restored and not worked out again.
        const struct {
            int row;
            const char* start;
            const char* end;
        } choices[] = {{1, "0H", "2H"}, {0, "0", "0FFFH"}, {1, "0H", "2H"}, {0, "0", "0FFFH"}};
        for (const auto& c : choices) {
            Choose(levels, c.row, mouse);
            EXPECT_EQ(levels->currentRow(), c.row);
            EXPECT_EQ(Text(d, DlgFileSave::IdStart), c.start) << c.row;
            EXPECT_EQ(Text(d, DlgFileSave::IdEnd), c.end) << c.row;
        }
        Type(d.Item(DlgFileSave::IdFile), path.c_str());
        Click(d.Item(kFormatButton0 + 1));
        Click(d.Item(kIdOk));
        ASSERT_TRUE(d.isHidden()) << (Shown().empty() ? "" : Shown().back());
        EXPECT_EQ(SaveAddrSpace, 0);
        const std::string written = formattest::ReadFile(path);
        // The size is compared separately because it prints usefully; the contents go through
        // EXPECT_TRUE so that a mismatch does not print 4 K of bytes.
        EXPECT_EQ(written.size(), code.size());
        EXPECT_TRUE(written == std::string(code.begin(), code.end())) << "the whole code sub-level";
    }

    // A part of the code kept with the file in its history comes back with the code's row.
    const std::string part = dir_.File("part.bin");
    auto* entry = new FileSaveHistoryItem(part.c_str());
    entry->Format = 1;
    entry->StartAddr = "10H";
    entry->EndAddr = "1FH";
    // As the newest entry, this one supplies the file name and range the dialog opens with;
    // nothing is typed before OK.
    TheInputHistory().Add(entry, kSaveHistoryList);
    DlgFileSave d;
    d.show();
    QListWidget* levels = List(d, DlgFileSave::IdLevels);
    // Leaving for the lock bits and returning must bring back 10H to 1FH, not the full code range.
    Choose(levels, 1, true);
    EXPECT_EQ(Text(d, DlgFileSave::IdEnd), "2H");
    Choose(levels, 0, true);
    EXPECT_EQ(Text(d, DlgFileSave::IdStart), "10H");
    EXPECT_EQ(Text(d, DlgFileSave::IdEnd), "1FH");
    Click(d.Item(kIdOk));
    ASSERT_TRUE(d.isHidden()) << (Shown().empty() ? "" : Shown().back());
    // The inclusive range 10H to 1FH is 16 bytes, hence the exclusive bound at 0x20.
    EXPECT_TRUE(formattest::ReadFile(part) == std::string(code.begin() + 0x10, code.begin() + 0x20));
}

// A buffer counted in bytes beside buffers of the device's words: choosing it by a click or by the
// keys names its bytes in the sub-level list, gives Save its whole byte range and Load its place.
TEST_F(FileDialogsOnDevice, AForcedByteBufferChosenAmongWordBuffersIsSavedAndLoadedWhole)
{
    Select("AMD^AM27C1024");
    // Buffer 0 comes from the device; these two become buffer 1, in bytes, and buffer 2, in words.
    AddBuffer(true);
    AddBuffer(false);
    ASSERT_EQ(Level(4).unit, UnitByte);
    // The same memory is 0x10000 words or 0x20000 bytes, which is why the expected ends are 0FFFFH
    // and 1FFFFH.
    ASSERT_EQ(Level(4).size, 0x20000u);
    const std::vector<uint8_t> bytes = Pattern(4, 3);
    // The steps alternate between the two units and finish on buffer 1, the one OK must act on.
    const struct {
        int buffer;
        const char* unit;
        const char* end;
    } choices[] = {{2, "words", "0FFFFH"}, {1, "bytes", "1FFFFH"}, {0, "words", "0FFFFH"}, {1, "bytes", "1FFFFH"}};
    for (bool mouse : {true, false}) {
        SCOPED_TRACE(mouse ? "mouse" : "keys");
        const std::string path = dir_.File(mouse ? "bytes-clicked.bin" : "bytes-keyed.bin");
        TheInputHistory().Clear();
        // Starting from space 0 makes the 4 found after the save the result of the choice in the
        // list.
        SaveAddrSpace = 0;
        {
            DlgFileSave d;
            d.show();
            QListWidget* buffers = List(d, DlgFileSave::IdBuffers);
            QListWidget* levels = List(d, DlgFileSave::IdLevels);
            ASSERT_EQ(buffers->count(), 3);
            for (const auto& c : choices) {
                Choose(buffers, c.buffer, mouse);
                EXPECT_EQ(buffers->currentRow(), c.buffer);
                EXPECT_TRUE(Rows(levels).at(0).ends_with(c.unit)) << c.buffer << ": " << Rows(levels).at(0);
                EXPECT_EQ(levels->currentRow(), 0) << c.buffer;
                EXPECT_EQ(Text(d, DlgFileSave::IdEnd), c.end) << c.buffer;
            }
            Type(d.Item(DlgFileSave::IdFile), path.c_str());
            Click(d.Item(kFormatButton0 + 1));
            Click(d.Item(kIdOk));
            ASSERT_TRUE(d.isHidden()) << (Shown().empty() ? "" : Shown().back());
        }
        EXPECT_EQ(SaveAddrSpace, 4);
        const std::string written = formattest::ReadFile(path);
        EXPECT_EQ(written.size(), bytes.size());
        EXPECT_TRUE(written == std::string(bytes.begin(), bytes.end())) << "all 128 K bytes of buffer 1";

        // The saved data is wiped from memory, so only the load can bring the pattern back.
        Level(4).Fill(0xFF);
        SaveAddrSpace = 0;
        // With no history left, the Load dialog cannot take buffer 1 or the path from the save
        // just made.
        TheInputHistory().Clear();
        DlgFileLoad d;
        d.load = [] { LoadBufferFile(); };
        d.show();
        QListWidget* buffers = List(d, DlgFileLoad::IdBuffers);
        QListWidget* levels = List(d, DlgFileLoad::IdLevels);
        for (const auto& c : choices) {
            Choose(buffers, c.buffer, mouse);
            EXPECT_EQ(buffers->currentRow(), c.buffer);
            EXPECT_TRUE(Rows(levels).at(0).ends_with(c.unit)) << c.buffer << ": " << Rows(levels).at(0);
        }
        Type(d.Item(DlgFileLoad::IdFile), path.c_str());
        Click(d.Item(kFormatButton0 + 1));
        Type(d.Item(DlgFileLoad::IdStart), "0");
        Click(d.Item(kIdOk));
        ASSERT_TRUE(d.isHidden()) << (Shown().empty() ? "" : Shown().back());
        // Space 4 shows that the last buffer chosen, not the one the dialog opened on, received
        // the file.
        EXPECT_EQ(LoadAddrSpace, 4);
        EXPECT_TRUE(Bytes(4, 0, 0x20000) == bytes) << "the file back in buffer 1";
    }
}

} // namespace
