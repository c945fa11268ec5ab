// The dump window and its setup dialog on the offscreen platform: keys, commands, prompts, the
// header and title, desktop state.
#include "buffers/dump/DumpCells.h"
#include "buffers/dump/DumpDialog.h"
#include "buffers/dump/DumpWindow.h"
#include "buffers/ViewsTestSupport.h"
#include "tests/frame/ScrollBarDrag.h"

#include "common/Format.h"
#include "common/INIStream.h"
#include "frame/options/ColorSet.h"
#include "frame/dialog/ControlIds.h"
#include "frame/window/BaseWindow32.h"
#include "frame/window/LocalMenu.h"
#include "frame/window/QtText.h"
#include "frame/main/ToolbarIcons.h"
#include "frame/window/WindowKinds.h"

#include <QListWidget>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>

namespace {

using namespace viewstest;

class DumpWindowTest : public ViewsFixture {
protected:
    void SetUp() override
    {
        ViewsFixture::SetUp();
        if (!GetWindowKindDescr(DumpWindowKind))
            RegisterDumpWindow();
        Neighbour::SetExpressionEvaluator(&Evaluate);
        Use(2, {{0x100, UnitByte}, {0x80, UnitWord}, {0x40, UnitBit}});
        window_ = std::make_unique<DumpWindow>(GetWindowKindDescr(DumpWindowKind));
        window_->resize(400, 200);
        window_->show();
        window_->setFocus();
    }
    void TearDown() override
    {
        window_.reset();
        Neighbour::SetExpressionEvaluator(nullptr);
        ViewsFixture::TearDown();
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window_.get(), static_cast<Qt::Key>(key), modifiers);
    }
    std::unique_ptr<DumpWindow> window_;
};

TEST_F(DumpWindowTest, ANewWindowShowsHexWithChecksumAndRefusesEditsUntilViewOnlyIsOff)
{
    DumpWindow& w = *window_;
    EXPECT_EQ(w.model.DisplayFormat, DumpHex);
    EXPECT_EQ(w.model.AddrDisplayFormat, DumpHex);
    EXPECT_EQ(w.model.DisplayChecksum, 1);
    EXPECT_EQ(w.model.caretX, 7);
    EXPECT_EQ(w.widthInChars, 39u) << "eight units per line";
    Put(0, 0, {0xAB});
    w.PaintOffscreen(w.viewport()->rect());
    EXPECT_EQ(w.model.RowTexts()[0].substr(0, 10), "0000h: AB ");
    Key(Qt::Key_5);
    EXPECT_TRUE(WasShown("The 'View only' option is on; editing disabled"));
    EXPECT_EQ(Bytes(0, 0, 1)[0], 0xAB);
    bool enabled = true;
    EXPECT_TRUE(w.FindEnabler(CmDumpModifyData, enabled));
    EXPECT_FALSE(enabled);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.model.ViewOnly, 0);
    Key(Qt::Key_5);
    EXPECT_EQ(Bytes(0, 0, 1)[0], 0x5B);
    w.model.caretX = 7;
    EXPECT_EQ(w.model.Title(), "Buffer #0 - " + Level(0).name + " : 0000h");
    // Tab goes to the ASCII field and back.
    Key(Qt::Key_Tab);
    EXPECT_EQ(w.model.caretX, static_cast<int32_t>(w.model.geometry.asciiStart));
    Key(Qt::Key_Tab);
    EXPECT_EQ(w.model.caretX, 7);
}

TEST_F(DumpWindowTest, ModifyPromptsRepeatAfterAnErrorAndBitsToggle)
{
    DumpWindow& w = *window_;
    w.model.ViewOnly = 0;
    std::vector<std::string> offered;
    std::vector<std::string> answers = {"zz", "7"};
    w.promptValue = [&](std::string& text) {
        offered.push_back(text);
        if (answers.empty())
            return false;
        text = answers.front();
        answers.erase(answers.begin());
        return true;
    };
    Key(Qt::Key_Return);
    EXPECT_EQ(offered, (std::vector<std::string>{"000H", "000H"}));
    EXPECT_EQ(Bytes(0, 0, 1)[0], 7);
    // A bit space toggles without a prompt.
    w.ShowAt(2, 0);
    w.model.caretX = w.model.geometry.addressWidth + 2;
    w.Find(CmDumpModifyData);
    EXPECT_EQ(Bytes(2, 0, 1)[0], 0x02);
    EXPECT_EQ(offered.size(), 2u);
    // A word space has no ASCII field: no Tab.
    w.ShowAt(1, 0);
    bool enabled = true;
    w.FindEnabler(CmDumpSwapFields, enabled);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(w.model.LineStep(), w.model.geometry.unitsPerLine);
}

