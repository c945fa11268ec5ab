// The CPU-memory Load and Save dialogs driven through their controls, once through the real
// Qt presenter: the settings and history entries an accepted OK leaves, the checks that keep
// them open, the choices a file from the drop-down list brings back.
#include "buffers/cpu/CpuFileDialogs.h"
#include "buffers/cpu/CpuMemoryFiles.h"
#include "buffers/BufferFiles.h"
#include "buffers/dialogs/FileDialogSupport.h"
#include "buffers/dialogs/FileHistoryItems.h"
#include "buffers/dialogs/DlgFileLoad.h"
#include "buffers/ViewsTestSupport.h"
#include "buffers/formats/FormatTestSupport.h"

#include "common/FrameOptions.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/dialog/ControlIds.h"
#include "buffers/BufferFileHooks.h"
#include "frame/main/ApWindowZENTA.h"
#include "platform/Directories.h"
#include "platform/QtPresenter.h"
#include "platform/RecordingPresenter.h"

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QTimer>

#include <cstring>

namespace {

using namespace viewstest;
using CpuMemory::FileLoad;
using CpuMemory::FileSave;

class CpuFileDialogs : public ViewsFixture {
protected:
    void SetUp() override
    {
        ViewsFixture::SetUp();
        RegisterFileHistoryFactories();
        LoadFormat = LoadAddrSpace = SaveFormat = SaveAddrSpace = 0;
        Neighbour::BinaryLoadAddress = 0;
        Use(1, {{0x100, UnitByte}});
        Put(0, 0, {1, 2, 3, 4, 5, 6, 7, 8});
    }
    static QComboBox* Combo(SDialog& d, uint32_t id) { return qobject_cast<QComboBox*>(d.Item(id)); }
    static QRadioButton* Format(SDialog& d, uint16_t format)
    {
        return qobject_cast<QRadioButton*>(d.Item(kFormatButton0 + format));
    }
    // The focus on the field (or on the edit inside a combo box).
    static bool Focused(SDialog& d, uint32_t id)
    {
        QWidget* focus = d.focusWidget();
        return focus && (focus == d.Item(id) || focus->parentWidget() == d.Item(id));
    }
    static FileSaveHistoryItem* SaveEntry()
    {
        return dynamic_cast<FileSaveHistoryItem*>(TheInputHistory().GetItem(kSaveHistoryList, 0));
    }
    formattest::ScratchDir dir_;
    RecordingPresenter presenter_;
    ScopedPresenter scoped_{&presenter_};
};

TEST_F(CpuFileDialogs, SaveSetsTheSettingsAndKeepsTheChoicesWithTheFile)
{
    const std::string path = dir_.File("cpu.bin");
    FileSave d;
    d.show();
    EXPECT_EQ(Combo(d, FileSave::IdStart)->currentText(), "0") << "no history yet";
    EXPECT_TRUE(Format(d, 0)->isChecked());
    Type(d.Item(FileSave::IdFile), path.c_str());
    Type(d.Item(FileSave::IdStart), "2");
    Type(d.Item(FileSave::IdEnd), "5");
    Click(Format(d, kCpuBinary));
    Click(d.Item(kIdOk));
    ASSERT_TRUE(d.isHidden()) << (Shown().empty() ? "" : Shown().back());
    EXPECT_EQ(d.FileName(), path);
    EXPECT_EQ(SaveFormat, kCpuBinary);
    EXPECT_EQ(SaveStartAddress, 2u);
    EXPECT_EQ(SaveEndAddress, 5u);
    ASSERT_NE(SaveEntry(), nullptr);
    EXPECT_EQ(SaveEntry()->Text(), path);
    EXPECT_EQ(SaveEntry()->Format, kCpuBinary);
    EXPECT_EQ(SaveEntry()->StartAddr, "2");
    EXPECT_EQ(SaveEntry()->EndAddr, "5");

    // Reopened: the address fields show their newest entries; the file from the list brings its format back.
    FileSave again;
    again.show();
    EXPECT_EQ(Combo(again, FileSave::IdStart)->currentText(), "2");
    EXPECT_EQ(Combo(again, FileSave::IdEnd)->currentText(), "5");
    Click(Format(again, kCpuAsciiDump));
    Combo(again, FileSave::IdFile)->setCurrentText(QString::fromStdString(path));
    again.FileChosen();
    EXPECT_TRUE(Format(again, kCpuBinary)->isChecked());
}

TEST_F(CpuFileDialogs, ChecksKeepTheSaveDialogOpenOnTheField)
{
    struct Case {
        const char* start;
        const char* end;
        std::string file;
        const char* message;
        uint32_t focus;
    } cases[] = {
        {"6", "5", dir_.File("a.bin"), "5078", FileSave::IdEnd},
        {"x", "5", dir_.File("a.bin"), "", FileSave::IdStart},
        {"0", "y", dir_.File("a.bin"), "", FileSave::IdEnd},
        {"0", "5", dir_.File("no/such/dir/a.bin"), "5230", FileSave::IdFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus);
        Shown().clear();
        FileSave d;
        d.show();
        Type(d.Item(FileSave::IdFile), c.file.c_str());
        Type(d.Item(FileSave::IdStart), c.start);
        Type(d.Item(FileSave::IdEnd), c.end);
        Click(d.Item(kIdOk));
        EXPECT_FALSE(d.isHidden());
        if (*c.message) {
            EXPECT_TRUE(WasShown(c.message));
        }
        EXPECT_TRUE(Focused(d, c.focus));
    }
}

TEST_F(CpuFileDialogs, LoadOffersItsOwnControlsOfTheLoadTemplate)
{
    const std::string path = dir_.File("image.hex");
    formattest::WriteFile(path, ":00000001FF\r\n");
    FileLoad d;
    d.show();
    EXPECT_EQ(d.windowTitle(), "Load file for debugging");
    EXPECT_TRUE(Format(d, 0)->isChecked());
    for (uint16_t format = 1; format < 7; ++format)
        EXPECT_FALSE(Format(d, format)->isEnabled()) << format;
    for (uint32_t id : {DlgFileLoad::IdBuffers, DlgFileLoad::IdLevels, DlgFileLoad::IdOffset})
        EXPECT_FALSE(d.Item(id)->isEnabled()) << id;
    EXPECT_EQ(d.Item(CpuMemory::kFirstSpaceButton), nullptr) << "this chip names no processor space";

    Type(d.Item(FileLoad::IdFile), dir_.File("missing.hex").c_str());
    Click(d.Item(kIdOk));
    EXPECT_FALSE(d.isHidden());
    EXPECT_TRUE(WasShown("5229"));
    EXPECT_TRUE(Focused(d, FileLoad::IdFile));

    Type(d.Item(FileLoad::IdFile), path.c_str());
    Type(d.Item(FileLoad::IdStart), "16");
    Click(d.Item(kIdOk));
    ASSERT_TRUE(d.isHidden());
    EXPECT_EQ(d.FileName(), path);
    EXPECT_EQ(Neighbour::BinaryLoadAddress, 16u);
    EXPECT_EQ(LoadFormat, 0);
    auto* entry = dynamic_cast<FileLoadHistoryItem*>(TheInputHistory().GetItem(kLoadHistoryList, 0));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Text(), path);
    EXPECT_EQ(entry->BinLoadAddr, "16");
}

