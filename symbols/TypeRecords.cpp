// Type records: their equality and the global table that indexes them.
#include "symbols/TypeRecords.h"

#include "symbols/BaseTypes.h"

// Compares type records by value and keeps them in one global table that turns a 16-bit type index
// into a record. Each IsEqual casts first, so a record of another class is unequal, and nested
// types are compared by index, not followed. The table owns its records: appending leaves earlier
// record pointers valid, popping ends them.
bool TIPointer::IsEqual(const STypeIndex& other) const
{
    auto* o = dynamic_cast<const TIPointer*>(&other);
    return o && tag == o->tag && target == o->target && attributes == o->attributes;
}

bool TIArray::IsEqual(const STypeIndex& other) const
{
    auto* o = dynamic_cast<const TIArray*>(&other);
    return o && tag == o->tag && elementType == o->elementType && count == o->count;
}

bool TIStruct::IsEqual(const STypeIndex& other) const
{
    auto* o = dynamic_cast<const TIStruct*>(&other);
    // The tag check keeps a struct and a union apart, as both use this class. Equal member counts
    // let the loop index both lists.
    if (!o || tag != o->tag || size != o->size || name != o->name || members.size() != o->members.size())
        return false;
    for (size_t i = 0; i < members.size(); ++i) {
        const SUMember& a = members[i];
        const SUMember& b = o->members[i];
        if (a.offset != b.offset || a.type != b.type || a.name != b.name)
            return false;
    }
    return true;
}

bool TIBits::IsEqual(const STypeIndex& other) const
{
    auto* o = dynamic_cast<const TIBits*>(&other);
    return o && baseType == o->baseType && width == o->width && offset == o->offset;
}

bool TIFunction::IsEqual(const STypeIndex& other) const
{
    // Attributes are not part of a function type's identity.
    auto* o = dynamic_cast<const TIFunction*>(&other);
    return o && resultType == o->resultType && arguments == o->arguments;
}

bool TIAttrib::IsEqual(const STypeIndex& other) const
{
    auto* o = dynamic_cast<const TIAttrib*>(&other);
    return o && type == o->type && attributes == o->attributes;
}

std::vector<std::unique_ptr<STypeIndex>>& TypeTable()
{
    static std::vector<std::unique_ptr<STypeIndex>> table;
    return table;
}

uint16_t AppendTypeRecord(std::unique_ptr<STypeIndex> record)
{
    auto& table = TypeTable();
    // Index 0 means failure. With a first index of 100, the table stops at 65435 records, so the
    // highest index is 65534.
    if (!record || table.size() >= 0xFFFFu - FirstTypeRecord)
        return 0;
    table.push_back(std::move(record));
    return static_cast<uint16_t>(FirstTypeRecord + table.size() - 1);
}

STypeIndex* TypeRecordAt(uint16_t index)
{
    auto& table = TypeTable();
    if (index < FirstTypeRecord || static_cast<size_t>(index - FirstTypeRecord) >= table.size())
        return nullptr;
    return table[index - FirstTypeRecord].get();
}

// Without a cycle, n records allow at most n hops, and the extra pass sees the end of the chain.
// An index without a record is returned unchanged.
uint16_t ResolveTypedef(uint16_t type)
{
    // Bounded: a damaged table with an attribute cycle must not hang the caller.
    for (size_t guard = TypeTable().size() + 1; guard > 0; --guard) {
        auto* attrib = dynamic_cast<TIAttrib*>(TypeRecordAt(type));
        if (!attrib || attrib->tag != TagAttrib)
            return type;
        type = attrib->type;
    }
    return type;
}

void PopTypeRecords(uint16_t n)
{
    auto& table = TypeTable();
    // Asking for more records than exist just empties the table.
    while (n-- > 0 && !table.empty())
        table.pop_back();
}
