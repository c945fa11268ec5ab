// The records that cross between the program and the driver library: the request record of the
// queue, the result of a call, the argument of a programming function, save frames.
#pragma once

#include <cstdint>
#include <cstring>

// Request codes a library call on the worker may post.
enum DrvRequestCode : uint32_t {
    ReqText = 0,          // text by string id
    ReqDialog = 1,        // message dialog with buttons
    ReqLog = 2,           // a line into the Program window
    ReqProgressStart = 3, // open a progress line
    ReqProgressStep = 4,  // one step; the reply is the operator's stop flag
    ReqProgressDone = 5,
    ReqProgressFail = 6,
    ReqNothing = 7,
    ReqPageAddress = 8, // a 64 KB page of a buffer, to read
    ReqPageWrite = 9,   // 64 KB written over a page of a buffer
    ReqBitResource = 10,
};

constexpr uint32_t kDrvPageSize = 0x10000;

// The one request record, owned by the program and passed by address to every library call that
// runs on a worker. The library fills the request fields and posts; the program serves and writes
// the reply fields. Neither thread touches it while the other owns it.
struct DrvRequest {
    uint32_t code = 0;

    uint16_t stringId = 0;       // 0
    const char* text = nullptr;  // 0, reply: the text, valid until the next request

    char caption[256]{};   // 1
    char message[256]{};   // 1
    uint32_t buttons[16]{}; // 1: string ids of the button captions ended by 0; reply: buttons[0]

    char logText[512]{};   // 2
    uint32_t hasColor = 0; // 2
    uint32_t color = 0;    // 2: 0x00BBGGRR

    char progressCaption[80]{}; // 3
    uint32_t first = 0;         // 3
    uint32_t last = 0;          // 3
    uint32_t step = 0;          // 3

    uint32_t stop = 0; // 4, reply

    uint16_t pageId = 0;            // 8: buffer and sub-level id
    uint32_t pageAddress = 0;       // 8: byte address in the sub-level
    const uint8_t* page = nullptr;  // 8, reply: a copy of the 64 KB page holding the address; null on failure
    uint32_t pageBytes = 0;         // 8, reply: bytes of that page that the sub-level holds

    uint16_t writeId = 0;          // 9
    uint32_t writeAddress = 0;     // 9
    uint8_t data[kDrvPageSize];    // 9: the page to write

    uint32_t resourceId = 0;       // 10 (low 16 bits)
    uint8_t* resource = nullptr;   // 10: the library's buffer, or null; reply: the data
    uint32_t resourceSize = 0;     // 10: capacity of the library's buffer; reply: the resource's size

    uint32_t elapsed = 0;   // 5, 6: whole seconds of the running function, written by the program
    uint32_t startTime = 0; // seconds of the C time function when the function started

    DrvRequest() { std::memset(data, 0x11, sizeof data); }
};

// Result of a library call: status 1 is success; the low 16 bits of any other status are the
// string id of the driver's message.
struct Error {
    uint32_t status = 0;
    uint32_t messageFlag = 0; // nonzero: show the message
    uint32_t action = 0;      // 1 end the program, 2 stop the sequence, 3 power-on tests and select again
};

enum ErrorAction : uint32_t {
    ActionNone = 0,
    ActionEndProgram = 1,
    ActionStop = 2,
    ActionPowerOnTests = 3,
};

// Argument record of a programming function. Addresses and length count the area's units.
struct FunDATA {
    uint8_t fuse[4]{};         // security-fuse flag of sub-levels 0-3
    uint32_t bufferStart = 0;  // buffer unit that corresponds to the chip start
    uint32_t length = 0;       // chip end - chip start + 1
    uint32_t chipStart = 0;
    uint32_t insertTest = 0;   // 0 or 1
    uint32_t split = 0;        // 0-6: none, even, odd, byte 0..3
    uint32_t reverseBytes = 0; // 0 or 1
};

// A frame of extra data that a driver adds to a saved file.
struct SaveFrame {
    uint16_t units = 0;       // number of units in the frame
    uint16_t reserved = 0;
    uint8_t* data = nullptr;  // 1024 bytes, the program's
    uint32_t address = 0;     // unit address of the first unit
};

constexpr uint32_t kSaveFrameBytes = 1024;
constexpr uint32_t kSaveFrameCount = 16;

// The program's message object handed to initDriver: the library writes notes there.
struct Message {
    char* text = nullptr;
    uint32_t size = 0;
};
