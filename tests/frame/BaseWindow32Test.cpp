// Frames and their panes saved to and restored from a desktop file; title bar and display sizes.
#include "frame/window/BaseWindow32.h"

#include "common/INIStream.h"
#include "frame/main/ApWindow.h"
#include "frame/window/PFrameWindow.h"
#include "frame/window/PWindow.h"
#include "frame/window/Placement.h"

#include <QApplication>
#include <QMdiArea>
#include <QSplitter>
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace {

// The desktop texts written by hand further down spell the editor kind out as Id=905, so a new
// value here has to be repeated there.
constexpr uint32_t kEditorKind = 905, kWordKind = 906;

// A pane with one value of its own, to show that a pane's overrides take part in saving and
// loading. Neither override calls the base class, yet the tests expect caret, scroll position and
// font to return, so those must not depend on the overrides.
class StatePane : public PWindow {
public:
    explicit StatePane(const WindowKindDescr* d) : PWindow(d) {}
    bool SaveState(INIStream& ini) override
    {
        ini << INIPut("Own", own);
        return true;
    }
    bool LoadState(INIStream& ini) override
    {
        ini >> INIGet("Own", own);
        return true;
    }
    uint32_t own = 0;
};

// Width and height are in characters, not pixels: the display test expects at least 60 columns and
// 12 rows from the editor kind.
WindowKindDescr Descr(uint32_t kind, uint32_t width)
{
    WindowKindDescr d;
    d.kind = kind;
    d.title = "Editor";
    d.width = width;
    d.height = 12;
    d.toolbarLocation = ToolbarNone;
    d.titleBar = 1;
    d.font = std::make_shared<FontSpec>(FontSpec{"DejaVu Sans Mono", 10, 400, false, true});
    return d;
}

class BaseWindow32Test : public testing::Test {
protected:
    void SetUp() override
    {
        ResetFrameStateForTests();
        // The process number keeps test programs that run side by side out of each other's files.
        dir = std::filesystem::temp_directory_path() / ("zenta_placement_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        area = std::make_unique<QMdiArea>();
        area->resize(900, 700);
        area->show();
    }
    void TearDown() override
    {
        // The area owns the frames added to it, so they are destroyed here, while the descriptors
        // they were given by address still exist.
        area.reset();
        std::filesystem::remove_all(dir);
    }

    // An editor-like frame: a main pane and, when asked, a word pane beside it.
    BaseWindow32* OpenFrame(bool twoPanes, StatePane** first, StatePane** second)
    {
        // Never deleted by the tests, because addSubWindow hands it to the area.
        auto* frame = new BaseWindow32(&editor);
        area->addSubWindow(frame);
        *first = new StatePane(&editor);
        frame->SplitPane(*first, nullptr, SplitNone, 50);
        if (twoPanes) {
            *second = new StatePane(&word);
            // The second pane is placed relative to the frame of the first, so the first must
            // already have been put in. Without a second pane the caller's pointer stays as it
            // was, which is why callers start it at null.
            frame->SplitPane(*second, (*first)->PaneFrame(), SplitVertical, 80);
        }
        frame->Display(true);
        // Lets Qt deliver the pending layout and resize events, so that sizes read by a test are
        // the settled ones.
        QApplication::processEvents();
        return frame;
    }

    std::string FileText() const
    {
        std::ifstream in(dir / "desk.dsk");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path dir;
    WindowKindDescr editor = Descr(kEditorKind, 60);
    WindowKindDescr word = Descr(kWordKind, 12);
    std::unique_ptr<QMdiArea> area;
};

} // namespace

TEST_F(BaseWindow32Test, AFrameWithTwoPanesComesBackAsItWasSaved)
{
    StatePane *a = nullptr, *b = nullptr;
    BaseWindow32* frame = OpenFrame(true, &a, &b);
    frame->setGeometry(30, 40, 600, 300);
    QApplication::processEvents();
    frame->Splitter()->setSizes({420, 150});
    a->grid.CaretX = 7;
    a->grid.CaretY = 3;
    a->grid.StartItem = 12;
    a->grid.CurItem = 14;
    a->own = 77;
    b->grid.CaretX = -1;
    // Size and weight differ from the 10 points and 400 of the descriptor, so finding them again
    // later proves that they came from the file.
    a->ApplyFont({"DejaVu Sans Mono", 12, 700, false, true});
    // Measured rather than taken as 150, because the splitter adapts the requested sizes to the
    // room it really has.
    const int savedWordWidth = b->PaneFrame()->width();
    {
        // The section name set on the stream becomes the frame's name in the file, and pane
        // sections add "_Pane_" and a number to it. The block ends the stream before the same file
        // is read as text.
        INIStream ini((dir / "desk.dsk").string());
        ini.section = "Window0";
        ASSERT_TRUE(frame->SaveState(ini));
    }
    const std::string text = FileText();
    EXPECT_NE(text.find("[Window0]"), std::string::npos);
    EXPECT_NE(text.find("[Window0_Pane_0]"), std::string::npos);
    EXPECT_NE(text.find("[Window0_Pane_1]"), std::string::npos);
    // The placement record as hexadecimal bytes, its length field first.
    std::string upper = text;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The length comes first with its lowest byte leading: 2C000000 is 0x2C, or 44 bytes, the size
    // of a WINDOWPLACEMENT. The text is compared in upper case so that the case of key and digits
    // does not matter.
    EXPECT_NE(upper.find("WINDOWPLACEMENT=2C000000"), std::string::npos) << text;
    EXPECT_NE(text.find("IsMaximized=0"), std::string::npos);

    StatePane *c = nullptr, *d = nullptr;
    // A second frame with the same kinds of pane but untouched values, so whatever matches below
    // was loaded.
    BaseWindow32* again = OpenFrame(true, &c, &d);
    {
        INIStream ini((dir / "desk.dsk").string());
        ini.section = "Window0";
        ASSERT_TRUE(again->LoadState(ini, false));
    }
    QApplication::processEvents();
    EXPECT_EQ(again->geometry(), QRect(30, 40, 600, 300));
    EXPECT_EQ(c->grid.CaretX, 7);
    EXPECT_EQ(c->grid.CaretY, 3);
    EXPECT_EQ(c->grid.StartItem, 12u);
    EXPECT_EQ(c->grid.CurItem, 14u);
    EXPECT_EQ(c->own, 77u);
    EXPECT_EQ(d->grid.CaretX, -1);
    EXPECT_EQ(c->fontDesc.pointSize, 12);
    EXPECT_EQ(c->fontDesc.weight, 700);
    // The word pane has its saved width again.
    EXPECT_NEAR(d->PaneFrame()->width(), savedWordWidth, 2);
}

TEST_F(BaseWindow32Test, SavingRemovesTheOldPaneSectionsAndOnlyThose)
{
    StatePane *a = nullptr, *b = nullptr;
    BaseWindow32* two = OpenFrame(true, &a, &b);
    {
        INIStream ini((dir / "desk.dsk").string());
        // The same two-pane frame is saved under both names. Saving a one-pane frame as Window1
        // must then drop Window1_Pane_1, which would otherwise bring back a pane that is gone,
        // while a plain comparison with "Window1" would also hit Window10.
        ini.section = "Window1";
        two->SaveState(ini);
        ini.section = "Window10";
        two->SaveState(ini);
    }
    StatePane *c = nullptr, *unused = nullptr;
    BaseWindow32* one = OpenFrame(false, &c, &unused);
    {
        INIStream ini((dir / "desk.dsk").string());
        ini.section = "Window1";
        one->SaveState(ini);
    }
    const std::string text = FileText();
    EXPECT_NE(text.find("[Window1_Pane_0]"), std::string::npos);
    EXPECT_EQ(text.find("[Window1_Pane_1]"), std::string::npos);
    // A frame whose name merely begins the same keeps its sections.
    EXPECT_NE(text.find("[Window10_Pane_1]"), std::string::npos);
}

TEST_F(BaseWindow32Test, MissingKeysKeepWhatThePaneHasAndMaximisedFramesComeUpMaximised)
{
    {
        std::ofstream out(dir / "desk.dsk");
        // The first pane section has no caret keys, and the second names a kind the frame lacks.
        // If panes were paired without regard to kind, StartItem could end up as 9.
        out << "[W]\nBase=1\nId=905\nIsMaximized=1\n[W_Pane_0]\nId=905\nStartItem=4\n[W_Pane_1]\nId=999\nStartItem=9\n";
    }
    StatePane *a = nullptr, *unused = nullptr;
    BaseWindow32* frame = OpenFrame(false, &a, &unused);
    // Set before loading and different from each other, so that a load which reset or swapped
    // missing values would show.
    a->grid.CaretX = 5;
    a->grid.CaretY = 6;
    {
        INIStream ini((dir / "desk.dsk").string());
        ini.section = "W";
        frame->LoadState(ini, false);
    }
    EXPECT_EQ(a->grid.CaretX, 5);
    EXPECT_EQ(a->grid.CaretY, 6);
    EXPECT_EQ(a->grid.StartItem, 4u); // the section of kind 999 matched no pane
    EXPECT_TRUE(frame->windowState() & Qt::WindowMaximized);
    // After loading, the maximised state is carried by the Qt window state, while this field reads
    // 0.
    EXPECT_EQ(frame->isMaximized, 0);
}

TEST_F(BaseWindow32Test, TheTitleBarFollowsThePaneAndTheDesktop)
{
    StatePane *a = nullptr, *unused = nullptr;
    BaseWindow32* frame = OpenFrame(false, &a, &unused);
    EXPECT_TRUE(frame->TitleBarShown());
    EXPECT_TRUE(frame->Style() & WS_CAPTION);
    // The command is a toggle: the first call hides the title bar, the next shows it. The pane's
    // Title, the frame's caption style and the visible bar have to change together.
    a->EvCommand(CM_TITLE, false);
    EXPECT_FALSE(frame->TitleBarShown());
    EXPECT_EQ(a->Title, 0);
    EXPECT_FALSE(frame->Style() & WS_CAPTION);
    {
        INIStream ini((dir / "desk.dsk").string());
        ini.section = "T";
        frame->SaveState(ini);
    }
    // The bar is shown again before loading, so the hidden state found afterwards can only come
    // from the file.
    a->EvCommand(CM_TITLE, false);
    EXPECT_TRUE(frame->TitleBarShown());
    {
        INIStream ini((dir / "desk.dsk").string());
        ini.section = "T";
        frame->LoadState(ini, false);
    }
    EXPECT_FALSE(frame->TitleBarShown());
    EXPECT_EQ(a->Title, 0);
}

TEST_F(BaseWindow32Test, AKindWithoutATitleBarComesUpWithoutOne)
{
    // Has to precede OpenFrame, where frame and pane are created from this descriptor and
    // displayed.
    editor.titleBar = 0;
    StatePane *a = nullptr, *unused = nullptr;
    BaseWindow32* frame = OpenFrame(false, &a, &unused);
    EXPECT_FALSE(frame->TitleBarShown());
    EXPECT_EQ(a->Title, 0);
}

TEST_F(BaseWindow32Test, DisplayBeforeShowingSizesTheFrameFromThePanes)
{
    StatePane *a = nullptr, *unused = nullptr;
    OpenFrame(false, &a, &unused);
    EXPECT_GE(a->grid.visibleColumns, 60u);
    EXPECT_GE(a->grid.visibleRows, 12u);
    // Afterwards the frame is resized to the new size in characters.
    a->SetSizeInChars(30, 5);
    QApplication::processEvents();
    // One cell of tolerance above the request, since a leftover strip wider than half a cell
    // counts as a whole one.
    EXPECT_GE(a->grid.visibleColumns, 30u);
    EXPECT_LE(a->grid.visibleColumns, 31u);
    EXPECT_GE(a->grid.visibleRows, 5u);
    EXPECT_LE(a->grid.visibleRows, 6u);
}

// A desktop file's pane font is used only when it is within measure; otherwise the pane keeps
// its own.
TEST_F(BaseWindow32Test, AStoredFontOutOfAllMeasureLeavesThePanesOwn)
{
    StatePane *a = nullptr, *unused = nullptr;
    BaseWindow32* frame = OpenFrame(false, &a, &unused);
    const FontSpec own = a->fontDesc;
    // Three ways to be out of measure: the lowest value, which has no positive counterpart and
    // would overflow when negated, a huge negative character height, and a positive cell height
    // that is too large.
    const int32_t heights[] = {INT32_MIN, -100000, 5000};
    for (int32_t height : heights) {
        LogFont font = LogFontFromSpec(own);
        font.lfHeight = height;
        std::string hex;
        for (uint8_t b : EncodeLogFont(font)) {
            const char digits[] = "0123456789ABCDEF";
            // High half of the byte first, so 0x2C becomes "2C", the form in which the desktop
            // file holds binary records.
            hex += digits[b >> 4];
            hex += digits[b & 15];
        }
        {
            std::ofstream out(dir / "font.dsk");
            out << "[W]\nBase=1\nId=905\n[W_Pane_0]\nId=905\nLOGFONT=" << hex << "\n";
        }
        INIStream ini((dir / "font.dsk").string());
        ini.section = "W";
        frame->LoadState(ini, false);
        EXPECT_EQ(a->fontDesc.pointSize, own.pointSize) << height;
    }
    // One within measure is taken.
    LogFont font = LogFontFromSpec(own);
    // A negative height is a character height in pixels; at 96 pixels to the inch, 32 of them are
    // 32 * 72 / 96 = 24 points.
    font.lfHeight = -32;
    EXPECT_TRUE(LogFontUsable(font));
    EXPECT_EQ(SpecFromLogFont(font).pointSize, 24);
    font.lfHeight = INT32_MIN;
    EXPECT_FALSE(LogFontUsable(font));
}
