#include "common/CodePage.h"
#include "common/LangText.h"
#include "resources/ResourceModule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Code page 1251 text to code page 866 (Cyrillic letters only), for building stored Russian halves.
std::string To866(std::string_view win)
{
    std::string out(win);
    for (char& ch : out) {
        auto c = static_cast<unsigned char>(ch);
        if (c >= 0xC0 && c <= 0xEF)
            ch = static_cast<char>(c - 0x40);
        else if (c >= 0xF0)
            ch = static_cast<char>(c - 0x10);
    }
    return out;
}

std::string Win(std::u16string_view text)
{
    return Utf16ToCp1251(text);
}

class LanguageScope {
public:
    explicit LanguageScope(uint8_t lang) : saved(Language) { Language = lang; }
    ~LanguageScope() { Language = saved; }

private:
    uint8_t saved;
};

// A module made of a few strings and raw data resources.
class TestModule : public ResourceModule {
public:
    std::map<uint32_t, std::string> strings;
    std::map<uint32_t, std::vector<unsigned char>> data;

    const char* FindString(uint32_t id) const override
    {
        auto it = strings.find(id);
        return it == strings.end() ? nullptr : it->second.c_str();
    }
    std::optional<std::span<const unsigned char>> FindRcData(uint32_t id) const override
    {
        auto it = data.find(id);
        if (it == data.end())
            return std::nullopt;
        return std::span<const unsigned char>(it->second);
    }
};

void PutText(std::vector<unsigned char>& d, const char* text)
{
    d.insert(d.end(), text, text + std::strlen(text) + 1);
}

std::vector<unsigned char> NarrowTable(std::initializer_list<std::pair<uint16_t, const char*>> rows)
{
    std::vector<unsigned char> d;
    for (auto& [code, text] : rows) {
        d.push_back(code & 0xFF);
        d.push_back(code >> 8);
        PutText(d, text);
    }
    d.insert(d.end(), {0xFF, 0xFF, 0xFF, 0xFF});
    return d;
}

std::vector<unsigned char> WideTable(std::initializer_list<std::pair<uint32_t, const char*>> rows)
{
    std::vector<unsigned char> d = {0xFF, 0xFF, 0xFF, 0xFF};
    for (auto& [code, text] : rows) {
        for (int i = 0; i < 4; ++i)
            d.push_back((code >> (8 * i)) & 0xFF);
        PutText(d, text);
    }
    d.insert(d.end(), 8, 0xFF);
    return d;
}

} // namespace

TEST(LangText, PickerSelectsTheHalfByLanguage)
{
    const std::string russian = Win(u"Загрузить файл");
    const std::string pair = "Load file|" + To866(russian);
    struct Case {
        std::string pair;
        uint8_t language;
        std::string want;
    } cases[] = {
        {pair, 0, "Load file"},
        {pair, 1, russian},
        {pair, 2, russian}, // any non-zero value is Russian
        {"Plain", 0, "Plain"},
        {"Plain", 1, "Plain"},
        {"a|b|c", 0, "a"},
        {"a|b|c", 1, "b|c"},
        {"|r", 0, ""},
        {"e|", 1, ""},
        {"", 1, ""},
        // A Russian half that already holds code-page-1251 capitals is not converted again.
        {"Save|" + Win(u"Сохранить"), 1, Win(u"Сохранить")},
    };
    for (const Case& c : cases) {
        LanguageScope lang(c.language);
        EXPECT_EQ(PickLangText(c.pair.c_str()), c.want) << c.pair << " language " << int(c.language);
    }
    EXPECT_EQ(PickLangText(nullptr), nullptr);
}

TEST(LangText, ResultsLiveInTheRingUntilItWraps)
{
    LanguageScope lang(0);
    std::string big(1000, 'x');
    const char* first = PickLangText("first|second");
    std::string firstCopy = first;
    // Results follow one another; an earlier result is intact while less than a ring has passed.
    const char* next = PickLangText("next");
    EXPECT_EQ(next, first + firstCopy.size() + 1);
    size_t used = firstCopy.size() + 1 + 5;
    while (used + big.size() + 1 <= kLangRingSize - 2000) {
        PickLangText(big.c_str());
        used += big.size() + 1;
    }
    EXPECT_EQ(std::string(first), "first");
    // After more than a ring's worth the oldest results are overwritten.
    bool wrapped = false;
    for (int i = 0; i < 40 && !wrapped; ++i)
        wrapped = PickLangText(big.c_str()) <= first;
    EXPECT_TRUE(wrapped);
    EXPECT_NE(std::string(first), "first");

    // A text longer than the ring is cut to it rather than written past its end.
    std::string huge(kLangRingSize + 100, 'h');
    const char* cut = PickLangText(huge.c_str());
    EXPECT_EQ(std::strlen(cut), kLangRingSize - 1);

    // Picking an earlier result copies it safely even where the two overlap.
    const char* again = PickLangText(PickLangText("abc|def"));
    EXPECT_STREQ(again, "abc");
}