// Buffer 0 forces bytes on its word sub-level, buffer 1 does not. Whichever was bound last (and
// left its unit in the area's shared cells), each window counts, shows and edits its own units.
TEST_F(DumpWindowTest, AForcedBufferAndAnotherShowAndEditTheirOwnUnits)
{
    DumpWindow& w = *window_;
    w.model.ViewOnly = 0;
    SubLevel& forced = Level(1);
    SubLevel& words = Level(5);
    forced.forceByte = 1;
    for (bool forcedLast : {false, true}) {
        SCOPED_TRACE(forcedLast ? "the forced buffer bound last" : "the word buffer bound last");
        BindInOrder(forcedLast, forced, words);
        Put(1, 0, {'A', 'B', 'C', 'D'});
        Put(5, 0, {'A', 'B', 'C', 'D'});

        w.ShowAt(1, 0);
        w.PaintOffscreen(w.viewport()->rect());
        EXPECT_EQ(w.model.LastAddress(), 0xFFu);
        EXPECT_EQ(w.model.RowTexts()[0].substr(0, 18), "0000h: 41 42 43 44");
        EXPECT_NE(w.model.RowTexts()[0].find("ABCD"), std::string::npos) << "bytes have their characters";
        Key(Qt::Key_5);
        EXPECT_EQ(Bytes(1, 0, 2), (std::vector<uint8_t>{0x51, 'B'}));

        w.ShowAt(5, 0);
        w.PaintOffscreen(w.viewport()->rect());
        EXPECT_EQ(w.model.LastAddress(), 0x7Fu);
        EXPECT_EQ(w.model.RowTexts()[0].substr(0, 16), "0000h: 4241 4443");
        Key(Qt::Key_7);
        EXPECT_EQ(Bytes(5, 0, 2), (std::vector<uint8_t>{'A', 0x72}));
    }
}

TEST_F(DumpWindowTest, NewAddressScrollKeysAndTheLocalMenu)
{
    DumpWindow& w = *window_;
    w.promptAddress = [](uint32_t& a) {
        a = 0x40;
        return true;
    };
    Key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(w.model.StartAddrVal, 0x40u);
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(w.model.StartAddrVal, 0u);
    Key(Qt::Key_Up);
    EXPECT_EQ(w.model.StartAddrVal, 0u);
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(w.model.StartAddrVal + w.model.rows * w.model.LineStep(), 0x100u);
    // The window's items come from its local-menu resource; the window checks View only.
    SetLocalMenuLoader(&LoadLocalMenuResource);
    LocalMenu local(&w, 0);
    SetLocalMenuLoader(nullptr);
    QMenu& menu = local.Popup();
    std::vector<uint32_t> ids;
    for (QAction* a : menu.actions())
        ids.push_back(a->isSeparator() ? 0 : a->data().toUInt());
    EXPECT_EQ(ids, (std::vector<uint32_t>{20618, 20619, 20634, 21908, 21497, 0, 21588}));
    EXPECT_TRUE(menu.actions().back()->isChecked());
}

