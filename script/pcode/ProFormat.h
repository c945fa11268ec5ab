// Constants of the pseudo-code (.PRO) file and of its instructions' operands, shared by the
// script compiler that writes the file and the loader that reads it. Plain C++, no Qt.
//
// The file has no header and no magic number: it is a sequence of fields, all integers unsigned
// 16-bit little-endian, a text being a u16 byte count and that many bytes (no terminator):
//   1 defines text          2 includes text
//   3 source count n        4 n records: text path, u16 DOS time, u16 DOS date (first = main file)
//   5 global symbols        6 file-static symbols       7 shell variables
//       (each: u16 count, then that many symbol records)
//   8 init-data count n     9 n records: u16 base type, u16 element count,
//                             StorageSize(type) * count bytes of data
//  10 scope count n        11 n records: u16 parent (kNoScope: a function scope), u16 flags,
//                             u16 start, u16 end (inclusive); a function scope then has a u16
//                             count and that many symbol records (parameters first, in order)
//  12 line count n         13 n records: u16 source index, u16 line, u16 code position
//  14 code size n          15 n bytes of code (Opcodes.inc)
//  16 init entry (kNoPosition: none)   17 main entry (kNoPosition: none)
// Symbol record: text name, u16 class, u16 base type, u16 storage class, u16 element count,
// u16 scope index (kNoScope: none).
#pragma once

#include <cstdint>

namespace pro {

// Base-type codes (shared with the symbol database).
enum BaseType : uint16_t {
    BT_UNTYPED = 0,
    BT_UCHAR = 1,
    BT_CHAR = 2,
    BT_USHORT = 3,
    BT_SHORT = 4,
    BT_UINT = 5,
    BT_INT = 6,
    BT_ULONG = 7,
    BT_LONG = 8,
    BT_FLOAT = 9,
    BT_DOUBLE = 10,
    BT_LDOUBLE = 11,
    BT_VOID = 12,
    BT_VARARGS = 13, // "...": any number of further arguments of any type
};

// Bytes one element of a base type occupies in script storage and in init data (types 0-12).
constexpr uint16_t StorageSize(uint16_t type)
{
    constexpr uint8_t sizes[13] = {0, 1, 1, 2, 2, 2, 2, 4, 4, 4, 4, 4, 0};
    return type < 13 ? sizes[type] : 0;
}

// Symbol classes (also the operand kinds 1-3 that PUSH of a symbol gives).
enum SymbolClass : uint16_t {
    SC_SCALAR = 1,
    SC_ARRAY = 2,
    SC_FUNCTION = 3,
};

// Storage classes. Those not listed are the compiler's own and are kept unchanged by the loader.
enum StorageClass : uint16_t {
    ST_STATIC = 0,    // ordinary storage owned by the script
    ST_PUBLIC = 1,    // visible to other scripts by name
    ST_EXTERNAL = 2,  // a public of another script (or a built-in), resolved by name at each use
    ST_LOCAL = 3,     // a function's local (compiler's own)
    ST_PARAMETER = 5, // an array parameter shares the caller's data
    ST_SHELL = 6,     // stands for a symbol of the shell's symbol table
};

// PUSH operand kinds (byte 1 of PUSH).
enum OperandKind : uint8_t {
    OK_SYMBOL = 1,   // byte 2 list selector, bytes 3-4 unused (0), bytes 5-6 u16 list index
    OK_CONSTANT = 4, // byte 2 u8 base type, bytes 3-6 u32 value (a float as its IEEE single bits)
    OK_LITERAL = 6,  // bytes 2-3 u16 init-data index, bytes 4-6 unused (0)
};

// Operand kinds on the interpreter's operand stack beyond the symbol classes.
constexpr uint8_t kOperandValue = 4;
constexpr uint8_t kOperandLiteral = 6;

// PUSH list selectors (byte 2 of a symbol operand).
enum ListSelector : uint8_t {
    LS_FILE_STATIC = 3,
    LS_GLOBAL = 4,
    LS_LOCAL = 5, // the top frame's locals: parameters first, then the function's other locals
    LS_SHELL = 6,
};

// Access of a built-in variable (the access column of BuiltinTable.inc): which of its handlers exist.
enum VarAccess : uint8_t {
    VA_GET = 1,     // getter: the value, or an array's data address
    VA_SET = 2,     // setter of a scalar
    VA_ELEMENT = 4, // element getter of an array
    VA_COUNT = 8,   // count function of an array
};

// Scope flag set by the system on the parameter scopes of built-in functions.
constexpr uint16_t kBuiltinParameterScope = 0x40;

// One SWITCH case entry: u16 target, u32 value, u16 base type, u8 default flag.
constexpr uint16_t kSwitchEntrySize = 9;

constexpr uint16_t kNoScope = 0xFFFF;
constexpr uint16_t kNoPosition = 0xFFFF;
constexpr uint16_t kNoIndex = 0xFFFF;

// Limits of the loader's buffers: names up to 129 bytes, other texts up to 511.
constexpr uint16_t kMaxNameLength = 129;
constexpr uint16_t kMaxTextLength = 511;

} // namespace pro
