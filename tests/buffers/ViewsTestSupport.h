// Shared by the tests of the buffer views: a chip over sub-levels made by hand, and the messages
// shown, recorded by their first argument (the string id or the text).
#pragma once

#include "programmer/ProgrammerTestSupport.h"

#include "common/Message.h"
#include "frame/main/UtilityOps.h"
#include "frame/options/InputHistory.h"
#include "programmer/ChipZENTA.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace viewstest {

// Numbers as the program's evaluator reads them: decimal, "0...H", "...B", "'c'", a leading "-".
inline Neighbour::ExprValue Evaluate(const char* text, char)
{
    // On a parse error the value still holds the digits read before the bad character, so callers
    // must look at the error first.
    Neighbour::ExprValue v;
    std::string t = text;
    bool negative = !t.empty() && t[0] == '-';
    if (negative)
        t.erase(0, 1);
    char* end = nullptr;
    uint64_t value = 0;
    // A quoted literal packs its characters with the first one highest: 'AB' gives 0x4142, and ''
    // gives 0.
    if (t.size() >= 2 && t.front() == '\'' && t.back() == '\'') {
        for (size_t i = 1; i + 1 < t.size(); ++i)
            value = (value << 8) | static_cast<uint8_t>(t[i]);
        end = nullptr;
    } else if (!t.empty() && (t.back() == 'H' || t.back() == 'h')) {
        value = std::strtoull(t.c_str(), &end, 16);
        // The number must stop exactly at the suffix. "0FFH" stops at index 3 of 4 and gives 255,
        // while "1GH" stops at the G and sets the error.
        if (end != t.c_str() + t.size() - 1)
            v.error = 5089;
    } else if (!t.empty() && (t.back() == 'B' || t.back() == 'b')) {
        // The H test comes first, so "0BH" is hexadecimal 11, but "1B" without the H is binary 1.
        value = std::strtoull(t.c_str(), &end, 2);
        if (end != t.c_str() + t.size() - 1)
            v.error = 5089;
    } else {
        value = std::strtoull(t.c_str(), &end, 10);
        if (t.empty() || *end)
            v.error = 5089;
    }
    // Unsigned negation wraps modulo 2^64, so "-1" becomes 0xFFFFFFFFFFFFFFFF.
    v.value = negative ? 0 - value : value;
    v.type = 7;
    return v;
}

// The static lives in an inline function, so all test sources linked together share one list.
inline std::vector<std::string>& Shown()
{
    static std::vector<std::string> shown;
    return shown;
}

// Stands in for the real message handler and answers 1 to every message. One without arguments, or
// whose first argument is of another kind, is still recorded, as an empty string.
inline int Record(const char*, FmtArgs args)
{
    std::string first;
    if (!args.empty()) {
        const FmtArg& a = args[0];
        if (a.kind == FmtArg::Text)
            first = a.s;
        else if (a.kind == FmtArg::UInt)
            first = std::to_string(a.u);
        else if (a.kind == FmtArg::Int)
            first = std::to_string(a.i);
    }
    Shown().push_back(first);
    return 1;
}

// Matches by substring, so "12" is also found in a recorded "5120"; pass the full id or a
// distinctive piece of text.
inline bool WasShown(const std::string& first)
{
    for (const std::string& s : Shown())
        if (s.find(first) != std::string::npos)
            return true;
    return false;
}

class ViewsFixture : public testing::Test {
protected:
    void SetUp() override
    {
        Shown().clear();
        // Must be read before Record is installed, or TearDown would have nothing but Record to
        // restore.
        oldHandler_ = GetMessageHandler();
        SetMessageHandler(&Record);
        BufferList().clear();
        AreaList().clear();
        TheInputHistory().Clear();
        chip_ = std::make_unique<ChipZENTA>();
        SetTheChip(chip_.get());
    }
    void TearDown() override
    {
        // The global pointer is cleared before the chip it refers to is destroyed.
        SetTheChip(nullptr);
        chip_.reset();
        BufferList().clear();
        AreaList().clear();
        TheInputHistory().Clear();
        SetMessageHandler(oldHandler_);
    }
    // Buffers whose sub-levels have these sizes (in units) and units, blank 0.
    void Use(size_t buffers, std::initializer_list<std::pair<uint32_t, BuffUnit>> list)
    {
        // areas_ owns the areas and AreaList only borrows raw pointers, which TearDown drops
        // before the fixture's members are destroyed. Call this once per test, since the next loop
        // lists everything in areas_.
        for (auto [units, unit] : list)
            areas_.push_back(MakeArea(2001, units, unit, 0));
        for (auto& a : areas_)
            AreaList().push_back(a.get());
        for (size_t i = 0; i < buffers; ++i)
            BufferList().push_back(std::make_unique<Buffer>("Buffer #" + std::to_string(i)));
    }
    // The id must belong to an existing sub-level, because the lookup result is dereferenced
    // directly.
    SubLevel& Level(uint16_t id) { return *FindSubLevel(id); }
    std::vector<uint8_t> Bytes(uint16_t id, uint32_t offset, uint32_t count)
    {
        std::vector<uint8_t> v(count);
        Level(id).memory->Read(v.data(), count, offset);
        return v;
    }
    void Put(uint16_t id, uint32_t offset, std::vector<uint8_t> bytes)
    {
        Level(id).memory->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), offset);
    }

    std::unique_ptr<ChipZENTA> chip_;
    std::vector<std::unique_ptr<AREA>> areas_;
    MessageHandler oldHandler_ = nullptr;
};

// A failed ASSERT leaves only this helper; the calling test carries on.
inline void Click(QWidget* w)
{
    auto* button = qobject_cast<QAbstractButton*>(w);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    // Clicks near the left edge, at mid height, because a check box or radio button reacts only
    // over its indicator and label, not over the whole widget.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Needs an editable combo box, as lineEdit() is null otherwise. The old text is deleted first, so
// an empty string just clears the box.
inline void Type(QWidget* w, const char* text)
{
    auto* box = qobject_cast<QComboBox*>(w);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->lineEdit(), nullptr);
    box->lineEdit()->selectAll();
    QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
    QTest::keyClicks(box->lineEdit(), text);
}

} // namespace viewstest
