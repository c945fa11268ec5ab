// Selecting the programmer: a demonstration programmer with a configuration file, no real port.
#include "drv/Drv.h"

#include <gtest/gtest.h>

namespace {

TEST(Hardware, DemonstrationProgrammerNeedsItsConfigurationFile)
{
    struct Row {
        const char* demo;
        uint32_t status;
        const char* progName;
    } rows[] = {
        {"ZP48", 1, "ZP48"},
        {"zp48", 1, "zp48"}, // file names are found without regard to case
        {"NOSUCH", 4001, ""},
        {"", 4001, ""}, // a real port: no programmer behind it
        {"../DEV/ZP48", 4001, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.demo);
        Error error{7, 7, 7};
        ZML::DRIVER__SelectHardware(&error, 0x378, 0, r.demo);
        EXPECT_EQ(error.status, r.status);
        EXPECT_EQ(error.messageFlag, r.status == 1 ? 0u : 1u);
        EXPECT_EQ(error.action, 0u);
        char name[32];
        EXPECT_STREQ(ZML::DRIVER__getProgName(name), r.progName);
    }
}

TEST(Hardware, InitialisationNeedsAProgrammerAndTheDevice)
{
    char error[256] = "";
    ZML::ModuleHandle h = ZML::LoadDriverModule(ZENTA_SOURCE_DIR "/data/DRIVERS/EPROM27.DRV", error, sizeof error);
    ASSERT_NE(h, 0u) << error;
    DRIVER* driver = ZML::CORE()->driver.GetValue();
    char note[64] = "old";
    Message message{note, sizeof note};
    ZML::DRIVER__initDriver(driver, &message);
    EXPECT_STREQ(note, "");

    Error result;
    ZML::DRIVER__SelectHardware(&result, 0, 0, "");
    ZML::DRIVER__initHardware(driver, &result, nullptr, "AMD", "AM27C256", 0x12);
    EXPECT_EQ(result.status, 4002u);
    ZML::DRIVER__SelectHardware(&result, 0, 0, "ZP48");
    ZML::DRIVER__initHardware(driver, &result, nullptr, "AMD", "AM27C256", 0x12);
    EXPECT_EQ(result.status, 1u);
    // The power-on tests pass whatever manufacturer is current: the device name decides.
    ZML::DRIVER__initHardware(driver, &result, nullptr, "Atmel", "AM27C256", 0);
    EXPECT_EQ(result.status, 1u);
    ZML::DRIVER__initHardware(driver, &result, nullptr, "AMD", "AM27C512", 0);
    EXPECT_EQ(result.status, 4003u);
    char version[64];
    EXPECT_STREQ(ZML::DRIVER__getHardVersion(version), "Demo 1.0");
    ZML::FreeDriverModule(h);
}

} // namespace
