// The Buffers and Buffer Setup dialogs on the offscreen platform.
#include "ProgramFixture.h"

#include "programmer/program/BufferSetup.h"
#include "programmer/program/DlgBuffers.h"

#include "frame/InputHistory.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <vector>

namespace {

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
};

TEST_F(Buffers, AddNamesByCountAndCancelAddsNothing)
{
    Select("AMD^AM27C256");
    DlgBuffers d;
    EXPECT_FALSE(d.Button(DlgBuffers::IdDelete)->isEnabled()) << "one buffer cannot be deleted";
    std::string proposed;
    d.runSetup = [&](DlgEditBuffer& s) {
        proposed = s.Name()->currentText().toStdString();
        return s.CmOk();
    };
    d.CmAdd();
    EXPECT_EQ(proposed, "Buffer #1");
    ASSERT_EQ(BufferList().size(), 2u);
    EXPECT_EQ(d.List()->currentRow(), 1);
    EXPECT_TRUE(d.Button(DlgBuffers::IdDelete)->isEnabled());

    d.runSetup = [&](DlgEditBuffer& s) {
        proposed = s.Name()->currentText().toStdString();
        return false;
    };
    d.CmAdd();
    EXPECT_EQ(proposed, "Buffer #2");
    EXPECT_EQ(BufferList().size(), 2u);

    d.List()->setCurrentRow(0);
    d.CmDelete();
    ASSERT_EQ(BufferList().size(), 1u);
    EXPECT_EQ(BufferList()[0]->name, "Buffer #1") << "the name stays when the index moves";
}

TEST_F(Buffers, EditThenCancelStillAnnouncesTheChange)
{
    Select("AMD^AM27C256");
    BufferList().push_back(std::make_unique<Buffer>(NewBufferName()));
    bool announced = false;
    DeviceSelectionHooks().notifyBuffersChanged = [&] { announced = true; };
    DlgBuffers d;
    d.List()->setCurrentRow(1);
    d.runSetup = [](DlgEditBuffer& s) {
        s.Name()->setEditText("Other");
        return false;
    };
    d.CmEdit();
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
        s.Name()->setEditText("");
        EXPECT_FALSE(s.CmOk());
        EXPECT_EQ(TheInputHistory().Count(DlgEditBuffer::IdName), 0u) << "a refused name is not kept";
        s.Name()->setEditText("Image");
        EXPECT_TRUE(s.CmOk());
    }
    EXPECT_STREQ(TheInputHistory().GetText(DlgEditBuffer::IdName, 0), "Image");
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
    bool asked = false;
    d.runSetup = [&](DlgEditBuffer&) { return asked = true; };
    d.CmAdd();
    EXPECT_FALSE(asked);
    EXPECT_EQ(BufferList().size(), MaxBuffers);
    EXPECT_NE(Boxes().find("No more than 64 buffers"), std::string::npos) << Boxes();
}

TEST_F(Buffers, SetupSizesAndForceByte)
{
    Select("AMD^AM27C1024"); // one word area of 128 K
    Buffer& b = *BufferList()[0];
    SubLevel& level = *b.subLevels[0];
    level.Fill(0x1234);
    {
        DlgEditBuffer s(b);
        EXPECT_TRUE(s.SizeButton(0)->isChecked()) << "128 K matches exactly";
        for (size_t i = 0; i < 5; ++i)
            EXPECT_TRUE(s.SizeButton(i)->isEnabled());
        s.Name()->setEditText("");
        EXPECT_FALSE(s.CmOk());
        EXPECT_NE(Boxes().find("Empty buffer name"), std::string::npos) << Boxes();
        s.Name()->setEditText("Image");
        s.SizeButton(2)->setChecked(true);
        s.SizeButton(0)->setChecked(false);
        s.ForceByte()->setChecked(true);
        EXPECT_TRUE(s.CmOk());
    }
    EXPECT_EQ(b.name, "Image");
    EXPECT_EQ(level.size, 0x200000u);
    EXPECT_EQ(level.forceByte, 1);
    EXPECT_EQ(level.unit, static_cast<uint32_t>(UnitByte));
    std::vector<uint8_t> bytes(0x20000);
    level.memory->Read(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0xFF), static_cast<std::ptrdiff_t>(bytes.size()))
        << "the word image is refilled blank as bytes";

    level.Resize(300000, true);
    DlgEditBuffer s(b);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_FALSE(s.SizeButton(i)->isChecked());
    EXPECT_TRUE(s.CmOk());
    EXPECT_EQ(level.size, 300000u) << "no choice keeps the size";
}

} // namespace
