// Type records (pointer, array, struct, union, bit field, function, attribute) and the type table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum TypeTag : uint8_t {
    TagPointer = 0,
    TagArray = 1,
    TagStruct = 2,
    TagUnion = 3,
    TagBits = 4,
    TagFunction = 5,
    TagAttrib = 6,
};

class STypeIndex {
public:
    explicit STypeIndex(uint8_t t) : tag(t) {}
    virtual ~STypeIndex() = default;
    // The base compares tags only; each record kind compares its own fields.
    virtual bool IsEqual(const STypeIndex& other) const { return tag == other.tag; }

    uint8_t tag;
};

class TIPointer : public STypeIndex {
public:
    TIPointer(uint16_t targetType = 0, uint8_t attr = 0) : STypeIndex(TagPointer), target(targetType), attributes(attr) {}
    bool IsEqual(const STypeIndex& other) const override;

    uint16_t target;
    uint8_t attributes; // bit 0 near, bit 1 far
};

class TIArray : public STypeIndex {
public:
    TIArray(uint16_t element = 0, uint32_t n = 0, uint32_t total = 0)
        : STypeIndex(TagArray), elementType(element), count(n), totalSize(total) {}
    bool IsEqual(const STypeIndex& other) const override;

    uint16_t elementType;
    uint32_t count;
    uint32_t totalSize;
};

struct SUMember {
    std::string name;
    uint32_t offset = 0;
    uint16_t type = 0;
};

// Tag 2 is a struct, tag 3 a union (whose members all sit at offset 0).
class TIStruct : public STypeIndex {
public:
    explicit TIStruct(uint8_t structOrUnion = TagStruct, uint32_t bytes = 0, std::string tagName = {})
        : STypeIndex(structOrUnion), size(bytes), name(std::move(tagName)) {}
    bool IsEqual(const STypeIndex& other) const override;

    uint32_t size;
    std::string name;
    std::vector<SUMember> members;
};

class TIBits : public STypeIndex {
public:
    TIBits(uint16_t base = 0, uint16_t bits = 0, uint16_t bitOffset = 0)
        : STypeIndex(TagBits), baseType(base), width(bits), offset(bitOffset) {}
    bool IsEqual(const STypeIndex& other) const override;

    uint16_t baseType;
    uint16_t width;
    uint16_t offset;
};

class TIFunction : public STypeIndex {
public:
    explicit TIFunction(uint16_t result = 12) : STypeIndex(TagFunction), resultType(result) {}
    bool IsEqual(const STypeIndex& other) const override;

    uint16_t resultType;
    uint8_t attributes = 0;
    std::vector<uint16_t> arguments;
};

// Attribute bits: 0 register, 1 const, 2 volatile, 3 noalias, 4 far, 5 near.
class TIAttrib : public STypeIndex {
public:
    TIAttrib(uint16_t underlying = 0, uint16_t attr = 0) : STypeIndex(TagAttrib), type(underlying), attributes(attr) {}
    bool IsEqual(const STypeIndex& other) const override;

    uint16_t type;
    uint16_t attributes;
};

// The global type table: record n has the type index 100 + n.
std::vector<std::unique_ptr<STypeIndex>>& TypeTable();
// Appends a record and returns its index, or 0 when no index is left for it.
uint16_t AppendTypeRecord(std::unique_ptr<STypeIndex> record);
// The record of a type index, or nullptr for base types and indexes past the table.
STypeIndex* TypeRecordAt(uint16_t index);
// Follows attribute records to the first base type or record of another tag.
uint16_t ResolveTypedef(uint16_t type);
// Removes the last n records (temporary records are removed last in, first out).
void PopTypeRecords(uint16_t n);