// The thumb dragged by the mouse follows it and leaves the rows where they are; let go, the rows
// start at the thumb's line. The arrows and the trough still step by a line and a page.
TEST_F(DumpWindowTest, TheDraggedThumbScrollsWhenLetGoAndTheArrowsAndTroughStillStep)
{
    DumpWindow& w = *window_;
    QApplication::processEvents();
    w.PaintOffscreen(w.viewport()->rect());
    QScrollBar& bar = *w.verticalScrollBar();
    const uint32_t step = w.model.LineStep();
    ASSERT_GT(bar.maximum(), 2);
    {
        scrolldrag::ThumbDrag drag(bar);
        drag.MoveTo(1.0);
        EXPECT_EQ(bar.sliderPosition(), bar.maximum()) << "the thumb follows the mouse";
        EXPECT_EQ(w.model.StartAddrVal, 0u) << "the rows wait for the release";
        const uint32_t released = static_cast<uint32_t>(bar.sliderPosition());
        drag.Release();
        EXPECT_EQ(w.model.StartAddrVal, released * step) << "the rows start at the thumb's line";
    }
    EXPECT_GE(w.model.StartAddrVal + w.model.rows * step, 0x100u) << "the last address is shown";
    EXPECT_EQ(bar.value(), bar.maximum());
    const uint32_t atEnd = w.model.StartAddrVal;
    w.PaintOffscreen(w.viewport()->rect());
    EXPECT_EQ(w.model.RowTexts()[0].substr(0, 5), Format("%04Xh", w.model.StartAddrVal));
    {
        scrolldrag::ThumbDrag drag(bar);
        drag.MoveTo(0.5);
        EXPECT_EQ(w.model.StartAddrVal, atEnd);
        drag.Release();
    }
    EXPECT_GT(bar.value(), 0);
    EXPECT_LT(bar.value(), bar.maximum());
    EXPECT_EQ(w.model.StartAddrVal, static_cast<uint32_t>(bar.value()) * step) << "the rows start at the thumb's line";
    {
        scrolldrag::ThumbDrag drag(bar);
        drag.MoveTo(0.0);
        drag.Release();
    }
    EXPECT_EQ(w.model.StartAddrVal, 0u);
    EXPECT_EQ(bar.value(), 0);

    scrolldrag::ClickPart(bar, QStyle::SC_ScrollBarAddLine);
    EXPECT_EQ(w.model.StartAddrVal, step);
    EXPECT_EQ(bar.value(), 1);
    scrolldrag::ClickPart(bar, QStyle::SC_ScrollBarAddPage);
    EXPECT_EQ(w.model.StartAddrVal, step + w.model.rows * step);
    scrolldrag::ClickPart(bar, QStyle::SC_ScrollBarSubLine);
    EXPECT_EQ(w.model.StartAddrVal, w.model.rows * step);
    EXPECT_EQ(bar.value(), std::min(static_cast<int>(w.model.rows), bar.maximum()));
}

TEST_F(DumpWindowTest, DesktopStateRoundTripsAndTheSetupDialogWritesTheMembers)
{
    DumpWindow& w = *window_;
    DumpDialog d(w.model);
    d.show();
    qobject_cast<QListWidget*>(d.Item(DumpDialog::IdBuffers))->setCurrentRow(1);
    auto* levels = qobject_cast<QListWidget*>(d.Item(DumpDialog::IdLevels));
    EXPECT_EQ(levels->count(), 3);
    levels->setCurrentRow(2);
    Click(d.Item(DumpDialog::kDataIds[DumpBinary]));
    Click(d.Item(DumpDialog::kAddressIds[DumpDecimal]));
    Click(d.Item(DumpDialog::IdSigned));
    Click(d.Item(DumpDialog::IdChecksum));
    Click(d.Item(kIdOk));
    EXPECT_EQ(w.model.BufferAndLevel, 6);
    EXPECT_EQ(w.model.DisplayFormat, DumpBinary);
    EXPECT_EQ(w.model.AddrDisplayFormat, DumpDecimal);
    EXPECT_EQ(w.model.Signed, 1);
    EXPECT_EQ(w.model.DisplayChecksum, 0);
    // A double click on a format button is OK.
    DumpDialog again(w.model);
    again.show();
    Click(again.Item(DumpDialog::kDataIds[DumpOctal]));
    QTest::mouseDClick(again.Item(DumpDialog::kDataIds[DumpOctal]), Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_TRUE(again.isHidden());
    EXPECT_EQ(w.model.DisplayFormat, DumpOctal);

    INIStream ini("", 1);
    w.model.StartAddrVal = 0x10;
    w.SaveState(ini);
    DumpWindow other(GetWindowKindDescr(DumpWindowKind));
    other.LoadState(ini);
    EXPECT_EQ(other.model.BufferAndLevel, 6);
    EXPECT_EQ(other.model.DisplayFormat, DumpOctal);
    EXPECT_EQ(other.model.Signed, 1);
    EXPECT_EQ(other.model.StartAddrVal, 0x10u);
    EXPECT_EQ(other.model.DisplayChecksum, 0);
    // An id that names no buffer any more becomes 0.
    BufferList().pop_back();
    other.model.Validate();
    EXPECT_EQ(other.model.BufferAndLevel, 0);
}

} // namespace

