// A data file loaded before the Programming Modes page was ever opened: the load writes every
// option back, and what it writes are the values stored for the device, not the driver's defaults.
#include "programmer/program/ProgramFixture.h"

#include "buffers/BufferFiles.h"
#include "programmer/KernelData.h"

#include <fcntl.h>
#include <fstream>

namespace {

class LoadBeforeTheModesPage : public ProgramFixture {};

TEST_F(LoadBeforeTheModesPage, KeepsTheStoredOptionsAndHandsThemToTheDriver)
{
    INIStream* ops = DeviceOptions();
    ops->section = "AMD AM27C256";
    ops->SetString("Programming voltage", "2");
    ops->SetString("Programming pulse width", "200");
    Select("AMD^AM27C256");

    const std::string image = (temp_ / "image.bin").string();
    std::ofstream(image, std::ios::binary) << "ZENTA";
    const int fd = ::open(image.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(LoadFileToBuffer(0, image, 0, 1, fd)) << Boxes();
    EXPECT_EQ(Stored("Programming voltage"), "2");
    EXPECT_EQ(Stored("Programming pulse width"), "200");
    for (ProgOption* o = Selection().driver->options.value; o; o = o->next.value) {
        if (ProgOptionKey(o) == "Programming voltage") {
            EXPECT_EQ(static_cast<ComboOption*>(o)->current.GetDerefValue(), 2);
        }
        if (ProgOptionKey(o) == "Programming pulse width") {
            EXPECT_EQ(KernelData<long>::UGetValue(&static_cast<IntOption*>(o)->value), 200);
        }
    }
}

} // namespace
