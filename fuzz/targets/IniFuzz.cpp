// Fuzzes the INI reader, in its plain and its macro mode, and the typed reads every program file
// of that form (session, options, desktop, colours, histories, VELTA.OPS, KEYMAP.INI, SFR files,
// attach.cnt, DEV files, CPU.DEF) makes of it: each key in turn as every binding type.
#include "common/INIStream.h"
#include "fuzz/FuzzSupport.h"

#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::Messages();
    const uint8_t mode = size > 0 ? data[0] : 0;
    const size_t skip = size > 0 ? 1 : 0;
    const std::string path = fuzz::InputFile(data + skip, size - skip, "INPUT.INI");
    INIStream ini(path, mode & 1);
    for (const SectionItem section : ini.Sections()) {
        ini.section = section->Name();
        for (const INIItem item : section->Items()) {
            const std::string keyText(item->Key());
            const char* key = keyText.c_str();
            uint8_t b = 0;
            uint16_t w = 0;
            uint32_t d = 0;
            int32_t i = 0;
            char text[16] = "";
            std::string s;
            char* heap = nullptr;
            uint8_t bytes[8] = {};
            ini >> INIGet(key, b) >> INIGet(key, w) >> INIGet(key, d) >> INIGet(key, i) >> INIGet(key, text, "")
                >> INIGet(key, s) >> INIGet(key, heap, "") >> INIGet(key, bytes, nullptr, sizeof bytes);
            fuzz::Check(std::strlen(text) < sizeof text, "a text binding keeps to its buffer");
            delete[] heap;
        }
    }
    // Never written back: the reader alone is fuzzed here.
    ini.macro = 1;
    return 0;
}
