// Where a moved window stops.
#include "frame/WindowArrangement.h"

#include <gtest/gtest.h>

TEST(WindowMoveTest, MovesStopAtTheNextWindowOrTheClientEdge)
{
    const WinRect client{0, 0, 800, 600};
    const WinRect active{100, 100, 300, 200};
    struct Case {
        MoveDirection direction;
        std::vector<WinRect> others;
        WinPoint to;
    } cases[] = {
        {MoveDirection::Down, {}, {100, 500}},
        // Touching below: skipped (its top is not strictly below); the next one stops the move.
        {MoveDirection::Down, {{150, 200, 250, 300}, {0, 450, 120, 500}}, {100, 350}},
        // Not overlapping horizontally: ignored.
        {MoveDirection::Down, {{301, 400, 400, 500}}, {100, 500}},
        {MoveDirection::Up, {{50, 0, 150, 60}}, {100, 60}},
        {MoveDirection::Up, {}, {100, 0}},
        {MoveDirection::Left, {{0, 150, 40, 160}}, {40, 100}},
        {MoveDirection::Right, {{500, 0, 600, 100}}, {300, 100}}, // edges touching overlap
        {MoveDirection::Right, {}, {600, 100}},
    };
    for (const Case& c : cases) {
        const WinPoint to = MoveTarget(c.direction, active, c.others, client);
        EXPECT_EQ(to, c.to) << static_cast<int>(c.direction);
    }
}
