// The block-operations dialog driven through its controls: what each operation writes, the
// checks that keep it open, and the reports of the search and the compare.
#include "buffers/blockops/BlkOpsDlg.h"
#include "buffers/ViewsTestSupport.h"

#include "frame/dialog/ControlIds.h"

#include <QApplication>
#include <QListWidget>

namespace {

using namespace viewstest;

// Opens the dialog on small test spaces, sets it through its controls and judges the outcome by
// buffer bytes, recorded messages and host callbacks. Each test calls Open, types the fields its
// operation needs and clicks OK; a hidden dialog means the input was accepted, a visible one that
// a check refused it. The callbacks collect hits and mismatches in members shared by the dialogs
// of one test, so a test that runs a second search clears them first.
class BlkOps : public ViewsFixture {
protected:
    void SetUp() override
    {
        ViewsFixture::SetUp();
        // The dialog's settings are globals that an accepted OK changes, so they are reset here to
        // keep one test from steering the next. The fill test later expects 1 and 0 in the
        // destination pair, which 0xFFFF cannot be mistaken for.
        BlockOpType = 0;
        BlockOpDestBuffer = BlockOpDestSubLevel = 0xFFFF;
        WriteCsmToDest = 0;
        NegateCheckSum = 1;
        // Both buffers get a byte sub-level (last address 0xFF) and a word sub-level (last address
        // 0x7F). A space id is buffer * 4 + sub-level, so the ids in use are 0, 1, 4 and 5.
        Use(2, {{0x100, UnitByte}, {0x80, UnitWord}});
    }
    // The dialog on the view's space with the operation checked and the fields typed.
    std::unique_ptr<BlkOpsDlg> Open(uint16_t viewId, uint8_t op, const char* start, const char* end)
    {
        host_.showHit = [this](uint16_t id, uint32_t a) { hits_.push_back({id, a}); };
        // Each question uses up one answer: 100 lets a search run to its end, while 0 refuses at
        // the first hit.
        host_.findNext = [this](uint32_t) { return nextAnswers_-- > 0; };
        // Answering true keeps the compare going, so one OK collects the mismatches of the whole
        // range.
        host_.continueComparing = [this](const BlockMismatch& m) {
            mismatches_.push_back(m);
            return true;
        };
        auto d = std::make_unique<BlkOpsDlg>(viewId, host_);
        d->show();
        Click(d->Item(BlkOpsDlg::kOpIds[op]));
        Type(d->Item(BlkOpsDlg::IdStart), start);
        Type(d->Item(BlkOpsDlg::IdEnd), end);
        return d;
    }
    BlockOpHost host_;
    std::vector<std::pair<uint16_t, uint32_t>> hits_;
    std::vector<BlockMismatch> mismatches_;
    int nextAnswers_ = 100;
};

TEST_F(BlkOps, FillWritesTheListCyclicallyAndStoresTheSourceAsDestination)
{
    // View id 4 is sub-level 0 of buffer 1, which is the pair expected in the destination globals
    // after OK.
    auto d = Open(1 * 4 + 0, OpFill, "0", "4");
    EXPECT_FALSE(d->Item(BlkOpsDlg::IdDestStart)->isEnabled());
    EXPECT_FALSE(d->Item(BlkOpsDlg::IdNegate)->isEnabled());
    Type(d->Item(BlkOpsDlg::IdFillValue), "0x55,0xAA");
    Click(d->Item(kIdOk));
    EXPECT_TRUE(d->isHidden());
    // The end address is inclusive: 0 to 4 takes five bytes, so the two values repeat as 55 AA 55
    // AA 55. The sixth byte is read to show that nothing lands beyond the end.
    EXPECT_EQ(Bytes(4, 0, 6), (std::vector<uint8_t>{0x55, 0xAA, 0x55, 0xAA, 0x55, 0}));
    EXPECT_EQ(BlockOpDestBuffer, 1);
    EXPECT_EQ(BlockOpDestSubLevel, 0);
    EXPECT_EQ(BlockOpType, OpFill);
    // A quoted text in a word space: one word per character.
    auto w = Open(1, OpFill, "0", "2");
    // The text has no closing quote and is still accepted.
    Type(w->Item(BlkOpsDlg::IdFillValue), "\"AB");
    Click(w->Item(kIdOk));
    EXPECT_EQ(Bytes(1, 0, 6), (std::vector<uint8_t>{'A', 0, 'B', 0, 'A', 0}));
}

// The checksum's two check boxes stand on the Checksum row, none on the Invert row.
TEST_F(BlkOps, TheChecksumBoxesStandOnTheChecksumRow)
{
    auto d = Open(0, OpChecksum, "0", "4");
    // Pending events are handled first so that the layout has placed the controls before their
    // positions are measured.
    QApplication::processEvents();
    // Centres are mapped to dialog coordinates, so controls with different parents can be
    // compared.
    const auto rowOf = [&](uint32_t id) {
        QWidget* w = d->Item(id);
        return w->mapTo(d.get(), w->rect().center()).y();
    };
    const int checksumRow = rowOf(BlkOpsDlg::kOpIds[OpChecksum]);
    // Half a button's height allows for small differences in alignment but still tells one row
    // from another.
    const int tolerance = d->Item(BlkOpsDlg::kOpIds[OpChecksum])->height() / 2;
    for (uint32_t box : {BlkOpsDlg::IdNegate, BlkOpsDlg::IdWriteToDest}) {
        SCOPED_TRACE(box);
        EXPECT_NEAR(rowOf(box), checksumRow, tolerance);
        EXPECT_GT(std::abs(rowOf(box) - rowOf(BlkOpsDlg::kOpIds[OpInvert])), tolerance);
        EXPECT_TRUE(d->Item(box)->isEnabled());
    }
}

TEST_F(BlkOps, ChecksFocusTheFieldAndKeepTheDialogOpen)
{
    // Each case breaks one rule. The space ends at 0xFF, so 0x100 is one too far. Copying 0 to
    // 0x10 takes 17 units, but only 16 remain from 0xF0, and the focus then goes to the end field
    // rather than the destination.
    struct Case {
        uint8_t op;
        const char* start;
        const char* end;
        const char* dest;
        const char* message;
        uint32_t focus;
    } cases[] = {
        {OpFill, "0x100", "1", "", "5043", BlkOpsDlg::IdStart},
        {OpFill, "0", "0x100", "", "5043", BlkOpsDlg::IdEnd},
        {OpFill, "5", "4", "", "End address should be greater", BlkOpsDlg::IdEnd},
        {OpCopy, "0", "4", "0x100", "5043", BlkOpsDlg::IdDestStart},
        {OpCopy, "0", "0x10", "0xF0", "does not fit", BlkOpsDlg::IdEnd},
        {OpFill, "0", "4", "", "5119", BlkOpsDlg::IdFillValue},
    };
    for (const Case& c : cases) {
        // Without this a message left by an earlier case could satisfy the check of the current
        // one.
        Shown().clear();
        auto d = Open(0, c.op, c.start, c.end);
        // The remaining field gets a valid value unless it is the one under test, so no other
        // check can fire first.
        if (OpUsesDestination(c.op))
            Type(d->Item(BlkOpsDlg::IdDestStart), c.dest);
        else
            Type(d->Item(BlkOpsDlg::IdFillValue), c.focus == BlkOpsDlg::IdFillValue ? "" : "1");
        Click(d->Item(kIdOk));
        EXPECT_FALSE(d->isHidden()) << c.message;
        EXPECT_TRUE(WasShown(c.message)) << c.message << ": " << (Shown().empty() ? "" : Shown()[0]);
        QWidget* focus = d->focusWidget();
        // An editable combo box hands the focus to its inner edit, so a focused child of the field
        // counts as well.
        EXPECT_TRUE(focus == d->Item(c.focus) || (focus && focus->parentWidget() == d->Item(c.focus))) << c.message;
    }
}

TEST_F(BlkOps, ChecksumShowsOrWritesTheNegatedSum)
{
    Put(0, 0, {1, 2, 3});
    auto d = Open(0, OpChecksum, "0", "2");
    EXPECT_TRUE(d->Item(BlkOpsDlg::IdNegate)->isEnabled());
    Type(d->Item(BlkOpsDlg::IdDestStart), "0x10");
    Click(d->Item(kIdOk));
    // The message is matched by its format text; the number itself is checked through the written
    // bytes below.
    EXPECT_TRUE(WasShown("Checksum = %08lX"));
    auto w = Open(0, OpChecksum, "0", "2");
    // SetUp cleared WriteCsmToDest, so a single click turns the box on.
    Click(w->Item(BlkOpsDlg::IdWriteToDest));
    Type(w->Item(BlkOpsDlg::IdDestStart), "0x10");
    Click(w->Item(kIdOk));
    // 1 + 2 + 3 is 6, negated 0xFFFFFFFA, stored low byte first.
    EXPECT_EQ(Bytes(0, 0x10, 4), (std::vector<uint8_t>{0xFA, 0xFF, 0xFF, 0xFF}));
    // Four bytes of room are needed at the destination start.
    auto f = Open(0, OpChecksum, "0", "2");
    // From 0xFD only three bytes are left up to 0xFF, one short of the sum's four.
    Type(f->Item(BlkOpsDlg::IdDestStart), "0xFD");
    Click(f->Item(kIdOk));
    EXPECT_FALSE(f->isHidden());
}

TEST_F(BlkOps, SearchShowsEachHitUntilExitAndCompareEachMismatch)
{
    Put(0, 0x20, {0xFF});
    Put(0, 0x40, {0xFF});
    auto d = Open(0, OpSearch, "0", "0xFF");
    Type(d->Item(BlkOpsDlg::IdSearchValue), "255");
    Click(d->Item(kIdOk));
    EXPECT_EQ(hits_, (std::vector<std::pair<uint16_t, uint32_t>>{{0, 0x20}, {0, 0x40}}));
    EXPECT_TRUE(WasShown("No more occurences"));
    hits_.clear();
    Shown().clear();
    nextAnswers_ = 0;
    auto e = Open(0, OpSearch, "0", "0xFF");
    // The field receives a quote followed by \xFF, an escape for the single byte that the first
    // search gave as 255.
    Type(e->Item(BlkOpsDlg::IdSearchValue), "\"\\xFF");
    Click(e->Item(kIdOk));
    EXPECT_EQ(hits_.size(), 1u);
    EXPECT_FALSE(WasShown("No more occurences"));

    // Buffer 1 now differs from buffer 0 twice within 0x10 to 0x2F: at 0x20 (0xFF against 0) and
    // at 0x21 (0 against 7). The 0xFF at 0x40 lies outside the range.
    Put(4, 0x21, {7});
    auto c = Open(0, OpCompare, "0x10", "0x2F");
    QListWidget* buffers = qobject_cast<QListWidget*>(c->Item(BlkOpsDlg::IdDestBuffer));
    buffers->setCurrentRow(1);
    Type(c->Item(BlkOpsDlg::IdDestStart), "0x10");
    Click(c->Item(kIdOk));
    ASSERT_EQ(mismatches_.size(), 2u);
    EXPECT_EQ(mismatches_[0].sourceAddress, 0x20u);
    EXPECT_EQ(mismatches_[0].sourceValue, 0xFFu);
    EXPECT_EQ(mismatches_[1].destAddress, 0x21u);
    EXPECT_EQ(mismatches_[1].destValue, 7u);
    EXPECT_TRUE(WasShown("No more mismatches"));
    EXPECT_EQ(DataMismatchText(mismatches_[1]).find("***  Data mismatch  ***"), 0u);
    EXPECT_EQ(DataFoundText(0xABC), "Data found at address:\r\n0ABCH");
}

TEST_F(BlkOps, OverlappingCopyAndXorAndFullRange)
{
    Put(0, 0, {1, 2, 3, 4, 5, 6});
    auto d = Open(0, OpCopy, "0", "3");
    Type(d->Item(BlkOpsDlg::IdDestStart), "2");
    Click(d->Item(kIdOk));
    // The source 1, 2, 3, 4 arrives intact at 2 to 5. A plain ascending copy would reread its own
    // output and give 1, 2, 1, 2, 1, 2.
    EXPECT_EQ(Bytes(0, 0, 6), (std::vector<uint8_t>{1, 2, 1, 2, 3, 4}));
    auto x = Open(0, OpXor, "0", "1");
    Type(x->Item(BlkOpsDlg::IdDestStart), "0");
    Type(x->Item(BlkOpsDlg::IdXorValue), "0xF0");
    Click(x->Item(kIdOk));
    EXPECT_EQ(Bytes(0, 0, 2), (std::vector<uint8_t>{0xF1, 0xF2}));
    auto r = Open(1, OpFill, "5", "6");
    // The button replaces the typed 5 and 6 by the whole word space, whose last address is 0x7F;
    // OK is not clicked, so nothing is filled.
    Click(r->Item(BlkOpsDlg::IdFullRange));
    EXPECT_EQ(qobject_cast<QComboBox*>(r->Item(BlkOpsDlg::IdEnd))->currentText(), "07FH");
    EXPECT_EQ(qobject_cast<QComboBox*>(r->Item(BlkOpsDlg::IdStart))->currentText(), "0");
}

} // namespace
