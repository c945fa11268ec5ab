// The text of a script variable shown as "#script#variable": its value comes from the script's
// own storage, not from the target.
#include "symbols/BaseTypes.h"
#include "symbols/SSymbol.h"
#include "symbols/SymbolFormat.h"
#include "symbols/TypeRecords.h"

#include <cstring>

void SSScriptFileSymbol::Format(uint16_t format, uint16_t flags, uint32_t capacity, char* out)
{
    if (!variable) {
        BoundedText(out, capacity).Append("??");
        return;
    }
    SSymbol::Format(format, flags, capacity, out);
}

void SSScriptFileSymbol::FormatValue(uint16_t format, uint16_t flags, BoundedText& text)
{
    if (!variable || text.Full())
        return;
    const STypeIndex* record = Record();
    // No record means a base type, hence a scalar; the constructor gives arrays a record.
    if (!record) {
        // A scalar lives in its 32-bit value word; the type narrows it.
        const uint32_t word = *static_cast<const uint32_t*>(variable);
        uint8_t value[8] = {};
        for (int i = 0; i < 4; ++i)
            value[i] = static_cast<uint8_t>(word >> (8 * i));
        if (IsSignedBaseType(resolvedType))
            flags |= kFmtSigned;
        text.Append(FormatBasicValue(resolvedType, format, flags, value));
        return;
    }
    if (record->tag != TagArray)
        return;
    const auto* array = static_cast<const TIArray*>(record);
    const uint16_t element = array->elementType;
    const uint32_t size = BaseTypeSize(element);
    // Each element passes through an 8-byte buffer, so sizes outside 1 to 8 produce no text.
    if (size == 0 || size > 8)
        return;
    const auto* bytes = static_cast<const uint8_t*>(variable);
    // In string form the characters follow each other without braces, commas or quotes; otherwise
    // the result looks like {1, 2, 3}.
    const bool stringForm = (flags & kFmtCharArraysAsStrings) && (element == TypeUChar || element == TypeChar);
    const uint16_t elementFlags = static_cast<uint16_t>(IsSignedBaseType(element) ? flags | kFmtSigned : flags);
    if (!stringForm)
        text.Append("{");
    // Stopping once the text is full spares formatting the rest of a long array.
    for (uint32_t i = 0; i < array->count && !text.Full(); ++i) {
        uint8_t value[8] = {};
        std::memcpy(value, bytes + size_t{i} * size, size);
        if (stringForm) {
            text.Append(FormatBasicValue(element, FormatChar, static_cast<uint16_t>(elementFlags | kFmtNoQuotes), value));
            continue;
        }
        if (i)
            text.Append(", ");
        text.Append(FormatBasicValue(element, format, elementFlags, value));
    }
    if (!stringForm)
        text.Append("}");
}
