// The driver library's interface: what the program calls, by family. Text results are written
// into the caller's buffer, cut to its size (the default size is the one the program uses).
#pragma once

#include "drv/Cells.h"
#include "drv/DriverFifo.h"
#include "drv/DrvRequest.h"
#include "drv/Records.h"

#include <cstddef>
#include <cstdint>

namespace ZML {

// Driver modules (DRIVERS/*.DRV). Loading the same file again counts up; each free counts down,
// and the module is gone when the count reaches 0. A handle is never reused.
using ModuleHandle = uintptr_t;
// 0 when the file is missing or damaged; *error then holds why (file, line and what).
ModuleHandle LoadDriverModule(const char* path, char* error = nullptr, size_t errorSize = 256);
void FreeDriverModule(ModuleHandle module);
// The file name of a loaded module; false (and an empty text) once it is unloaded.
bool GetDriverModuleFileName(ModuleHandle module, char* buffer, size_t size = 260);

// Discovery: the first device of the module loaded last (null when none is loaded).
DevDescr* CORE();
char* DevDescr__Get_manufName(DevDescr* descr, char* buffer, size_t size = 128);
char* DevDescr__Get_devName(DevDescr* descr, char* buffer, size_t size = 128);

// Hardware. A non-empty demoProgrammer selects that demonstration programmer when
// DEV/<demoProgrammer>.DEV exists; a real port finds no programmer here.
void DRIVER__SelectHardware(Error* error, unsigned int portBase, unsigned int portIndex, const char* demoProgrammer);
char* DRIVER__getProgName(char* buffer, size_t size = 32);
void DRIVER__initDriver(DRIVER* driver, Message* message);
// On a worker thread.
void DRIVER__initHardware(DRIVER* driver, Error* error, DrvRequest* request, const char* manufacturer,
                          const char* device, char number);

// Versions.
char* DRIVER__getSystemVersion(DRIVER* driver, char* buffer, size_t size = 64);
char* DRIVER__getHardVersion(char* buffer, size_t size = 64);
char* DRIVER__getDriverVersion(DRIVER* driver, char* buffer, size_t size = 64);

// Run, on a worker thread.
void FunItem__run(FunItem* item, Error* error, FunDATA* data, DrvRequest* request);
// The default auto-programming list: at most 15 kinds, then 0 (16 entries).
void Functions__CopyAuto(Functions* functions, FunType* list);

// Driver data, on a worker thread.
void DRIVER__LoadData(DRIVER* driver, DrvRequest* request);
void DRIVER__SaveData(DRIVER* driver, DrvRequest* request, uint16_t level, SaveFrame* frames, uint16_t* count);

// Areas.
unsigned long AREA__GetPhysicalSize(AREA* area);
unsigned long KM_AREA__Units2Bytes(AREA* area, unsigned long units);

// Options.
void ProgOption__SetDefault(ProgOption* option);
void ProgOption__SetMinValue(ProgOption* option);
void ProgOption__SetMaxValue(ProgOption* option);
void ProgOption__UPDATE(ProgOption* option);
bool KM_ProgOption__IsDefault(ProgOption* option);
int KM_ProgOption__ValueChanged(ProgOption* option);
char* ComboOption__GetString(ComboOption* option, int index, char* buffer, size_t size = 256);
char* ComboOption__GetCurString(ComboOption* option, char* buffer, size_t size = 256);
char* CheckBoxesOption__GetString(CheckBoxesOption* option, int bit, char* buffer, size_t size = 256);
char* KM_StringOption__Get_str(StringOption* option, char* buffer, size_t size = 256);
// 1 when the whole text was taken, 0 when it was cut to the option's maximum length.
int KM_StringOption__SetString(StringOption* option, const char* text);

// Target drivers (a library with a "START" entry describing a target's registers): this edition
// drives no target, so the lookup always answers none (null, and *error says why).
void* LoadTargetDriverStart(const char* path, char* error = nullptr, size_t errorSize = 256);

} // namespace ZML