TEST(LangText, LoadResStringFallsBackToRawDataThenEmpty)
{
    LanguageScope lang(0);
    TestModule m;
    m.strings[100] = "From table|" + To866(Win(u"Из таблицы"));
    m.strings[101] = "";
    m.data[101] = {'r', 'a', 'w', 0, 'z'};
    m.data[102] = {'n', 'o', 'z', 'e', 'r', 'o'}; // a damaged resource without its zero
    m.strings[103] = std::string(3000, 'L');
    m.data[100] = {'u', 'n', 'u', 's', 'e', 'd', 0};

    EXPECT_STREQ(LoadResString(m, 100), "From table");
    EXPECT_STREQ(LoadResString(m, 101), "raw"); // an empty string falls through to the raw data
    EXPECT_STREQ(LoadResString(m, 102), "nozero");
    EXPECT_EQ(std::strlen(LoadResString(m, 103)), 2047u);
    EXPECT_STREQ(LoadResString(m, 999), "");
    {
        LanguageScope ru(1);
        EXPECT_EQ(std::string(LoadResString(m, 100)), Win(u"Из таблицы"));
    }

    // The program's own resources: a string, a long text kept as raw data, a text-less id.
    EXPECT_STREQ(LoadResString(5003), "Invalid .HEX file format");
    EXPECT_EQ(std::string(LoadResString(5183)).rfind("%P version: %s\n", 0), 0u);
    EXPECT_STREQ(LoadResString(5025), "");
    EXPECT_STREQ(LoadResString(6497), "");
}

TEST(LangText, LoadRcDataTextWalksNarrowAndWideTables)
{
    LanguageScope lang(0);
    TestModule m;
    m.data[1] = NarrowTable({{1, "one|" "\x8E\xA4\xA8\xAD"}, {0x1234, "big"}, {2, "two"}});
    m.data[2] = WideTable({{70000, "far"}, {3, "three"}});
    m.data[3] = {5, 0, 'c', 'u', 't'}; // ends inside a text, without an end record
    m.data[4] = {};

    struct Case {
        uint16_t table;
        uint32_t code;
        std::string want;
    } cases[] = {
        {1, 1, "one"}, {1, 0x1234, "big"}, {1, 2, "two"}, {1, 7, "7: Unknown"}, {1, 0x10001, "65537: Unknown"},
        {2, 70000, "far"}, {2, 3, "three"}, {2, 4, "4: Unknown"},
        {3, 5, "cut"}, {3, 6, "6: Unknown"}, {4, 1, "1: Unknown"},
        {9, 1, "[Unable to load resource]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadRcDataText(m, c.table, c.code), c.want) << c.table << "/" << c.code;
    {
        LanguageScope ru(1);
        EXPECT_EQ(std::string(LoadRcDataText(m, 1, 1)), Win(u"Один"));
    }

    // The program's own tables.
    EXPECT_STREQ(LoadRcDataText(6484, 5), "RT_DIALOG");
    EXPECT_STREQ(LoadRcDataText(6484, 11), "11: Unknown");
    EXPECT_STREQ(LoadRcDataText(20473, 1), "Left mouse button");
    EXPECT_STREQ(LoadRcDataText(20473, 220), "\\");
    EXPECT_STREQ(LoadRcDataText(20473, 135), "F24");
    EXPECT_STREQ(LoadRcDataText(20473, 3), "3: Unknown");
    EXPECT_STREQ(LoadRcDataText(6449, 2), "2: Unknown");
    EXPECT_STREQ(LoadRcDataText(1, 2), "[Unable to load resource]");
}

TEST(LangText, ConvertDosToWin)
{
    const std::string dos = To866(Win(u"Привет, мир АБВ абв рст эюя"));
    struct Case {
        std::string text;
        uint8_t check;
        std::string want;
    } cases[] = {
        {dos, 0, Win(u"Привет, мир АБВ абв рст эюя")},
        {dos, 1, Win(u"Привет, мир АБВ абв рст эюя")},
        {"plain ASCII", 1, "plain ASCII"},
        // Taken as already converted: a byte in 0xC0-0xDF, or 0xF0 and above.
        {"\x80\xC0", 1, "\x80\xC0"},
        {"\x80\xF5", 1, "\x80\xF5"},
        {"\x80\xC0", 0, "\xC0\xC0"},
        // Box drawing and other non-letters of code page 866 map to themselves.
        {"\xB0\xC4\xDB\xF0", 0, "\xB0\xC4\xDB\xF0"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        ConvertDosToWin(text.data(), c.check);
        EXPECT_EQ(text, c.want) << int(c.check);
    }

    std::string text = To866(Win(u"Да"));
    uint8_t saved = ConvertFromDOS;
    ConvertFromDOS = 0;
    ConvertFromDosIfEnabled(text.data());
    EXPECT_EQ(text, To866(Win(u"Да")));
    ConvertFromDOS = 1;
    ConvertFromDosIfEnabled(text.data());
    EXPECT_EQ(text, Win(u"Да"));
    ConvertFromDOS = saved;
}
