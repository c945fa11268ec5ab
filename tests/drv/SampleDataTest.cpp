// The shipped sample data hangs together: every device line of the .DEV files names a device of
// its driver module, and every text id the modules and the library use has a text in RES.DLL.
#include "drv/Drv.h"
#include "drv/Texts.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

const std::string kData = ZENTA_SOURCE_DIR "/data/";

// Reads the number before the first tab of each line, skipping # lines and lines without a tab.
// Base 0 accepts decimal and 0x forms, but also reads a leading 0 as octal. If the file cannot be
// opened the set is empty, and the test then reports every used id as missing.
std::set<uint32_t> ResIds()
{
    std::set<uint32_t> ids;
    std::ifstream in(kData + "RES.DLL");
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#' && line.find('\t') != std::string::npos)
            ids.insert(static_cast<uint32_t>(std::stoul(line.substr(0, line.find('\t')), nullptr, 0)));
    return ids;
}

// (driver, device) of every device line, power-on tests included.
std::vector<std::pair<std::string, std::string>> DeviceLines(const std::string& file)
{
    std::vector<std::pair<std::string, std::string>> lines;
    std::ifstream in(kData + "DEV/" + file);
    std::string line, section;
    while (std::getline(in, line)) {
        // getline leaves the \r of a CRLF line end, which would otherwise stick to a device name
        // that ends its line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.starts_with("[")) {
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        // Lines starting with D in these two sections are not taken as device lines.
        if (section == "Options" || section == "Files" || !line.starts_with("D"))
            continue;
        std::string value = line.substr(line.find('=') + 1);
        size_t comma = value.find(',');
        // For "D1=MOD,CHIP,x" the commas of the value are at 3 and 8, so the device is the 8 - 3 -
        // 1 = 4 characters "CHIP". Without a second comma, npos makes the count huge and substr
        // stops at the end of the line.
        lines.emplace_back(value.substr(0, comma), value.substr(comma + 1, value.find(',', comma + 1) - comma - 1));
    }
    return lines;
}

// The loop follows siblings and the recursion goes down to children; a null pointer ends both. Ids
// of 0 are collected too and removed by the caller.
void CollectIds(FunItem* f, std::set<uint32_t>& ids)
{
    for (; f; f = f->next.GetValue()) {
        ids.insert(f->nameId.GetValue());
        ids.insert(f->descrId.GetValue());
        ids.insert(f->actionTextId);
        CollectIds(f->child.GetValue(), ids);
    }
}

TEST(SampleData, DeviceLinesNameDevicesOfTheirModules)
{
    std::set<uint32_t> res = ResIds();
    // These ids come from the library's own constants; the loop below adds those found in the
    // modules.
    std::set<uint32_t> used = {zml::kStatusNoProgrammer, zml::kStatusNotSelected, zml::kStatusUnknownDevice,
                               zml::kStatusNotBlank,     zml::kStatusVerify,      zml::kStatusProgram,
                               zml::kStatusRange,        zml::kStatusBuffer,      zml::kStatusStopped,
                               zml::kStatusVoltage,      zml::kStatusSimFile,     zml::kStatusNoArea,
                               zml::kStatusBitResource,  zml::kCaptionErase,      zml::kCaptionBlank,
                               zml::kCaptionProgram,     zml::kCaptionVerify,     zml::kCaptionRead,
                               zml::kCaptionTest,        zml::kButtonOk,          zml::kNoteInsertTest,
                               zml::kNoteFuse};
    size_t devices = 0;
    for (const char* file : {"ZP48.DEV", "ZP48FLASH.DEV"}) {
        for (auto& [driver, device] : DeviceLines(file)) {
            SCOPED_TRACE(driver + " " + device);
            char error[256] = "";
            // The module is loaded anew for each device line, even when several lines name the
            // same driver.
            ZML::ModuleHandle h = ZML::LoadDriverModule((kData + "DRIVERS/" + driver + ".DRV").c_str(), error, sizeof error);
            ASSERT_NE(h, 0u) << error;
            DRIVER* found = nullptr;
            for (DevDescr* d = ZML::CORE(); d; d = d->next.GetValue())
                if (d->driver.GetValue()->device == device) {
                    found = d->driver.GetValue();
                    used.insert(d->noteId.GetValue());
                }
            ASSERT_NE(found, nullptr);
            ++devices;
            CollectIds(found->functions.GetValue()->first.GetValue(), used);
            for (AREA* a = found->areas.GetValue(); a; a = a->next.GetValue())
                used.insert(a->nameId.GetValue());
            for (ProgOption* o = found->options.GetValue(); o; o = o->next.GetValue()) {
                used.insert(o->nameId.GetValue());
                used.insert(o->descrId.GetValue());
                // The cast goes by class and not by type tag, so an integer option gives its unit
                // id whichever integer tag it carries.
                if (auto* i = dynamic_cast<IntOption*>(o))
                    used.insert(i->unitId.GetValue());
                if (auto* f = dynamic_cast<FloatOption*>(o))
                    used.insert(f->unitId.GetValue());
            }
            // The set holds plain numbers, so it outlives the module; found must not be used after
            // this.
            ZML::FreeDriverModule(h);
        }
    }
    // Without this count, a .DEV file that could not be read would give no lines and pass
    // unnoticed.
    EXPECT_EQ(devices, 9u); // eight devices and the power-on test device
    // Id 0 is not looked up, so an item may carry it without having a text.
    used.erase(0);
    for (uint32_t id : used)
        EXPECT_TRUE(res.count(id)) << "RES.DLL has no text " << id;
}

} // namespace
