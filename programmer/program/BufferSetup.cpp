// The rules of the buffer dialogs.
#include "programmer/program/BufferSetup.h"

#include "common/Format.h"
#include "common/Message.h"
#include "programmer/Buffer.h"
#include "programmer/driver/DriverThread.h"
#include "programmer/program/ProgramEngine.h"
#include "programmer/program/ProgramOptions.h"

const std::array<SizeChoice, 5> SizeChoices{{
    {0x20000, 20932, "1&28 Kbytes"},
    {0x100000, 20926, "&1 Mbyte"},
    {0x200000, 20927, "&2 Mbytes"},
    {0x400000, 20928, "&4 Mbytes"},
    {0x800000, 20929, "&8 Mbytes"},
}};

std::string NewBufferName()
{
    return Format("Buffer #%u", static_cast<unsigned>(BufferList().size()));
}

bool BufferListChangeAllowed()
{
    // A run holds its buffer from one driver call to the next; a message box between them lets
    // the operator reach the window.
    if (ProgramRunning()) {
        DoMessage("s", "The buffers cannot be changed while a programmer operation runs.");
        return false;
    }
    return BufferEditAllowed();
}

bool CanAddBuffer()
{
    if (BufferList().size() >= MaxBuffers) {
        DoMessage("s", "No more than %u buffers can be allocated.", static_cast<unsigned>(MaxBuffers));
        return false;
    }
    return true;
}

std::optional<size_t> CurrentSizeChoice(const SubLevel& level)
{
    for (size_t i = 0; i < SizeChoices.size(); ++i)
        if (SizeChoices[i].bytes == level.size)
            return i;
    return std::nullopt;
}

bool SizeChoiceAllowed(const SubLevel& level, size_t choice)
{
    uint32_t physical = level.area ? static_cast<uint32_t>(ZML::AREA__GetPhysicalSize(level.area)) : 0;
    return choice < SizeChoices.size() && SizeChoices[choice].bytes >= physical;
}

bool ApplyBufferSetup(Buffer& buffer, const std::string& name, std::optional<size_t> sizeChoice, bool forceByte)
{
    if (name.empty()) {
        DoMessage("m", 5187u);
        return false;
    }
    if (!BufferListChangeAllowed())
        return false;
    buffer.name = name.substr(0, 64);
    if (buffer.subLevels.empty())
        return true;
    SubLevel& level = *buffer.subLevels[0];
    // A choice below the area's size could not hold the device; its button is disabled.
    bool chosen = sizeChoice && SizeChoiceAllowed(level, *sizeChoice);
    uint32_t size = chosen ? SizeChoices[*sizeChoice].bytes : level.size;
    if (static_cast<uint8_t>(forceByte) != level.forceByte) {
        level.forceByte = forceByte ? 1 : 0;
        level.SetArea(level.area);
    }
    level.Resize(size, true);
    return true;
}

bool DeleteBuffer(size_t index)
{
    auto& list = BufferList();
    if (list.size() <= 1 || index >= list.size() || !BufferListChangeAllowed())
        return false;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    // The Program page keeps its buffer when that one stays; the later ones moved down.
    if (LastBufferNum > index || LastBufferNum >= list.size())
        LastBufferNum = LastBufferNum > 0 ? LastBufferNum - 1 : 0;
    return true;
}
