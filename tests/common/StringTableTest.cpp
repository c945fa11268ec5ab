/*
 * Checks the built-in texts and raw data blocks: ids occur once, lookups give the exact wording or
 * null, and the numbered tables finish with four 0xFF bytes. Strings and raw data have separate id
 * spaces, so 5003 finds a text but no data block.
 */
#include "resources/RcData.h"
#include "resources/StringTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

TEST(StringTable, EveryIdOnceAndInItsRange)
{
    std::set<uint32_t> seen;
    for (const ResText& r : ProgramStrings()) {
        EXPECT_TRUE(seen.insert(r.id).second) << "string id " << r.id << " twice";
        // Messages, button captions, and the Program window's line after a load.
        EXPECT_TRUE((r.id >= 5000 && r.id <= 7019) || (r.id >= 10002 && r.id <= 10516) || r.id == 21936) << r.id;
        EXPECT_GT(std::strlen(r.text), 0u) << r.id;
    }
    std::set<uint32_t> rc;
    for (uint32_t id : ProgramRcDataIds())
        EXPECT_TRUE(rc.insert(id).second) << "raw data id " << id << " twice";
}

TEST(StringTable, LookupByIdKeepsTheTextsAsWorded)
{
    EXPECT_STREQ(FindProgramString(5003), "Invalid .HEX file format");
    EXPECT_STREQ(FindProgramString(5277), "Symbol '%s' cannot be modifed");
    EXPECT_STREQ(FindProgramString(5103), "Pointer to structure required on left side of \"->\"");
    EXPECT_STREQ(FindProgramString(5193), "  Terminated by user");
    EXPECT_STREQ(FindProgramString(10509), "&Demo");
    // 5025 lies inside the message range but has no text, so a gap answers null just like an id
    // outside the ranges.
    EXPECT_EQ(FindProgramString(5025), nullptr);
    EXPECT_EQ(FindProgramString(0), nullptr);
    EXPECT_EQ(FindProgramString(99999), nullptr);
}

TEST(StringTable, NumberedTablesEndWithTheEndRecord)
{
    for (uint32_t id : {6484u, 6449u, 20473u}) {
        auto data = FindProgramRcData(id);
        ASSERT_TRUE(data) << id;
        ASSERT_GE(data->size(), 4u);
        EXPECT_EQ(std::vector<unsigned char>(data->end() - 4, data->end()), std::vector<unsigned char>(4, 0xFF)) << id;
    }
    auto keys = FindProgramRcData(20473);
    size_t rows = 0;
    // A row is a two-byte key and a zero-terminated text, so a three-letter text takes 2 + 3 + 1 =
    // 6 bytes. Two 0xFF bytes in the key's place stop the walk.
    for (size_t at = 0; !((*keys)[at] == 0xFF && (*keys)[at + 1] == 0xFF); ++rows)
        at += 2 + std::strlen(reinterpret_cast<const char*>(keys->data() + at + 2)) + 1;
    EXPECT_EQ(rows, 114u);
    EXPECT_FALSE(FindProgramRcData(5003));
}
