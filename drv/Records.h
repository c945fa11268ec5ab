// The driver library's records as the program sees them: device descriptors, drivers, function
// trees, memory areas and programming options, each field a typed cell.
#pragma once

#include "drv/Cells.h"

#include <cstdint>
#include <string>
#include <vector>

struct DRIVER;
struct DriverFifo;
namespace zml {
struct DriverModule;
}

// One programming function; a function with children is a group.
struct FunItem {
    KernelData<unsigned int> descrId; // string id of the description
    KernelData<BuffNumb> buffNumb;    // sub-level the function works on
    KernelData<FunType> type;
    KernelData<unsigned int> nameId; // string id of the name
    KernelDataPtr<FunItem> child;    // first child, null for a leaf
    KernelDataPtr<FunItem> next;     // next sibling

    // The library's own: what a function of kind 0 does ("log", "selftest", "signature").
    std::string action;
    uint32_t actionTextId = 0;
    DRIVER* owner = nullptr;
};

struct Functions {
    KernelDataPtr<FunItem> first;

    DRIVER* owner = nullptr; // the library's own
};

// How a program function changes a cell: "write" stores the data, "and" can only clear bits
// (EPROM and flash cells: a programmed bit comes back only with an erase).
enum class ProgramMode { Write, And };

// One memory area of a device.
struct AREA {
    KernelData<unsigned int> nameId;
    KernelData<unsigned long> size; // current size in units
    KernelData<unsigned long> defaultSize;
    KernelData<BuffUnit> unit; // current unit
    KernelData<BuffUnit> defaultUnit;
    KernelData<unsigned long> blank; // fill value of an erased cell
    KernelData<vlAddr> fixedAddr;    // nonzero: the address range cannot be moved
    KernelData<unsigned int> bufferId; // buffer and sub-level id bound to the area (written by the buffers)
    KernelData<unsigned int> growOnly; // a sub-level of this area never shrinks unless forced
    KernelDataPtr<AREA> next;

    // The library's own.
    std::string tag; // part of the simulated chip's file name
    ProgramMode programMode = ProgramMode::Write;
};

// A programming option. The kind decides which derived record it is:
// OptCombo ComboOption; OptFloat, OptFloatShown FloatOption; OptInt, OptIntShown IntOption;
// OptString, OptStringShown StringOption; OptCheckBoxes CheckBoxesOption; OptNoValue ProgOption.
struct ProgOption {
    KernelData<unsigned int> nameId;
    KernelData<unsigned int> descrId;
    KernelData<OptionType> type;
    KernelDataPtr<ProgOption> next;

    // The library's own: what the simulator does with the value ("vpp", "failverify", "confirm").
    std::string role;
    int32_t expect = 0; // for "vpp": the choice the device needs
    // For "fail": the kind of function that fails (any kind when not set), and whether its
    // Error asks the program to show the driver's message.
    bool failAnyKind = true;
    FunType failKind = FunNone;
    bool failMessage = true;

    virtual ~ProgOption() = default;
};

struct ComboOption : ProgOption {
    KernelDataPtr<int> current; // points at the current choice index
    KernelData<int> count;      // number of choices

    int currentIndex = 0; // the cell that `current` points at
    int defaultIndex = 0;
    std::vector<std::string> choices;
};

struct FloatOption : ProgOption {
    KernelData<unsigned int> unitId;
    KernelData<float> value;
    KernelData<float> max;
    KernelData<float> min;

    float defaultValue = 0;
};

struct IntOption : ProgOption {
    KernelData<unsigned int> unitId;
    KernelData<unsigned int> hex; // 1: shown in hexadecimal
    KernelData<long> value;
    KernelData<long> max;
    KernelData<long> min;

    int32_t defaultValue = 0;
};

struct CheckBoxesOption : ProgOption {
    KernelData<int> bits;           // number of check boxes, at most 32
    KernelData<unsigned long> value; // the set of bits

    uint32_t defaultValue = 0;
    std::vector<std::string> texts; // caption of each bit
};

struct StringOption : ProgOption {
    KernelData<unsigned int> maxLength; // the text holds at most maxLength - 1 characters

    std::string text;
    std::string defaultText;
};

struct DRIVER {
    KernelDataPtr<Functions> functions;
    KernelDataPtr<ProgOption> options;
    KernelDataPtr<AREA> areas;

    // The library's two queue objects: the library reads its replies from ReadFifo and posts its
    // requests on WriteFifo.
    static DriverFifo* ReadFifo();
    static DriverFifo* WriteFifo();

    // The library's own.
    zml::DriverModule* module = nullptr;
    std::string manufacturer;
    std::string device;
    std::vector<FunType> autoList;
    struct Frame {
        uint32_t level = 0;
        uint32_t address = 0;
        std::vector<uint8_t> data;
    };
    std::vector<Frame> saveFrames;
    char* messageText = nullptr; // the program's message object, given by initDriver
    uint32_t bitResource = 0;    // id of the pin-driver table in the programmer's bit library, 0 none
};

// One device of a driver module.
struct DevDescr {
    KernelData<unsigned int> noteId;
    KernelData<FileFormat> fileFormat;
    KernelDataPtr<DevDescr> next;
    KernelDataPtr<DRIVER> driver;
};
