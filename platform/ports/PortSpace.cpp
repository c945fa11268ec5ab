// Port back ends and the choice between them.
#include "platform/ports/PortSpace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && __has_include(<sys/io.h>)
#include <sys/io.h>
#define ZENTA_HAVE_PORT_IO 1
#endif

namespace {

constexpr uint16_t kUartBases[4] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
constexpr uint8_t kDivisorLatch = 0x80;

std::unique_ptr<PortBackEnd> g_backEnd;

std::unique_ptr<PortBackEnd> ChooseFromEnvironment()
{
    const char* choice = std::getenv("ZENTA_PORTS");
    if (choice && std::strcmp(choice, "sim") == 0)
        return std::make_unique<SimulatedPorts>();
    if (choice && std::strcmp(choice, "hardware") == 0) {
        if (auto hardware = HardwarePorts::Open())
            return hardware;
        std::fprintf(stderr, "ZENTA_PORTS=hardware: the system does not grant port access; ports are refused\n");
    }
    return std::make_unique<RefusedPorts>();
}

#ifdef ZENTA_HAVE_PORT_IO
int SystemGrant(unsigned long from, unsigned long count, int on)
{
    return ioperm(from, count, on);
}
#endif

} // namespace

std::unique_ptr<HardwarePorts> HardwarePorts::Open()
{
#ifdef ZENTA_HAVE_PORT_IO
    std::unique_ptr<HardwarePorts> ports(new HardwarePorts(&SystemGrant));
    if (ports->permissions_.Available())
        return ports;
#endif
    return nullptr;
}

#ifdef ZENTA_HAVE_PORT_IO
uint8_t HardwarePorts::In8(uint16_t port)
{
    return permissions_.Reach(port, 1) ? inb(port) : 0xFF;
}
uint16_t HardwarePorts::In16(uint16_t port)
{
    return permissions_.Reach(port, 2) ? inw(port) : 0xFFFF;
}
void HardwarePorts::Out8(uint16_t port, uint8_t value)
{
    if (permissions_.Reach(port, 1))
        outb(value, port);
}
void HardwarePorts::Out16(uint16_t port, uint16_t value)
{
    if (permissions_.Reach(port, 2))
        outw(value, port);
}
#else
uint8_t HardwarePorts::In8(uint16_t) { return 0; }
uint16_t HardwarePorts::In16(uint16_t) { return 0; }
void HardwarePorts::Out8(uint16_t, uint8_t) {}
void HardwarePorts::Out16(uint16_t, uint16_t) {}
#endif

SimulatedPorts::Uart* SimulatedPorts::UartAt(uint16_t port, unsigned& reg)
{
    for (unsigned i = 0; i < 4; ++i) {
        if (port >= kUartBases[i] && port < kUartBases[i] + 8) {
            reg = port - kUartBases[i];
            return &uarts_[i];
        }
    }
    return nullptr;
}

const SimulatedPorts::Uart* SimulatedPorts::UartOf(uint16_t base) const
{
    for (unsigned i = 0; i < 4; ++i)
        if (kUartBases[i] == base)
            return &uarts_[i];
    return nullptr;
}

uint8_t SimulatedPorts::Read(uint16_t port)
{
    unsigned reg = 0;
    Uart* u = UartAt(port, reg);
    if (!u) {
        auto it = inputs_.find(port);
        return it == inputs_.end() ? 0xFF : it->second;
    }
    const bool latch = (u->lcr & kDivisorLatch) != 0;
    switch (reg) {
    case 0:
        if (latch)
            return u->dll;
        if (u->received.empty())
            return 0;
        {
            uint8_t b = u->received.front();
            u->received.pop_front();
            return b;
        }
    case 1:
        return latch ? u->dlm : u->ier;
    case 2:
        return 0x01; // no interrupt pending
    case 3:
        return u->lcr;
    case 4:
        return u->mcr;
    case 5:
        // The transmitter is always ready; data ready while received bytes wait.
        return static_cast<uint8_t>(0x60 | (u->received.empty() ? 0 : 0x01));
    case 6:
        return 0xB0; // carrier, data set ready, clear to send
    default:
        return u->scratch;
    }
}

void SimulatedPorts::Write(uint16_t port, uint8_t value)
{
    unsigned reg = 0;
    Uart* u = UartAt(port, reg);
    if (!u)
        return;
    const bool latch = (u->lcr & kDivisorLatch) != 0;
    switch (reg) {
    case 0:
        if (latch)
            u->dll = value;
        else
            u->transmitted.push_back(static_cast<char>(value));
        break;
    case 1:
        (latch ? u->dlm : u->ier) = value;
        break;
    case 3:
        u->lcr = value;
        break;
    case 4:
        u->mcr = value;
        break;
    case 7:
        u->scratch = value;
        break;
    default:
        break;
    }
}

uint8_t SimulatedPorts::In8(uint16_t port)
{
    return Read(port);
}

uint16_t SimulatedPorts::In16(uint16_t port)
{
    uint8_t lo = Read(port);
    uint8_t hi = Read(static_cast<uint16_t>(port + 1));
    return static_cast<uint16_t>(lo | (hi << 8));
}

void SimulatedPorts::Out8(uint16_t port, uint8_t value)
{
    writes_.push_back({port, value, 1});
    Write(port, value);
}

void SimulatedPorts::Out16(uint16_t port, uint16_t value)
{
    writes_.push_back({port, value, 2});
    Write(port, static_cast<uint8_t>(value));
    Write(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

void SimulatedPorts::Receive(uint16_t base, std::string_view bytes)
{
    unsigned reg = 0;
    if (Uart* u = UartAt(base, reg))
        u->received.insert(u->received.end(), bytes.begin(), bytes.end());
}

std::string SimulatedPorts::Transmitted(uint16_t base) const
{
    const Uart* u = UartOf(base);
    return u ? u->transmitted : std::string();
}

uint16_t SimulatedPorts::Divisor(uint16_t base) const
{
    const Uart* u = UartOf(base);
    return u ? static_cast<uint16_t>(u->dll | (u->dlm << 8)) : 0;
}

uint8_t SimulatedPorts::LineControl(uint16_t base) const
{
    const Uart* u = UartOf(base);
    return u ? u->lcr : 0;
}

uint8_t SimulatedPorts::ModemControl(uint16_t base) const
{
    const Uart* u = UartOf(base);
    return u ? u->mcr : 0;
}

PortBackEnd& CurrentPorts()
{
    if (!g_backEnd)
        g_backEnd = ChooseFromEnvironment();
    return *g_backEnd;
}

void SetPortBackEnd(std::unique_ptr<PortBackEnd> backEnd)
{
    g_backEnd = backEnd ? std::move(backEnd) : std::make_unique<RefusedPorts>();
}
