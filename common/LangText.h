// Bilingual texts: the picker and its result ring, texts by id, code page 866 to 1251.
#pragma once

#include <cstddef>
#include <cstdint>

class ResourceModule;

// Options (registered with the option keys "Language" and "ConvertFromDOS").
extern uint8_t Language;       // 0 English, otherwise Russian
extern uint8_t ConvertFromDOS; // outside texts are converted from code page 866 as well

// Every picked text is a copy in this ring; it stays valid for at least the next ring's worth of picks.
constexpr size_t kLangRingSize = 32768;

// The half of "English|Russian" that Language selects (a text without "|" is returned whole),
// converted from code page 866, as a copy in the result ring; null for a null pair.
const char* PickLangText(const char* pair);

// The text of string id (cut to 2,047 characters), else of the raw data resource of that id,
// picked; "" when neither exists. The module defaults to the program's own resources.
const char* LoadResString(uint32_t id);
const char* LoadResString(const ResourceModule& module, uint32_t id);

// The text of code in numbered-text table tableId, picked; "%u: Unknown" (6448) for a code the
// table lacks, "[Unable to load resource]" (6447) when the table is missing.
const char* LoadRcDataText(uint16_t tableId, uint32_t code);
const char* LoadRcDataText(const ResourceModule& module, uint16_t tableId, uint32_t code);

// Code page 866 to 1251 in place. With check set, a text that already holds a byte in 0xC0-0xDF
// or 0xF0-0xFF is taken as converted and left alone.
void ConvertDosToWin(char* text, uint8_t check);
void ConvertFromDosIfEnabled(char* text);