// Through the real presenter and a modal run: the save operation writes the chosen range.
TEST_F(CpuFileDialogs, TheSaveOperationRunsTheDialogAndWritesTheFile)
{
    QtPresenter real;
    ScopedPresenter shown(&real);
    const std::string path = dir_.File("dump.bin");
    QTimer::singleShot(0, qApp, [&] {
        auto* dialog = dynamic_cast<FileSave*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        Type(dialog->Item(FileSave::IdFile), path.c_str());
        Type(dialog->Item(FileSave::IdStart), "1");
        Type(dialog->Item(FileSave::IdEnd), "3");
        Click(Format(*dialog, kCpuBinary));
        Click(dialog->Item(kIdOk));
    });
    EXPECT_TRUE(CpuMemory::RunFileSave(nullptr));
    EXPECT_EQ(formattest::ReadFile(path), "\x02\x03\x04");
}

// A chip that notes each stop, and whether a modal dialog was open at the time.
class StopNotingChip : public ChipZENTA {
public:
    void Stop() override
    {
        ++stops;
        stoppedUnderADialog = stoppedUnderADialog || QApplication::activeModalWidget() != nullptr;
        ChipZENTA::Stop();
    }
    int stops = 0;
    bool stoppedUnderADialog = false;
};

// Through the real presenter and a modal run: the load operation stops the target before the
// dialog opens; OK makes the chosen file LastProgram and the main window loads it, Cancel
// leaves both alone.
TEST_F(CpuFileDialogs, TheLoadOperationStopsTheTargetThenLoadsTheChosenFile)
{
    // In the fixture chip's place while the test runs; the fixture's chip keeps the buffers' areas.
    StopNotingChip noting;
    SetTheChip(&noting);
    // The edition's main window, in a program directory of its own, with the load wired to it.
    struct MainWindowScope {
        explicit MainWindowScope(Chip* fixtureChip) : chip(fixtureChip) {}
        Chip* chip;
        std::string programDir = ProgramDir();
        std::unique_ptr<ApWindowZENTA> window;
        ~MainWindowScope()
        {
            window.reset();
            SetProgramDir(programDir);
            ZentaFrameHooks() = ZentaHooks();
            Neighbour::ResetNeighbourHooks();
            BufferFileHost() = BufferFileHostSet();
            SetTheChip(chip);
        }
    } main(chip_.get());
    SetProgramDir(dir_.File(""));
    InstallBufferFileServices();
    main.window = std::make_unique<ApWindowZENTA>();
    QtPresenter real;
    ScopedPresenter shown(&real);
    const std::string path = dir_.File("debug image.hex");
    formattest::WriteFile(path, ":0400100001020304E2\r\n:00000001FF\r\n");
    std::strcpy(Neighbour::LastProgram, "earlier.hex");

    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "OK" : "Cancel");
        QTimer::singleShot(0, qApp, [&] {
            auto* dialog = dynamic_cast<FileLoad*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            Type(dialog->Item(FileLoad::IdFile), path.c_str());
            Click(dialog->Item(accept ? kIdOk : kIdCancel));
        });
        EXPECT_EQ(CpuMemory::RunFileLoad(nullptr), accept);
        EXPECT_EQ(std::string(Neighbour::LastProgram), accept ? path : "earlier.hex");
        EXPECT_EQ(Bytes(0, 0x10, 4), accept ? (std::vector<uint8_t>{1, 2, 3, 4}) : (std::vector<uint8_t>{0, 0, 0, 0}));
        EXPECT_EQ(Level(0).fileName, accept ? path : "");
    }
    EXPECT_EQ(noting.stops, 2);
    EXPECT_FALSE(noting.stoppedUnderADialog) << "the target stops before the dialog opens";
}

} // namespace
