// The rules of the Buffers and Buffer Setup dialogs: names, the size choices, adding and
// deleting buffers, and applying a setup to sub-level 0.
#pragma once

#include "programmer/Buffer.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class Buffer;
class SubLevel;

struct SizeChoice {
    uint32_t bytes;
    uint32_t controlId;
    const char* caption;
};
extern const std::array<SizeChoice, 5> SizeChoices;

// "Buffer #%u" with the number of buffers.
std::string NewBufferName();
// False (with a message) while a driver operation or a programming run goes on.
bool BufferListChangeAllowed();
// False (with a message) when the list is full.
bool CanAddBuffer();
// The index of the size choice that equals the sub-level's size, or none.
std::optional<size_t> CurrentSizeChoice(const SubLevel& level);
// A choice smaller than the area's physical size cannot hold it.
bool SizeChoiceAllowed(const SubLevel& level, size_t choice);
// Name, size and force byte into the buffer's sub-level 0. False, with message 5187, for an
// empty name; nothing is changed then.
bool ApplyBufferSetup(Buffer& buffer, const std::string& name, std::optional<size_t> sizeChoice, bool forceByte);
// Removes the buffer at index; the last buffer is never removed.
bool DeleteBuffer(size_t index);
