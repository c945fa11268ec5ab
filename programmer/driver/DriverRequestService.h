// The user-interface thread's answer to each driver request, by code.
#pragma once

#include "drv/DrvRequest.h"

#include <cstdint>
#include <string>
#include <vector>

class DriverBufferAccess;
class DriverHost;

class DriverRequestService {
public:
    DriverRequestService(DriverHost& host, DriverBufferAccess* buffers) : host_(host), buffers_(buffers) {}

    // Serves the request that r holds and writes its reply fields.
    void Serve(DrvRequest& r);

private:
    void Text(DrvRequest& r);
    void Dialog(DrvRequest& r);
    void Log(DrvRequest& r);
    void ProgressStart(DrvRequest& r);
    void ProgressStep(DrvRequest& r);
    void ProgressDone(DrvRequest& r);
    void ProgressFail(DrvRequest& r);
    void PageAddress(DrvRequest& r);
    void PageWrite(DrvRequest& r);
    void BitResource(DrvRequest& r);
    bool KnownSubLevel(uint16_t id);
    uint32_t Elapsed(DrvRequest& r);

    DriverHost& host_;
    DriverBufferAccess* buffers_;
    std::string text_;       // reply of code 0
    std::vector<uint8_t> page_; // the copy of a page handed to the worker (code 8)
    std::vector<uint8_t> resource_;
    uint64_t steps_ = 1;
    uint64_t done_ = 0;
    uint32_t shown_ = 0;
};
