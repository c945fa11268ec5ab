// The hash index of ids against a plain map, under many collisions: after any mix of inserts
// and erases every id is found, and nothing that was erased.
#include "common/IdHashIndex.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

namespace {

// Keys are numbers; the id of key k is k. Few distinct hashes, so that runs of collisions wrap
// round the table's end and erasures must close their gaps.
struct Table {
    explicit Table(uint64_t hashes) : hashes(hashes) {}
    uint64_t Hash(uint32_t key) const { return (key % hashes) * 0x9E3779B97F4A7C15ull; }
    uint32_t Find(uint32_t key) const
    {
        return index.Find(Hash(key), [key](uint32_t id) { return id == key; });
    }
    void Insert(uint32_t key)
    {
        index.Insert(key, Hash(key), [this](uint32_t id) { return Hash(id); });
    }
    void Erase(uint32_t key)
    {
        index.Erase(key, Hash(key), [this](uint32_t id) { return Hash(id); });
    }

    uint64_t hashes;
    IdHashIndex index;
};

} // namespace

TEST(IdHashIndex, FindsWhatIsInAfterAnyInsertsAndErases)
{
    for (uint64_t hashes : {1u, 3u, 17u, 1000000u}) {
        SCOPED_TRACE(hashes);
        Table table(hashes);
        std::set<uint32_t> model;
        std::mt19937 random(static_cast<uint32_t>(hashes));
        std::uniform_int_distribution<uint32_t> key(0, 300);
        for (int step = 0; step < 5000; ++step) {
            const uint32_t k = key(random);
            if (model.count(k)) {
                table.Erase(k);
                model.erase(k);
            } else {
                table.Insert(k);
                model.insert(k);
            }
            if (step % 97 != 0)
                continue;
            for (uint32_t probe = 0; probe <= 300; ++probe) {
                ASSERT_EQ(table.Find(probe), model.count(probe) ? probe : IdHashIndex::kNone) << "step " << step;
            }
        }
        EXPECT_EQ(table.index.Size(), model.size());
        // Erasing what is not there changes nothing.
        table.Erase(1000);
        EXPECT_EQ(table.index.Size(), model.size());
    }
}

TEST(IdHashIndex, AReservedTableTakesItsIdsWithoutGrowing)
{
    Table table(1000000);
    table.index.Reserve(1000, [&](uint32_t id) { return table.Hash(id); });
    const size_t bytes = table.index.Bytes();
    for (uint32_t k = 0; k < 1000; ++k)
        table.Insert(k);
    EXPECT_EQ(table.index.Bytes(), bytes);
    // Four bytes a slot, never more than a third again of empty ones per id once grown.
    EXPECT_LE(bytes, 1000u * 4 * 3);
    for (uint32_t k = 0; k < 1000; ++k)
        ASSERT_EQ(table.Find(k), k);
}
