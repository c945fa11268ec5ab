// The I/O port space behind the port helpers: refused, real hardware, or a recording simulator.
#pragma once

#include "platform/ports/PortPermissions.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class PortBackEnd {
public:
    virtual ~PortBackEnd() = default;
    // False when port access is refused here; the caller reports it and touches no port.
    virtual bool Permits() const = 0;
    virtual uint8_t In8(uint16_t port) = 0;
    virtual uint16_t In16(uint16_t port) = 0;
    virtual void Out8(uint16_t port, uint8_t value) = 0;
    virtual void Out16(uint16_t port, uint16_t value) = 0;
};

// No port access at all: reads give 0, writes do nothing.
class RefusedPorts : public PortBackEnd {
public:
    bool Permits() const override { return false; }
    uint8_t In8(uint16_t) override { return 0; }
    uint16_t In16(uint16_t) override { return 0; }
    void Out8(uint16_t, uint8_t) override {}
    void Out16(uint16_t, uint16_t) override {}
};

// The machine's own ports. Only made when the system grants the process access to them.
class HardwarePorts : public PortBackEnd {
public:
    // Null when the system refuses the access (not privileged, or not a PC).
    static std::unique_ptr<HardwarePorts> Open();
    bool Permits() const override { return true; }
    // A port whose access the system refuses after all reads as an open bus (0xFF bytes) and
    // takes no writes.
    uint8_t In8(uint16_t port) override;
    uint16_t In16(uint16_t port) override;
    void Out8(uint16_t port, uint8_t value) override;
    void Out16(uint16_t port, uint16_t value) override;

private:
    explicit HardwarePorts(PortPermissions::Grant grant) : permissions_(grant) {}
    PortPermissions permissions_;
};

struct PortWrite {
    uint16_t port;
    uint16_t value;
    uint8_t width; // 1 or 2 bytes
    bool operator==(const PortWrite&) const = default;
};

// Records every write and models the four PC serial ports (8250/16550 registers) so that
// scripts which drive a UART see it answer.
class SimulatedPorts : public PortBackEnd {
public:
    bool Permits() const override { return true; }
    uint8_t In8(uint16_t port) override;
    uint16_t In16(uint16_t port) override;
    void Out8(uint16_t port, uint8_t value) override;
    void Out16(uint16_t port, uint16_t value) override;

    const std::vector<PortWrite>& Writes() const { return writes_; }
    void ClearWrites() { writes_.clear(); }
    // What a port that is not a UART register answers (an open bus reads 0xFF).
    void SetInput(uint16_t port, uint8_t value) { inputs_[port] = value; }

    // The UART whose base address is given (0x3F8, 0x2F8, 0x3E8, 0x2E8).
    void Receive(uint16_t base, std::string_view bytes);
    std::string Transmitted(uint16_t base) const;
    uint16_t Divisor(uint16_t base) const;
    uint8_t LineControl(uint16_t base) const;
    uint8_t ModemControl(uint16_t base) const;

private:
    struct Uart {
        uint8_t dll = 0, dlm = 0, ier = 0, lcr = 0, mcr = 0, scratch = 0;
        std::deque<uint8_t> received;
        std::string transmitted;
    };
    Uart* UartAt(uint16_t port, unsigned& reg);
    const Uart* UartOf(uint16_t base) const;
    uint8_t Read(uint16_t port);
    void Write(uint16_t port, uint8_t value);

    std::vector<PortWrite> writes_;
    std::map<uint16_t, uint8_t> inputs_;
    Uart uarts_[4];
};

// The back end in use. On first use it is chosen by the environment variable ZENTA_PORTS:
// "hardware" (only when the system grants port access), "sim", anything else refused.
PortBackEnd& CurrentPorts();
// Tests and start-up put a back end of their own in place; null restores the refusing one.
void SetPortBackEnd(std::unique_ptr<PortBackEnd> backEnd);
