// Arranging the child windows in the client: cascade, tiles, icons, close all and the moves.
#pragma once

#include "frame/Placement.h"

#include <cstdint>
#include <vector>

class ApWindow;

enum class MoveDirection { Down, Up, Left, Right };
// The active frame's new top-left corner (client coordinates) for a move command.
WinPoint MoveTarget(MoveDirection direction, const WinRect& active, const std::vector<WinRect>& others,
                    const WinRect& client);

// The window-arrangement commands (cascade, tile, tile horizontally, arrange icons, close all,
// the four moves); false for other ids.
bool WindowArrangementCommand(ApWindow& frame, uint32_t id);
