// Fuzzes the reading of DEV files: the device lines of every manufacturer's section, with their
// driver, device, type, number and extra fields, the files the "Files" section includes, and the
// devices that "Power-On Tests" names. Every device listed is found again by its key.
#include "common/INIStream.h"
#include "fuzz/FuzzSupport.h"
#include "programmer/Device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Messages();
    const std::string path = fuzz::InputFile(data, size, "INPUT.DEV");
    DeviceList().clear();
    INIStream stream(path, 1);
    ReadDevFile(stream);
    const auto& list = DeviceList();
    for (size_t i = 0; i < list.size(); ++i) {
        fuzz::Check(FindDevice(*list[i]) != nullptr, "a listed device is found by its key");
        fuzz::Check(i == 0 || !list[i - 1]->IsGreater(*list[i]), "the list stays sorted");
    }
    for (ItemIterator it(stream, "Power-On Tests", "D"); it.Current(); it.Next()) {
        std::string value;
        stream.GetString(it.Current(), "", value);
        Device test("", value, true);
        fuzz::Check(test.driver == value.substr(0, value.find(',')), "a test's driver is its first field");
    }
    DeviceList().clear();
    return 0;
}