namespace {

// The picture's pixels of one row of cells against the same text drawn character by character
// into the same cells with Qt's text drawing: the fraction of pixels that differ.
double RowDifference(DumpWindow& w, uint32_t row, bool header, const std::string& text, QRgb pen, QRgb background)
{
    const QImage picture = w.OffscreenPicture().toImage().convertToFormat(QImage::Format_RGB32);
    QImage expected(picture.size(), QImage::Format_RGB32);
    expected.fill(background);
    const int x0 = w.grid.CellX(0, header && row == 0), y0 = w.grid.CellY(row, header);
    {
        QPainter p(&expected);
        p.setFont(w.font);
        p.setPen(QColor::fromRgb(pen));
        for (size_t i = 0; i < text.size(); ++i)
            p.drawText(QPoint(x0 + static_cast<int>(i * w.grid.charWidth), y0 + QFontMetrics(w.font).ascent()),
                       ToQ(std::string_view(&text[i], 1)));
    }
    const int right = std::min<int>(x0 + static_cast<int>(text.size() * w.grid.charWidth), picture.width() - 2);
    int differ = 0, all = 0;
    for (int y = y0; y < y0 + static_cast<int>(w.grid.charHeight); ++y)
        for (int x = x0; x < right; ++x, ++all)
            differ += picture.pixel(x, y) != expected.pixel(x, y);
    return all ? static_cast<double>(differ) / all : 1.0;
}

} // namespace

TEST_F(DumpWindowTest, RowsAndHeaderAreDrawnIntoTheCharacterCells)
{
    DumpWindow& w = *window_;
    Put(0, 0, {'H', 'e', 'l', 'l', 'o', 0xAB, 0x00, 0x7E});
    w.PaintOffscreen(w.viewport()->rect());
    const std::vector<std::string> rows = w.model.RowTexts();
    ASSERT_FALSE(rows.empty());
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255), cyan = qRgb(0, 255, 255);
    for (uint32_t r : {0u, 1u})
        EXPECT_LT(RowDifference(w, r, false, rows[r], black, white), 0.01) << rows[r];
    EXPECT_LT(RowDifference(w, 0, true, w.model.FileLine(), black, cyan), 0.01);
    EXPECT_LT(RowDifference(w, 1, true, w.model.ChecksumLine(), black, cyan), 0.01);
    // A text that is not the row's shows up as a difference.
    EXPECT_GT(RowDifference(w, 0, false, "0008h: 11 22", black, white), 0.01);
    // A scroll repaints from the same cells.
    w.model.StartAddrVal = 8;
    w.PaintOffscreen(w.viewport()->rect());
    EXPECT_LT(RowDifference(w, 0, false, w.model.RowTexts()[0], black, white), 0.01);
}

namespace {

// The pixels of the cell at a row's column (of the rows, not the header).
QImage Cell(const QImage& picture, const DumpWindow& w, size_t column, uint32_t row)
{
    return picture.copy(w.grid.CellX(static_cast<uint32_t>(column)), w.grid.CellY(row),
                        static_cast<int>(w.grid.charWidth), static_cast<int>(w.grid.charHeight));
}

// The cells of the window's rows that show the byte, in row order: the character field, and in
// the ASCII format the data field as well.
std::vector<QImage> CellsOf(DumpWindow& w, uint8_t byte)
{
    const QImage picture = w.OffscreenPicture().toImage().convertToFormat(QImage::Format_RGB32);
    const std::vector<std::string> rows = w.model.RowTexts();
    std::vector<QImage> cells;
    for (uint32_t r = 0; r < rows.size(); ++r)
        for (size_t at = rows[r].find(static_cast<char>(byte)); at != std::string::npos;
             at = rows[r].find(static_cast<char>(byte), at + 1))
            cells.push_back(Cell(picture, w, at, r));
    return cells;
}

} // namespace

