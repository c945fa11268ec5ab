// The built-in argument checks on frames made as a call makes them: what each accepts, and the
// message each raises through the script error path, named after the running built-in.
#include "ScriptTestSupport.h"

#include "editor/SimpleEditorWindow.h"
#include "frame/ApWindow.h"
#include "frame/BaseWindow32.h"
#include "frame/NeighbourHooks.h"
#include "frame/UtilityOps.h"
#include "frame/WindowKinds.h"
#include "programmer/Chip.h"
#include "script/builtins/ArgChecks.h"

#include <QApplication>
#include <QMdiArea>
#include <gtest/gtest.h>

using namespace scripttest;

namespace {

// A chip with two address spaces, 0x100-0x1FF and 0-0xF.
class TwoSpaceChip : public Chip {
public:
    long double GetTimeCounter() override { return 0; }
    uint16_t CanAccessSfr() override { return 0; }
    uint16_t GetSpaceCount() override { return 2; }
    // Spaces other than 0 get the second range. CheckTargetAddress(2, 0) would therefore pass on
    // its address alone, and only the space count of 2 can refuse it.
    uint32_t GetFirstAddress(uint16_t space) override { return space == 0 ? 0x100 : 0; }
    uint32_t GetLastAddress(uint16_t space) override { return space == 0 ? 0x1FF : 0xF; }
};

// Makes a built-in named fputs the running one for the length of a test, which is where the
// messages get their prefix. Arguments are the locals of a hand-built frame, numbered from zero in
// the order they were added.
class ArgChecks : public ::testing::Test {
protected:
    ArgChecks() : builtin_("fputs", 3, 6, 2, 0, 0xFFFF, 0)
    {
        saved_ = Interp().currentBuiltin;
        Interp().currentBuiltin = &builtin_;
    }
    // The interpreter holds a plain pointer to builtin_, which would dangle once the fixture is
    // gone.
    ~ArgChecks() override { Interp().currentBuiltin = saved_; }

    // Appends an array local of `count` elements of `type` holding `bytes`.
    CFSymbol& AddArray(uint16_t type, uint16_t count, const std::string& bytes = "")
    {
        // The last but two argument is the dimension, here the element count. Bytes that do not
        // fit are dropped, so five elements given abcde hold no terminator; with six, the test
        // relies on the untouched last byte being zero.
        auto local = std::make_unique<CFSymbol>("a", 2, type, 3, count, 0xFFFF, 1);
        std::memcpy(local->data, bytes.data(), std::min<size_t>(bytes.size(), local->dataBytes));
        frame_.locals.push_back(std::move(local));
        // The local is held by pointer, so this reference stays valid when later calls make the
        // vector grow.
        return *frame_.locals.back();
    }
    static std::string Raised()
    {
        // Only the first line is returned, and an empty result means that nothing was raised.
        // Reading does not clear the messages, so a test that expects another one clears them in
        // between.
        std::string text = ScriptFixture::Errors();
        return text.substr(0, text.find('\n'));
    }

