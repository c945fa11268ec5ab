// Ids of the library's texts in RES.DLL: status messages, progress captions, buttons.
#pragma once

#include <cstdint>

namespace zml {

// Status messages (an Error's status names one of them).
constexpr uint16_t kStatusNoProgrammer = 4001;
constexpr uint16_t kStatusNotSelected = 4002;
constexpr uint16_t kStatusUnknownDevice = 4003;
constexpr uint16_t kStatusNotBlank = 4010;
constexpr uint16_t kStatusVerify = 4011;
constexpr uint16_t kStatusProgram = 4012;
constexpr uint16_t kStatusRange = 4013;
constexpr uint16_t kStatusBuffer = 4014;
constexpr uint16_t kStatusStopped = 4015;
constexpr uint16_t kStatusVoltage = 4016;
constexpr uint16_t kStatusSimFile = 4017;
constexpr uint16_t kStatusNoArea = 4018;
constexpr uint16_t kStatusBitResource = 4019;
constexpr uint16_t kStatusForced = 4020; // the failure test option

// Progress captions by function kind (erase .. read).
constexpr uint16_t kCaptionErase = 4101;
constexpr uint16_t kCaptionBlank = 4102;
constexpr uint16_t kCaptionProgram = 4103;
constexpr uint16_t kCaptionVerify = 4104;
constexpr uint16_t kCaptionRead = 4105;
constexpr uint16_t kCaptionTest = 4106;

// Buttons and notes.
constexpr uint16_t kButtonOk = 4201;
constexpr uint16_t kNoteInsertTest = 4301;
constexpr uint16_t kNoteFuse = 4302;

// Colours of log lines (0x00BBGGRR).
constexpr int32_t kRed = 0x0000FF;
constexpr int32_t kGreen = 0x008000;

} // namespace zml