// Bytes 0x01-0x1F and 0x7F show the forms that code page 866's fixed fonts gave them (0x13 "‼"):
// each visible and none like another or like a dot, the same in the character field and in the
// units of the ASCII format.
TEST_F(DumpWindowTest, ControlBytesShowTheFormsOfFixedFonts)
{
    DumpWindow& w = *window_;
    std::vector<uint8_t> bytes;
    for (uint8_t b = 1; b < 0x20; ++b)
        bytes.push_back(b);
    bytes.push_back(0x7F);
    bytes.push_back('.');
    Put(0, 0, bytes);
    w.resize(900, 400);
    for (uint32_t format : {DumpHex, DumpAscii}) {
        SCOPED_TRACE(format);
        w.model.DisplayFormat = format;
        w.Relayout();
        w.PaintOffscreen(w.viewport()->rect());
        std::vector<QImage> shown;
        for (uint8_t b : bytes) {
            const std::vector<QImage> cells = CellsOf(w, b);
            ASSERT_EQ(cells.size(), format == DumpAscii ? 2u : 1u) << int(b);
            EXPECT_EQ(cells.front(), cells.back()) << int(b) << ": the same form in both fields";
            shown.push_back(cells.front());
        }
        QImage blank(shown[0].size(), QImage::Format_RGB32);
        blank.fill(Qt::white);
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_NE(shown[i], blank) << int(bytes[i]);
            for (size_t k = 0; k < i; ++k)
                EXPECT_NE(shown[i], shown[k]) << int(bytes[i]) << " looks like " << int(bytes[k]);
        }
        // 0x13 is the double exclamation mark, drawn as the font draws it.
        QImage expected(shown[0].size(), QImage::Format_RGB32);
        expected.fill(Qt::white);
        {
            QPainter p(&expected);
            p.setFont(w.font);
            p.setPen(Qt::black);
            p.drawText(QPoint(0, QFontMetrics(w.font).ascent()), QString(QChar(0x203C)));
        }
        EXPECT_EQ(shown[0x12], expected);
    }
}

TEST_F(DumpWindowTest, TheFrameShowsTheDumpIcon)
{
    const WindowKindDescr* descr = GetWindowKindDescr(DumpWindowKind);
    auto frame = std::make_unique<BaseWindow32>(descr);
    auto* pane = new DumpWindow(descr);
    frame->SplitPane(pane, nullptr, SplitNone, 50);
    frame->Display(true);
    ASSERT_EQ(pane->Frame32(), frame.get());
    EXPECT_EQ(frame->windowIcon().pixmap(32, 32).toImage(), DumpWindowIcon().toImage());
    EXPECT_NE(DumpWindowIcon().toImage(), ProgramIcon().toImage());
}

namespace {

// A picture 40 logical pixels wide and one cell high at the device pixel ratio, on white: the
// bytes drawn by DumpCells into cells of cw pixels from x 2, or, to compare, the characters
// drawn one a cell by Qt's own text drawing.
QImage CellRow(qreal ratio, int cw, int ch, bool cells, const std::string& bytes, const std::u16string& characters)
{
    QFont font("DejaVu Sans Mono");
    font.setPixelSize(16);
    QImage image(static_cast<int>(40 * ratio), static_cast<int>(ch * ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.setBackground(Qt::white);
    if (cells) {
        DumpCells().Draw(p, 2, 0, 40, cw, ch, {bytes});
    } else {
        for (size_t i = 0; i < characters.size(); ++i)
            p.drawText(QPoint(2 + static_cast<int>(i) * cw, QFontMetrics(p.font()).ascent()),
                       QString(QChar(characters[i])));
    }
    return image;
}

} // namespace

TEST(DumpCells, GlyphsWiderThanTheirCellsAndPicturesWithMoreDevicePixels)
{
    QFont font("DejaVu Sans Mono");
    font.setPixelSize(16);
    const int cw = 4, ch = 20;
    auto paint = [&](qreal ratio, bool cells) { return CellRow(ratio, cw, ch, cells, "W  W", u"W  W"); };
    // The ink that leaves a cell reaches the blank cells beside it as the text drawing puts it.
    const QImage drawn = paint(1, true);
    EXPECT_EQ(drawn, paint(1, false));
    bool inkBeside = false;
    for (int y = 0; y < ch; ++y)
        inkBeside = inkBeside || drawn.pixel(2 + cw, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(inkBeside) << "the W is wider than its cell";
    // A picture with two device pixels per logical pixel gets the text drawn directly, at the
    // same logical places.
    EXPECT_EQ(paint(2, true), paint(2, false));
    // Cells starting past the picture's right edge leave it blank (and left of it, stay inside it).
    QImage image(40, ch, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.setBackground(Qt::white);
    DumpCells cells;
    for (int left : {-10, 40, 100})
        cells.Draw(p, left, 0, 40, cw, ch, {"WWW"}); // each draws the band's background first
    p.end();
    QImage blank(40, ch, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(image, blank);
}

// Both ways of drawing give control bytes their forms: the cells of ordinary pictures, and the
// text drawn directly into pictures with more device pixels.
TEST(DumpCells, ControlBytesTakeTheirFormsInBothWaysOfDrawing)
{
    for (qreal ratio : {1.0, 2.0})
        EXPECT_EQ(CellRow(ratio, 10, 20, true, "\x13\x7F", u""), CellRow(ratio, 10, 20, false, "", u"\u203C\u2302"))
            << ratio;
}
