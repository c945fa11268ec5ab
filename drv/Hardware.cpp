// The programmer: selecting the (demonstration) hardware, initialising it for a device, versions.
#include "drv/Internal.h"
#include "drv/Texts.h"


namespace {

std::string g_programmer; // the .DEV base name of the selected programmer

using zml::kStatusNoProgrammer;
using zml::kStatusNotSelected;
using zml::kStatusUnknownDevice;

void Fail(Error* error, uint32_t id)
{
    error->status = id;
    error->messageFlag = 1;
    error->action = ActionNone;
}

} // namespace

namespace zml {

const std::string& SelectedProgrammer()
{
    return g_programmer;
}

} // namespace zml

namespace ZML {

void DRIVER__SelectHardware(Error* error, unsigned int, unsigned int, const char* demoProgrammer)
{
    if (!error)
        return;
    *error = Error{};
    std::string name = demoProgrammer ? demoProgrammer : "";
    // A demonstration programmer exists as its configuration file; a real port has no
    // programmer behind it on this machine.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos ||
        !zml::FileExists(zml::ResolvePath(zml::LibraryDir(), "DEV/" + name + ".DEV"))) {
        g_programmer.clear();
        Fail(error, kStatusNoProgrammer);
        return;
    }
    g_programmer = name;
    error->status = 1;
}

char* DRIVER__getProgName(char* buffer, size_t size)
{
    return zml::CopyText(buffer, size, g_programmer);
}

void DRIVER__initDriver(DRIVER* driver, Message* message)
{
    if (!driver)
        return;
    driver->messageText = message ? message->text : nullptr;
    if (message && message->text && message->size)
        message->text[0] = 0;
}

void DRIVER__initHardware(DRIVER* driver, Error* error, DrvRequest* request, const char* manufacturer,
                          const char* device, char)
{
    if (!error)
        return;
    *error = Error{};
    if (g_programmer.empty()) {
        Fail(error, kStatusNotSelected);
        return;
    }
    // The power-on tests pass whatever manufacturer the selection holds: the device name decides.
    (void)manufacturer;
    if (!driver || !device || driver->device != device) {
        Fail(error, kStatusUnknownDevice);
        return;
    }
    // The device's pin drivers are set up from a table in the programmer's bit library.
    if (driver->bitResource && request) {
        std::vector<uint8_t> table = zml::Requests(request).BitResource(static_cast<uint16_t>(driver->bitResource));
        if (table.size() < 2 || table[0] != 'Z' || table[1] != 'P') {
            Fail(error, zml::kStatusBitResource);
            return;
        }
    }
    error->status = 1;
}

char* DRIVER__getSystemVersion(DRIVER*, char* buffer, size_t size)
{
    return zml::CopyText(buffer, size, "2.10");
}

char* DRIVER__getHardVersion(char* buffer, size_t size)
{
    return zml::CopyText(buffer, size, g_programmer.empty() ? "None" : "Demo 1.0");
}

char* DRIVER__getDriverVersion(DRIVER* driver, char* buffer, size_t size)
{
    return zml::CopyText(buffer, size, driver && driver->module ? driver->module->version : "");
}

} // namespace ZML