    ScriptFixture fixture;
    StackFrame frame_;

private:
    CFSymbol builtin_;
    CFSymbol* saved_ = nullptr;
};

TEST_F(ArgChecks, ComPortNumbersGiveTheirBaseAddressesUpToThree)
{
    // CheckComPort takes no parameter and reads the port number from the interpreter's first
    // argument word.
    Interp().argWords[0] = 3;
    EXPECT_EQ(CheckComPort(), 0x2E8u);
    Interp().argWords[0] = 0;
    EXPECT_EQ(CheckComPort(), 0x3F8u);
    EXPECT_EQ(Raised(), "");
    Interp().argWords[0] = 4;
    // Zero is the failure value; it comes together with the message checked below.
    EXPECT_EQ(CheckComPort(), 0u);
    EXPECT_EQ(Raised(), "fputs():  Invalid COM port number: 4");
}

TEST_F(ArgChecks, ArrayLengthCountsBytesOfTheElementType)
{
    CFSymbol& chars = AddArray(2, 10);
    // Five elements of two bytes make 10 bytes, so a required length of 10 passes here as it does
    // for the ten characters above.
    CFSymbol& ints = AddArray(6, 5);
    EXPECT_TRUE(CheckArrayLength(10, chars));
    EXPECT_TRUE(CheckArrayLength(10, ints));
    EXPECT_EQ(Raised(), "");
    EXPECT_FALSE(CheckArrayLength(11, chars));
    EXPECT_EQ(Raised(), "fputs():  Too short array (10), at least 11 elements required");
}

TEST_F(ArgChecks, ByteNumbersAndRangesStayInsideTheirArrays)
{
    AddArray(2, 10);
    AddArray(6, 3); // 6 bytes
    // The number and the offset are added, and the sum may equal the array's size: 2 + 8 = 10
    // passes, while 3 + 8 = 11 is refused below.
    EXPECT_TRUE(CheckByteNumber(2, 8, 0, frame_));
    // Six bytes from 4 in the first array end at 10, and six from 0 in the second end at 6, so
    // both ranges fill their arrays exactly to the end.
    EXPECT_TRUE(CheckByteRange(6, 0, 4, 1, 0, frame_));
    EXPECT_EQ(Raised(), "");
    EXPECT_FALSE(CheckByteNumber(3, 8, 0, frame_));
    EXPECT_EQ(Raised(), "fputs():  Byte number (11) for array out of range (10)");
    Messages().clear();
    // A: 5 bytes from 4 in the first array pass; B: 5 bytes from 2 in the second fail.
    EXPECT_FALSE(CheckByteRange(5, 2, 4, 1, 0, frame_));
    EXPECT_EQ(Raised(), "fputs():  Byte number (7) for array out of range (6)");
    Messages().clear();
    // An offset near the top of the word does not wrap round into the array.
    EXPECT_FALSE(CheckByteNumber(2, 0xFFFFFFFFu, 0, frame_));
    // A missing argument or a value where an array belongs holds no bytes.
    EXPECT_FALSE(CheckByteNumber(1, 0, 5, frame_));
}

TEST_F(ArgChecks, StringsMustEndInsideTheirElementCount)
{
    AddArray(2, 5, "abcde");
    AddArray(2, 6, "abcde");
    // A plain value, not an array, as argument 2. It cannot hold a string, and neither can
    // argument 7, which the frame does not have.
    frame_.locals.push_back(std::make_unique<CFSymbol>("v", 1, 6, 3, 1, 0xFFFF, 1));
    EXPECT_TRUE(CheckStringArg(1, frame_));
    EXPECT_EQ(StringArg(1, frame_), "abcde");
    EXPECT_EQ(Raised(), "");
    EXPECT_FALSE(CheckStringArg(0, frame_));
    EXPECT_EQ(Raised(), "fputs():  String is not closed with zero byte");
    EXPECT_FALSE(CheckStringArg(2, frame_));
    EXPECT_FALSE(CheckStringArg(7, frame_));
}

TEST_F(ArgChecks, StringElementMayReadTheTerminatorButNoFurther)
{
    EXPECT_EQ(StringElement(1, "ab"), uint32_t('b'));
    // Index 2 is the terminator of ab and gives zero without an error. Index 3 gives zero too, so
    // only the raised message tells the two apart.
    EXPECT_EQ(StringElement(2, "ab"), 0u);
    EXPECT_EQ(Raised(), "");
    EXPECT_EQ(StringElement(3, "ab"), 0u);
    EXPECT_EQ(Raised(), "fputs():  Array index (3) out of range (2)");
}

TEST_F(ArgChecks, StreamsAndWindowsMustBeKnown)
{
    EXPECT_EQ(CheckFileStream(0x7777), nullptr);
    EXPECT_EQ(Raised(), "fputs():  Invalid stream id");
    Messages().clear();
    EXPECT_EQ(CheckWindowHandle(0x4242), nullptr);
    EXPECT_EQ(Raised(), "fputs():  Window with handle 0x4242 not found");
    Messages().clear();
    // An unknown handle is reported as not found, before the window's kind comes into question.
    EXPECT_EQ(CheckUserWindowHandle(0x4243), nullptr);
    EXPECT_EQ(Raised(), "fputs():  Window with handle 0x4243 not found");
}

TEST_F(ArgChecks, AWindowOfAnotherKindIsNoUserOrStreamWindow)
{
    // The kind may already be registered by another test in the same process.
    if (!GetWindowKindDescr(SimpleEditorKind))
        RegisterEditorWindowKind();
    QMdiArea area;
    area.show();
    QMdiArea* oldClient = Frame().client;
    Frame().client = &area;
    auto* frame = new BaseWindow32(GetWindowKindDescr(SimpleEditorKind));
    // The new window may already sit in an area through the client set above; it is added only if
    // it does not.
    if (!frame->mdiArea())
        area.addSubWindow(frame);
    auto* pane = new SimpleEditorWindow(GetWindowKindDescr(SimpleEditorKind));
    frame->SplitPane(pane, nullptr, SplitNone, 50);
    frame->Display(true);
    QApplication::processEvents();
    const uint32_t handle = WindowHandleOf(pane);

    // The general check accepts the handle, so the two refusals that follow can only be about the
    // window's kind.
    EXPECT_EQ(CheckWindowHandle(handle), pane);
    EXPECT_EQ(Raised(), "");
    EXPECT_EQ(CheckUserWindowHandle(handle), nullptr);
    EXPECT_EQ(Raised(), Format("fputs():  The handle 0x%X is not an User window handle", handle));
    Messages().clear();
    EXPECT_EQ(CheckStreamWindowHandle(handle), nullptr);
    EXPECT_EQ(Raised(), Format("fputs():  The handle 0x%X is not a Stream window handle", handle));

    // The frame has to go while its area still exists, because the area destroys the windows it
    // holds. The client pointer is then put back, since area is local to this test.
    delete frame;
    Frame().client = oldClient;
}

TEST_F(ArgChecks, TargetAddressesFollowTheChipAndAnInstalledCheckReplacesThem)
{
    EXPECT_FALSE(::CheckScriptAddress(0, 0x100)); // no chip: no address space
    EXPECT_EQ(Raised(), "fputs():  Invalid address space");
    Messages().clear();

    TwoSpaceChip chip;
    Chip* old = TheChip();
    SetTheChip(&chip);
    // The last address belongs to the range: 0x1FF passes, and 0x200 below is the first one
    // refused.
    EXPECT_TRUE(::CheckScriptAddress(0, 0x1FF));
    EXPECT_TRUE(::CheckTargetAddress(1, 0));
    EXPECT_EQ(Raised(), "");
    EXPECT_FALSE(::CheckTargetAddress(2, 0));
    EXPECT_EQ(Raised(), "fputs():  Invalid address space");
    Messages().clear();
    EXPECT_FALSE(::CheckScriptAddress(0, 0x200));
    EXPECT_EQ(Raised(), "fputs():  Address      200H is out of range (100H...1FFH)");

    Neighbour::AddressCheck saved = Neighbour::ScriptAddressCheck;
    // Accepts only address 9 of space 7, which the chip does not have, and refuses 0x100 of space
    // 0, which the chip would allow. Both results therefore show that the installed check decides
    // alone.
    Neighbour::ScriptAddressCheck = [](uint16_t space, uint32_t address) { return space == 7 && address == 9; };
    EXPECT_TRUE(::CheckScriptAddress(7, 9));
    EXPECT_FALSE(::CheckScriptAddress(0, 0x100));
    // The hook and the chip are global and chip is a local object, so both are restored before the
    // test returns.
    Neighbour::ScriptAddressCheck = saved;
    SetTheChip(old);
}

} // namespace
