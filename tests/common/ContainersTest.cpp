/*
 * Checks the containers of object pointers, the vectors of fixed-size values and the movable array
 * through their return values and public fields. Items bump a counter when they are deleted, which
 * shows who owns an element after an add, a detach, a flush or the end of a container. Lookup keys
 * live on the stack and are never added. A heap item that a container refuses or hands back is
 * deleted by the test, as nobody else will do it.
 */
#include "common/Containers.h"
#include "platform/RecordingPresenter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// An item compared by its key; counts its deletions.
struct Item : BaseObject {
    Item(int key, int tag = 0, int* deaths = nullptr) : key(key), tag(tag), deaths(deaths) {}
    ~Item() override
    {
        if (deaths)
            ++*deaths;
    }
    // Only the key counts, so items with different tags are equal; the cast requires other to be
    // an Item.
    bool IsEqual(const BaseObject* other) const override { return static_cast<const Item*>(other)->key == key; }
    bool IsGreater(const BaseObject* other) const override { return key > static_cast<const Item*>(other)->key; }
    int key;
    int tag;
    int* deaths;
};

} // namespace

TEST(SContainer, ZeroDeltaIsReportedOnceAndGrowsOneSlotAtATime)
{
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    PSContainer<Item> c(0, 0);
    // The constructor itself reports the zero delta, before anything is added; the last check
    // shows that growing does not report it again.
    ASSERT_EQ(presenter.Boxes().size(), 1u);
    EXPECT_EQ(presenter.Lines()[0], "Error: SContainer: delta == 0!");
    EXPECT_TRUE(presenter.Boxes()[0].system);
    EXPECT_EQ(presenter.Boxes()[0].style & MB_ICONMASK, MB_ICONSTOP);
    c.Add(new Item(1));
    EXPECT_EQ(c.capacity, 1u);
    c.Add(new Item(2));
    EXPECT_EQ(c.capacity, 2u);
    EXPECT_EQ(presenter.Boxes().size(), 1u);
}

TEST(SContainer, UniqueAddOfADuplicateAnswersTrueAndDeletesItOnlyWithFlag8)
{
    struct Case {
        uint32_t flags;
        bool deleted;
    } cases[] = {{SContainer::Unique, false},
                 {SContainer::Unique | SContainer::DeleteDuplicate, true},
                 {SContainer::Sorted | SContainer::Unique | SContainer::DeleteDuplicate, true},
                 {SContainer::Sorted | SContainer::Unique, false}};
    for (const Case& k : cases) {
        int deaths = 0;
        PSContainer<Item> c(4, k.flags);
        EXPECT_TRUE(c.Add(new Item(7)));
        Item* duplicate = new Item(7, 0, &deaths);
        EXPECT_TRUE(c.Add(duplicate)) << k.flags;
        EXPECT_EQ(c.count, 1u) << k.flags;
        EXPECT_EQ(deaths, k.deleted ? 1 : 0) << k.flags;
        // Add answered true although it kept only the first item, so without DeleteDuplicate the
        // second still belongs to the caller.
        if (!k.deleted)
            delete duplicate;
    }
}

TEST(SContainer, SortedIndexOfFindsTheFirstOfEqualItems)
{
    PSContainer<Item> c(2, SContainer::Sorted);
    // Sorted, these are 1, 3, 3, 3, 3, 5, 9: a search that stopped at just any match could answer
    // 2, 3 or 4 instead of 1.
    int keys[] = {5, 3, 3, 9, 3, 1, 3};
    for (int i = 0; i < 7; ++i)
        c.Add(new Item(keys[i], i));
    Item key(3);
    uint32_t index = c.IndexOf(&key);
    ASSERT_EQ(index, 1u); // 1, then the run of four 3s
    EXPECT_EQ(c.sortValid, 1);
    for (uint32_t i = 0; i < index; ++i)
        EXPECT_LT(c[i]->key, 3);
    EXPECT_EQ(c[index]->key, 3);
    Item missing(4);
    EXPECT_EQ(c.IndexOf(&missing), SContainer::NotFound);
    // Additions clear sortValid, removals keep it.
    c.Add(new Item(0));
    EXPECT_EQ(c.sortValid, 0);
    // The lookup sorts again after the Add, so sortValid is 1 before the removal and the check
    // below can show that it stays so.
    c.Find(&key);
    delete c.DetachLast();
    EXPECT_EQ(c.sortValid, 1);
}

