// Texts of the arena keep their addresses and their offsets however many follow, in an adopted
// first block and in the blocks that come after it.
#include "common/TextArena.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

TEST(TextArena, TextsKeepTheirPlaceAsMoreFollow)
{
    TextArena arena;
    const char file[] = "\0first\0second";
    auto block = std::make_unique<char[]>(sizeof file);
    std::memcpy(block.get(), file, sizeof file);
    arena.Adopt(std::move(block), sizeof file);
    EXPECT_STREQ(arena.At(0), "");
    EXPECT_STREQ(arena.At(1), "first");
    EXPECT_STREQ(arena.At(7), "second");

    struct Placed {
        uint32_t offset;
        const char* at;
        std::string text;
    };
    std::vector<Placed> placed;
    // Texts of every length up to more than a block, UTF-8 and empty ones among them.
    for (size_t n = 0; n < 3000; ++n) {
        std::string text = n % 7 == 0 ? std::string() : n % 5 == 0 ? "путь_" + std::to_string(n) : std::string(n * 37 % 90001, 'a' + n % 26);
        const uint32_t offset = arena.Append(text);
        placed.push_back({offset, arena.At(offset), text});
    }
    for (const Placed& p : placed) {
        ASSERT_EQ(arena.At(p.offset), p.at);
        ASSERT_EQ(std::string(p.at), p.text);
    }
    EXPECT_STREQ(arena.At(1), "first");
    EXPECT_GE(arena.Bytes(), placed.size());
}

TEST(TextArena, AnEmptyArenaStartsAtOffsetZero)
{
    TextArena arena;
    EXPECT_EQ(arena.Append({}), 0u);
    EXPECT_EQ(arena.Append("x"), 1u);
    EXPECT_STREQ(arena.At(1), "x");
}
