// The basic host and the installed one.
#include "programmer/driver/DriverHost.h"

#include "common/LangText.h"
#include "common/MessagePump.h"

namespace {

// Keeps one replaceable host pointer, which it does not own, and falls back to a static basic host
// built on first use, so callers get a valid reference before any host is installed.
BasicDriverHost& Basic()
{
    static BasicDriverHost host;
    return host;
}

DriverHost* g_host = nullptr;

} // namespace

std::string BasicDriverHost::DriverString(uint16_t id)
{
    if (!driverTexts)
        return "";
    const char* text = LoadResString(*driverTexts, id);
    return text ? text : "";
}

void BasicDriverHost::PumpAndIdle()
{
    PumpMessages();
}

void SetDriverHost(DriverHost* host)
{
    g_host = host;
}

DriverHost& GetDriverHost()
{
    return g_host ? *g_host : Basic();
}