TEST(SContainer, NotFoundValuesAndEmptyContainers)
{
    PSContainer<Item> c(4, 0);
    EXPECT_EQ(c.IndexOf(nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(c.Last(), nullptr);
    EXPECT_EQ(c.DetachLast(), nullptr);
    EXPECT_EQ(c.DetachAt(0), nullptr);
    EXPECT_FALSE(c.DestroyAt(0));
    Item key(1);
    EXPECT_EQ(c.Detach(&key), nullptr);
    EXPECT_EQ(c.IndexOfPtr(&key), SContainer::NotFound);
    // In an empty container index 1 lies past the end. The refused item stays with the caller.
    Item* beyond = new Item(2);
    EXPECT_FALSE(c.AddAt(beyond, 1));
    delete beyond;
    EXPECT_EQ(c.count, 0u);

    PArrayAsVector v(0, 4, 2);
    uint16_t x = 5;
    // The vector has its own not-found value, 0x7FFFFFFF, where the object container answers
    // 0xFFFFFFFF.
    EXPECT_EQ(v.IndexOf(&x), 0x7FFFFFFFu);
    EXPECT_EQ(v.IndexOf(nullptr), 0x7FFFFFFFu);
    EXPECT_EQ(v.Last(), nullptr);
    EXPECT_EQ(v.DetachLast(), nullptr);
}

TEST(SContainer, FlushOfAnUnownedContainerLeavesItsItemsAlive)
{
    int deaths = 0;
    Item a(1, 0, &deaths), b(2, 0, &deaths);
    {
        PSContainer<Item> c(4, SContainer::Unowned);
        c.Add(&a);
        c.Add(&b);
        c.Flush();
        EXPECT_EQ(c.count, 0u);
        // Added again after the flush so that the destructor, too, meets an item it must not
        // delete; a and b are on the stack.
        c.Add(&a);
    }
    EXPECT_EQ(deaths, 0);
    {
        PSContainer<Item> owned(4, 0);
        owned.Add(new Item(3, 0, &deaths));
        owned.OwnsElements(false);
        EXPECT_EQ(owned.flags & SContainer::Unowned, SContainer::Unowned);
        // Ownership is read when the container ends: switched back on here, it makes the
        // destructor delete the one item.
        owned.OwnsElements(true);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(SContainer, GrowthTo8192SlotsMovesToGlobalMemoryAndBack)
{
    PSContainer<Item> c(256, 0);
    std::vector<Item*> added;
    for (int i = 0; i < 8192; ++i) {
        added.push_back(new Item(i));
        c.Add(added.back());
        // 7936 items fill 31 steps of 256 slots, 31744 bytes at 4 bytes a slot. The next step
        // gives 8192 slots, exactly 32768 bytes, and that moves the block.
        if (i == 8191 - 256) {
            EXPECT_FALSE(c.InGlobalMemory()) << c.capacity; // 7936 slots
        }
    }
    EXPECT_EQ(c.capacity, 8192u);
    EXPECT_TRUE(c.InGlobalMemory());
    for (int i = 0; i < 8192; ++i)
        ASSERT_EQ(c[static_cast<uint32_t>(i)], added[static_cast<size_t>(i)]);
    // Shrinks by delta when capacity - count reaches delta; below 32768 bytes back to the heap.
    while (c.capacity * 4 >= SContainer::GlobalThresholdBytes)
        delete c.DetachLast();
    // After 256 removals the count is 7936 and the capacity drops to 7936 slots, under the
    // threshold; the pointers that remain must survive the move back.
    EXPECT_FALSE(c.InGlobalMemory());
    for (uint32_t i = 0; i < c.count; ++i)
        ASSERT_EQ(c[i], added[i]);
}

TEST(SContainer, CountLimitRefusesAndSetsOverflow)
{
    // The delta is the limit itself, so the very first growth is refused. The item is on the
    // stack, which works only because a refused item is not owned.
    PSContainer<Item> c(SContainer::CountLimit, 0);
    Item item(1);
    EXPECT_FALSE(c.Add(&item));
    EXPECT_EQ(c.overflow, 1);
    EXPECT_EQ(c.count, 0u);
}

TEST(SContainer, AddAtDetachAndDestroy)
{
    int deaths = 0;
    PSContainer<Item> c(2, 0);
    c.Add(new Item(1, 0, &deaths));
    c.Add(new Item(3, 0, &deaths));
    // 1, 3 becomes 1, 2, 3 and then 0, 1, 2, 3, so each key equals its index.
    EXPECT_TRUE(c.AddAt(new Item(2, 0, &deaths), 1));
    EXPECT_TRUE(c.AddAt(new Item(0, 0, &deaths), 0));
    Item* late = new Item(9, 0, &deaths);
    EXPECT_FALSE(c.AddAt(late, 9));
    delete late;
    ASSERT_EQ(c.count, 4u);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(c[i]->key, static_cast<int>(i));
    Item key(2);
    Item* two = c.Detach(&key);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->key, 2);
    delete two;
    EXPECT_TRUE(c.DestroyAt(0));
    // The three are the refused item, the detached one and the one destroyed at index 0; 1 and 3
    // remain.
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(c.count, 2u);
    Item key3(3);
    EXPECT_EQ(c.HasMember(&key3), c[1]);
}

TEST(PArrayAsVector, ConstructionIsCappedAt65532Bytes)
{
    // 40000 elements of 2 bytes would take 80000 bytes; 65532 / 2 leaves 32766.
    PArrayAsVector v(40000, 4, 2);
    EXPECT_EQ(v.capacity, 32766);
    EXPECT_EQ(v.count, 0);
    PArrayAsVector none(0, 4, 2);
    EXPECT_EQ(none.data, nullptr);
}

TEST(PArrayAsVector, DetachLastKeepsTheBytesReadable)
{
    FPArrayAsVector<uint32_t> v(0, 4);
    v.Add(0x11111111u);
    v.Add(0xCAFEF00Du);
    uint32_t* last = v.DetachLast();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(*last, 0xCAFEF00Du);
    EXPECT_EQ(v.count, 1);
}

TEST(PArrayAsVector, AddAtMovesLaterElementsUp)
{
    FPArrayAsVector<uint16_t> v(2, 2);
    for (uint16_t x : {1, 2, 4})
        v.Add(x);
    // The value comes first, then the index: 1, 2, 4 becomes 1, 2, 3, 4, and then 0 goes in front.
    // Index 7 is past the count of 5.
    EXPECT_TRUE(v.AddAt(3, 2));
    EXPECT_TRUE(v.AddAt(0, 0));
    EXPECT_FALSE(v.AddAt(9, 7));
    ASSERT_EQ(v.count, 5);
    for (uint16_t i = 0; i < 5; ++i)
        EXPECT_EQ(v[i], i);
    // Detach takes a value, DetachAt an index. Without the 3, the 4 slides down to index 3, and
    // index 4 is past the end.
    EXPECT_TRUE(v.Detach(3));
    EXPECT_EQ(v.IndexOf(4), 3u);
    EXPECT_FALSE(v.Detach(3));
    EXPECT_FALSE(v.DetachAt(4));
}

TEST(PArrayAsVector, GrowthStopsAtThe16BitCountInsteadOfWrapping)
{
    // Three steps of 0x4000 give 0xC000 slots; a fourth would give 0x10000, one more than 16 bits
    // hold, yet 0xFFFF elements must still fit.
    FPArrayAsVector<uint8_t> v(0, 0x4000);
    for (uint32_t i = 0; i < 0xFFFF; ++i)
        ASSERT_EQ(v.Add(static_cast<uint8_t>(i)), 1) << i;
    EXPECT_EQ(v.count, 0xFFFF);
    EXPECT_EQ(v.Add(0xAB), 0);
    EXPECT_EQ(v.overflow, 1);
    EXPECT_EQ(v.count, 0xFFFF);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[0xFFFE], static_cast<uint8_t>(0xFFFE));
    EXPECT_FALSE(v.AddAt(1, 0));
}

TEST(PArrayAsVector, SortWithTheGivenComparison)
{
    FPArrayAsVector<int> v(0, 3);
    for (int x : {5, -1, 3, 0})
        v.Add(x);
    v.Sort([](const void* a, const void* b) { return *static_cast<const int*>(a) - *static_cast<const int*>(b); });
    EXPECT_EQ(v[0], -1);
    EXPECT_EQ(v[3], 5);
}

TEST(DynArray, OwnsItsElements)
{
    DynArray<unsigned char> a(16);
    EXPECT_EQ(a.count, 16u);
    a[15] = 7;
    DynArray<unsigned char> b(std::move(a));
    EXPECT_EQ(b[15], 7);
    // The move empties the source, so the block has one owner.
    EXPECT_EQ(a.data, nullptr);
}
