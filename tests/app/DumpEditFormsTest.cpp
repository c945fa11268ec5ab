// The dump window's edit texts read by the program's own evaluator: every format's markers give
// the unit's value back.
#include "buffers/dump/DumpLayout.h"
#include "buffers/dump/DumpModel.h"
#include "frame/main/UtilityOps.h"
#include "symbols/EvalHook.h"

#include <gtest/gtest.h>

namespace {

// Takes units of 1, 2 and 4 bytes through a round trip: DumpUnitText turns the bytes into edit
// text, and EvaluateEdit must read the same value back. Bytes stand low byte first, so {0x34,
// 0xF2} is 0xF234. Signed units come back sign-extended to 32 bits, so the single byte 0xFF gives
// 0xFFFFFFFF.
TEST(DumpEditForms, TheEvaluatorReadsEveryEditForm)
{
    InstallExpressionEvaluator();
    struct Row {
        uint32_t unitKind, format;
        bool isSigned;
        std::vector<uint8_t> bytes;
        uint32_t value;
    } rows[] = {
        {1, DumpHex, false, {0x3A}, 0x3A},        {1, DumpBinary, false, {0x05}, 5},
        {1, DumpDecimal, false, {200}, 200},      {1, DumpAscii, false, {'A'}, 'A'},
        {2, DumpHex, false, {0x34, 0xF2}, 0xF234}, {4, DumpHex, false, {1, 2, 3, 0xA4}, 0xA4030201},
        {1, DumpHex, true, {0xFF}, 0xFFFFFFFF},   {2, DumpDecimal, true, {0xFE, 0xFF}, 0xFFFFFFFE},
        {4, DumpHex, true, {0xFE, 0xFF, 0xFE, 0xFF}, 0xFFFEFFFE}, {1, DumpOctal, false, {8}, 8},
    };
    for (const Row& r : rows) {
        DumpSettings s;
        s.unitKind = r.unitKind;
        s.displayFormat = r.format;
        s.signedValues = r.isSigned;
        const std::string text = DumpUnitText(r.bytes.data(), s, true);
        uint32_t value = 0;
        // A result of 0 means the text was accepted; value is compared separately.
        EXPECT_EQ(DumpModel().EvaluateEdit(text, r.format, value), 0) << text;
        EXPECT_EQ(value, r.value) << text;
    }
    // The evaluator is shared state, so it is removed again for the tests that follow.
    Neighbour::SetExpressionEvaluator(nullptr);
}

} // namespace
