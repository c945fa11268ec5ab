// The Buffers and Buffer Setup dialogs on the offscreen platform.
#include "ProgramFixture.h"

#include "programmer/program/BufferSetup.h"
#include "programmer/program/DlgBuffers.h"

#include "frame/options/InputHistory.h"
#include "frame/dialog/ControlIds.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <vector>

namespace {

// Drives the buffer list dialog and the setup dialog behind it with clicks and key presses, then
// checks the dialogs, the global buffer list and the recorded message boxes. The list dialog
// reaches its setup dialog through the runSetup callback; the tests that add or edit put their own
// function there, mostly one built by Answer, so the setup dialog is answered within the click
// that opened it. Selecting a device leaves one buffer in the list, which is the starting point of
// most tests. The input history is global and is emptied before and after each test, since a name
// accepted in one would be offered in the next.
class Buffers : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        TheInputHistory().Clear();
    }
    void TearDown() override
    {
        TheInputHistory().Clear();
        ProgramFixture::TearDown();
    }
    // A failed ASSERT returns from Click alone, not from the test that called it, so the
    // expectations after the click still run.
    static void Click(SDialog& d, uint32_t id)
    {
        auto* button = qobject_cast<QAbstractButton*>(d.Item(id));
        ASSERT_NE(button, nullptr) << id;
        // Qt drops mouse clicks on a disabled button without a word; this check turns that into a
        // reported failure.
        ASSERT_TRUE(button->isEnabled()) << id;
        // Near the left edge: a radio button takes clicks on its indicator and label only.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    // Types the name into the box as the operator would.
    static void TypeName(DlgEditBuffer& s, const char* name)
    {
        // Selecting everything and deleting it first makes the typed text replace the proposed
        // name. With an empty name no key follows and the box is left empty.
        s.Name()->lineEdit()->selectAll();
        QTest::keyClick(s.Name()->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(s.Name()->lineEdit(), name);
    }
    // Answers the setup dialog by pressing OK (true) or Cancel (false); the proposed name is kept.
    std::function<bool(DlgEditBuffer&)> Answer(uint32_t button, const char* name = nullptr)
    {
        // The lambda keeps the fixture and the name pointer, so it must run while both are alive;
        // the tests pass string literals.
        return [this, button, name](DlgEditBuffer& s) {
            s.show();
            proposed = s.Name()->currentText().toStdString();
            if (name)
                TypeName(s, name);
            // The dialog is shown rather than executed, so the click is handled before Click
            // returns and the result can be read at once. True means closed by OK; Cancel, or an
            // OK that was refused, gives false.
            Click(s, button);
            return s.isHidden() && s.result() == IDOK;
        };
    }
    // The name the setup dialog opened with, read before anything is typed over it.
    std::string proposed;
};

// The proposed number is the number of buffers at that moment: with one buffer it is #1, with two
// it is #2. The cancelled dialog adds nothing, so the count stays at two.
TEST_F(Buffers, AddNamesByCountCancelAddsNothingDeleteKeepsNames)
{
    Select("AMD^AM27C256");
    DlgBuffers d;
    d.show();
    EXPECT_EQ(d.windowTitle(), "Buffers");
    EXPECT_FALSE(d.Button(DlgBuffers::IdDelete)->isEnabled()) << "one buffer cannot be deleted";
    d.runSetup = Answer(kIdOk);
    Click(d, DlgBuffers::IdAdd);
    EXPECT_EQ(proposed, "Buffer #1");
    ASSERT_EQ(BufferList().size(), 2u);
    EXPECT_EQ(d.List()->count(), 2);
    EXPECT_EQ(d.List()->currentRow(), 1);
    EXPECT_TRUE(d.Button(DlgBuffers::IdDelete)->isEnabled());

    d.runSetup = Answer(kIdCancel);
    Click(d, DlgBuffers::IdAdd);
    EXPECT_EQ(proposed, "Buffer #2");
    EXPECT_EQ(BufferList().size(), 2u);

    // Row 0 is deleted so that "Buffer #1" moves down to index 0. A name derived from the index
    // would now read differently.
    d.List()->setCurrentRow(0);
    Click(d, DlgBuffers::IdDelete);
    ASSERT_EQ(BufferList().size(), 1u);
    EXPECT_EQ(BufferList()[0]->name, "Buffer #1") << "the name stays when the index moves";
    EXPECT_EQ(d.List()->currentRow(), 0);
    EXPECT_FALSE(d.Button(DlgBuffers::IdDelete)->isEnabled());

    Click(d, DlgBuffers::IdDone);
    EXPECT_TRUE(d.isHidden());
    EXPECT_EQ(d.result(), IDOK);
}

// No device is selected here, so the list starts empty and Add is the one button of the five that
// can be used.
TEST_F(Buffers, DoneRefusesAnEmptyList)
{
    DlgBuffers d;
    d.show();
    for (uint32_t id : {DlgBuffers::IdDelete, DlgBuffers::IdEdit, DlgBuffers::IdView, DlgBuffers::IdDone})
        EXPECT_FALSE(d.Button(id)->isEnabled()) << id;
    EXPECT_TRUE(d.Button(DlgBuffers::IdAdd)->isEnabled());
    // Done's command, as its button would send it.
    d.RouteCommand(DlgBuffers::IdDone);
    // Click would stop at the disabled button, so the command is routed directly. The dialog has
    // to refuse it in its handler as well and stay open with a message.
    EXPECT_FALSE(d.isHidden());
    EXPECT_NE(Boxes().find("You should allocate at least one buffer"), std::string::npos) << Boxes();
}

TEST_F(Buffers, EditThenCancelStillAnnouncesTheChange)
{
    Select("AMD^AM27C256");
    // A second buffer lets the test edit row 1. A selection that fell back to row 0 after the edit
    // would then show.
    BufferList().push_back(std::make_unique<Buffer>(NewBufferName()));
    bool announced = false;
    DeviceSelectionHooks().notifyBuffersChanged = [&] { announced = true; };
    DlgBuffers d;
    d.show();
    d.List()->setCurrentRow(1);
    // A name is typed before Cancel, so an unchanged buffer name shows that the text was dropped
    // and not merely left as proposed. The announcement comes all the same.
    d.runSetup = Answer(kIdCancel, "Other");
    Click(d, DlgBuffers::IdEdit);
    EXPECT_EQ(proposed, "Buffer #1");
    EXPECT_TRUE(announced);
    EXPECT_EQ(BufferList()[1]->name, "Buffer #1");
    EXPECT_EQ(d.List()->currentRow(), 1);
}

TEST_F(Buffers, TheNameEntersItsHistory)
{
    Select("AMD^AM27C256");
    Buffer& b = *BufferList()[0];
    {
        DlgEditBuffer s(b);
        s.show();
        EXPECT_EQ(s.windowTitle(), "Buffer Setup");
        TypeName(s, "");
        // The refused OK leaves the dialog open, so the same dialog takes the second name and its
        // OK.
        Click(s, kIdOk);
        EXPECT_FALSE(s.isHidden()) << "an empty name is refused";
        EXPECT_NE(Boxes().find("Empty buffer name"), std::string::npos) << Boxes();
        EXPECT_EQ(TheInputHistory().Count(DlgEditBuffer::IdName), 0u) << "a refused name is not kept";
        TypeName(s, "Image");
        Click(s, kIdOk);
        EXPECT_TRUE(s.isHidden());
    }
    EXPECT_EQ(b.name, "Image");
    EXPECT_STREQ(TheInputHistory().GetText(DlgEditBuffer::IdName, 0), "Image");
    // The buffer's name is made to differ from the stored entry. Otherwise the box could open on
    // the newest history entry and still look right.
    b.name = "Other";
    DlgEditBuffer next(b);
    ASSERT_EQ(next.Name()->count(), 1);
    EXPECT_EQ(next.Name()->itemText(0), "Image");
    EXPECT_EQ(next.Name()->currentText(), "Other") << "the box opens on the buffer's name";
}

TEST_F(Buffers, ASixtyFifthBufferIsRefused)
{
    Select("AMD^AM27C256");
    while (BufferList().size() < MaxBuffers)
        BufferList().push_back(std::make_unique<Buffer>(NewBufferName()));
    DlgBuffers d;
    d.show();
    bool asked = false;
    // The assignment also yields true, so if the dialog were opened the buffer would be added and
    // the size check would fail too.
    d.runSetup = [&](DlgEditBuffer&) { return asked = true; };
    Click(d, DlgBuffers::IdAdd);
    EXPECT_FALSE(asked);
    EXPECT_EQ(BufferList().size(), MaxBuffers);
    EXPECT_NE(Boxes().find("No more than 64 buffers"), std::string::npos) << Boxes();
}

TEST_F(Buffers, SetupSizesAndForceByte)
{
    Select("AMD^AM27C1024"); // one word area of 128 K
    Buffer& b = *BufferList()[0];
    SubLevel& level = *b.subLevels[0];
    // A pattern that is not blank makes the later refill visible: a word left over would show as
    // the bytes 0x34 and 0x12.
    level.Fill(0x1234);
    {
        DlgEditBuffer s(b);
        s.show();
        EXPECT_EQ(qobject_cast<QGroupBox*>(s.Item(DlgEditBuffer::IdSizeGroup))->title().toStdString(),
                  "Size for sub-level '" + level.name + "'");
        EXPECT_TRUE(s.SizeButton(0)->isChecked()) << "128 K matches exactly";
        for (size_t i = 0; i < SizeChoices.size(); ++i)
            EXPECT_TRUE(s.SizeButton(i)->isEnabled()) << i;
        // The third choice stands for 2 M, so the level grows from 0x20000 to 0x200000 bytes.
        Click(s, SizeChoices[2].controlId);
        EXPECT_FALSE(s.SizeButton(0)->isChecked()) << "one size at a time";
        Click(s, DlgEditBuffer::IdForceByte);
        Click(s, kIdOk);
        EXPECT_TRUE(s.isHidden());
    }
    EXPECT_EQ(level.size, 0x200000u);
    EXPECT_EQ(level.forceByte, 1);
    EXPECT_EQ(level.unit, static_cast<uint32_t>(UnitByte));
    // This covers the 128 K the word image occupied before the change. Counting 0xFF over all of
    // it finds a single old byte.
    std::vector<uint8_t> bytes(0x20000);
    level.memory->Read(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0xFF), static_cast<std::ptrdiff_t>(bytes.size()))
        << "the word image is refilled blank as bytes";

    // 300000 lies between 128 K (131072) and 2 M (2097152) and equals none of the offered sizes,
    // so no button may be checked and OK has no size to apply.
    level.Resize(300000, true);
    DlgEditBuffer s(b);
    s.show();
    EXPECT_TRUE(s.ForceByte()->isChecked());
    for (size_t i = 0; i < SizeChoices.size(); ++i)
        EXPECT_FALSE(s.SizeButton(i)->isChecked()) << i;
    Click(s, kIdOk);
    EXPECT_EQ(level.size, 300000u) << "no choice keeps the size";
}

TEST_F(Buffers, ChoicesBelowTheAreaAreDisabledAndIgnored)
{
    // The area is declared before the buffer and the dialog, so it is destroyed after them. It
    // must be in the area list before the buffer is built, because the buffer makes its sub-levels
    // from that list and at(0) would throw without one.
    std::unique_ptr<AREA> area = MakeArea(2001, 0x100000, UnitByte, 0xFF);
    AreaList() = {area.get()};
    Buffer b("Big");
    SubLevel& level = *b.subLevels.at(0);
    DlgEditBuffer s(b);
    s.show();
    EXPECT_FALSE(s.SizeButton(0)->isEnabled()) << "128 K cannot hold 1 M";
    for (size_t i = 1; i < SizeChoices.size(); ++i)
        EXPECT_TRUE(s.SizeButton(i)->isEnabled()) << i;
    // Set by the program although its button is disabled: OK keeps the area's size.
    s.SizeButton(0)->setChecked(true);
    // setChecked works on a disabled button where a click does not. 128 K is 0x20000, below the
    // area's 0x100000, so OK must ignore the choice.
    Click(s, kIdOk);
    EXPECT_EQ(level.size, 0x100000u);
}

} // namespace
