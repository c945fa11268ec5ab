// Device lines and the device list, read from DEV\*.DEV with their included files.
#include "programmer/Device.h"

#include "common/INIStream.h"
#include "common/Numbers.h"
#include "common/Paths.h"
#include "platform/Directories.h"

#include <algorithm>
#include <set>

namespace {

// Splits at every comma and keeps empty fields, because the Device constructor goes by position:
// "a,,b" gives "a", "" and "b". An empty value gives one empty field, not an empty list.
std::vector<std::string> SplitFields(std::string_view value)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t comma = value.find(',', start);
        fields.emplace_back(value.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos)
            return fields;
        start = comma + 1;
    }
}

uint32_t TypeOf(std::string_view text)
{
    // The index in this table is the type value, so the order must stay that of DeviceEPROM to
    // DevicePROM: "mpu" gives 2. Unknown text falls back to DeviceEPROM.
    static const char* const kTypes[] = {"EPROM", "PLD", "MPU", "PROM"};
    for (uint32_t i = 0; i < 4; ++i)
        if (CompareNoCase(text, kTypes[i]) == 0)
            return i;
    return DeviceEPROM;
}

std::string ReadValue(const char* key, INIStream& stream)
{
    std::string value;
    stream.GetString(key, "", value);
    return value;
}

bool AnyType(uint32_t type)
{
    // Only the low 16 bits count, so 0xFFFFFFFF is a wildcard as well as 0xFFFF.
    return (type & 0xFFFF) == 0xFFFF;
}

} // namespace

Device::Device(std::string_view manufacturer, std::string_view value, bool parse) : manufacturer(manufacturer)
{
    // Fields missing from the end of the value keep their defaults: "drv,dev" leaves type 0,
    // number 0xFFFFFFFF and extra empty.
    driver = device = "Unknown";
    if (!parse)
        return;
    std::vector<std::string> fields = SplitFields(value);
    if (!fields.empty())
        driver = fields[0];
    if (fields.size() > 1)
        device = fields[1];
    if (fields.size() > 2)
        type = TypeOf(fields[2]);
    if (fields.size() > 3)
        number = static_cast<uint32_t>(StrToL32(fields[3]));
    if (fields.size() > 4)
        extra = fields[4];
}

// The stream's section must already be set to the manufacturer, since it serves both as the name
// and as the place where the key is read.
Device::Device(const char* key, INIStream& stream) : Device(stream.section, ReadValue(key, stream), true) {}

Device::Device(std::string_view manufacturer, std::string_view device)
    : manufacturer(manufacturer), device(device), type(DeviceAnyType)
{
}

bool Device::IsEqual(const Device& other) const
{
    // The wildcard type makes this no true equivalence: a search key equals both the EPROM and the
    // PLD entry of one name, though these two differ from each other.
    return CompareNoCase(manufacturer, other.manufacturer) == 0 && CompareNoCase(device, other.device) == 0 &&
           (AnyType(type) || AnyType(other.type) || type == other.type);
}

bool Device::IsGreater(const Device& other) const
{
    if (int c = CompareNoCase(manufacturer, other.manufacturer))
        return c > 0;
    if (int c = CompareNoCase(device, other.device))
        return c > 0;
    // With equal names a wildcard type is not greater, which agrees with IsEqual.
    if (AnyType(type) || AnyType(other.type))
        return false;
    return type > other.type;
}

std::vector<std::unique_ptr<Device>>& DeviceList()
{
    static std::vector<std::unique_ptr<Device>> list;
    return list;
}

void AddDevice(std::unique_ptr<Device> device)
{
    auto& list = DeviceList();
    // After the equal ones: duplicates keep the order they were read in.
    auto at = std::find_if(list.begin(), list.end(), [&](const auto& d) { return d->IsGreater(*device); });
    list.insert(at, std::move(device));
}

Device* FindDevice(const Device& key)
{
    // The list keeps ownership. The pointer survives later insertions, because the vector moves
    // only the owning pointers and not the devices.
    for (auto& d : DeviceList())
        if (d->IsEqual(key))
            return d.get();
    return nullptr;
}

std::string DevFilePath(std::string_view name)
{
    return ProgramDir() + "DEV\\" + std::string(name) + ".DEV";
}

namespace {

void ReadDevFileOnce(INIStream& stream, std::set<std::string>& seen)
{
    std::vector<std::string> sections;
    // The section names are copied first, so this walk is over before stream.section is changed
    // below.
    for (const SectionItem s : stream.Sections())
        sections.emplace_back(s->Name());
    for (const std::string& name : sections) {
        if (name == "Options" || name == "Power-On Tests" || name == "Files")
            continue;
        std::vector<std::string> keys;
        for (ItemIterator it(stream, name.c_str(), "D"); it.Current(); it.Next())
            keys.push_back(it.Current());
        for (const std::string& key : keys) {
            stream.section = name;
            AddDevice(std::make_unique<Device>(key.c_str(), stream));
        }
    }
    std::vector<std::string> files;
    for (ItemIterator it(stream, "Files", "File"); it.Current(); it.Next()) {
        std::string value;
        stream.GetString(it.Current(), "", value);
        files.push_back(value);
    }
    // Included files come after this file's own lines. Since AddDevice puts equals behind each
    // other and FindDevice takes the first, a line here wins over an equal one from an include.
    for (const std::string& file : files) {
        std::string path = ResolvePath(DevFilePath(file));
        // The resolved path is the identity of a file. If A includes B and B includes A, the
        // second insert of A fails and the recursion ends.
        if (!seen.insert(path).second)
            continue;
        INIStream included(path, 1);
        ReadDevFileOnce(included, seen);
    }
}

} // namespace

void ReadDevFile(INIStream& stream)
{
    std::set<std::string> seen{ResolvePath(stream.fileName)};
    ReadDevFileOnce(stream, seen);
}
