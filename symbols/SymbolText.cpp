// SymbolFromText and AssignSymbolValue: the symbol services that go through the evaluator.
#include "symbols/SymbolText.h"

#include "symbols/BaseTypes.h"
#include "symbols/Evaluator.h"
#include "symbols/SSymbol.h"
#include "symbols/SymbolTable.h"
#include "symbols/TypeRecords.h"

#include <string>

namespace {

bool IsNameChar(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '%' ||
           c == '?' || c >= 0xC0;
}

// True when the text is to be evaluated: a character other than "#" that is no name
// character, or a leading digit.
bool IsExpressionText(const char* text)
{
    if (text[0] >= '0' && text[0] <= '9')
        return true;
    for (const char* p = text; *p; ++p)
        if (*p != '#' && !IsNameChar(static_cast<unsigned char>(*p)))
            return true;
    return false;
}

bool IsNameText(const char* text)
{
    for (const char* p = text; *p; ++p)
        if (!IsNameChar(static_cast<unsigned char>(*p)))
            return false;
    return true;
}

} // namespace

std::unique_ptr<SSymbol> SymbolFromText(const char* text)
{
    if (!text)
        return nullptr;
    if (IsExpressionText(text)) {
        const ExprValue* r = EvaluateExpression(text, '\0');
        if (r->error)
            return nullptr;
        if (r->isRegister && r->registerSymbol) {
            // A register in parentheses is still the register: it shows what it holds, not its
            // address as a constant.
            auto clone = r->registerSymbol->NewEmpty();
            clone->CopyFrom(*r->registerSymbol);
            return clone;
        }
        static const uint32_t kKindOf[] = {KindConstant, KindVariable, KindVariable, KindVariable,
                                           KindConstant, KindVariable, KindVariable};
        auto s = NewTempSymbol();
        s->SetType(r->type);
        s->space = r->space;
        s->address = r->address;
        s->kind = r->kind < 7 ? kKindOf[r->kind] : KindVariable;
        s->storage = StorageGlobal;
        s->scope = kNoScope;
        STypeIndex* rec = s->Record();
        if (rec && rec->tag == TagPointer && r->address == 0xFFFFFFFFu) {
            // A pointer value rather than an object in memory.
            s->scope = kPointerConstScope;
            s->address = static_cast<uint32_t>(r->value);
        }
        return s;
    }
    if (text[0] == '#') {
        std::string rest = text + 1;
        size_t hash = rest.find('#');
        if (hash == std::string::npos)
            return nullptr;
        std::string script = rest.substr(0, hash).substr(0, 256);
        return std::make_unique<SSScriptFileSymbol>(script, rest.substr(hash + 1));
    }
    SSymbol* found = LookupSymbol(0, text);
    if (!found)
        return nullptr;
    auto clone = found->NewEmpty();
    clone->CopyFrom(*found);
    return clone;
}

uint16_t AssignSymbolValue(const char* value, const char* name)
{
    if (!value || !name)
        return 0;
    if (IsNameText(name)) {
        SSymbol* s = LookupSymbol(0, name);
        const char* typeName = s && s->resolvedType < FirstTypeRecord ? BaseTypeLongName(s->resolvedType) : nullptr;
        if (typeName) {
            // The typed value in parentheses: the cast must apply to all of it (0x300>>8 is 3),
            // not to its first operand alone.
            std::string cast = std::string("(") + typeName + ")(" + value + ")";
            const ExprValue* r = EvaluateExpression(cast.c_str(), '\0');
            if (r->error == 0) {
                uint8_t bytes[8];
                for (int i = 0; i < 8; ++i)
                    bytes[i] = static_cast<uint8_t>(r->value >> (8 * i));
                s->WriteValue(0, bytes);
                return 0;
            }
        }
    }
    std::string assign = std::string(name) + "=" + value;
    return EvaluateExpression(assign.c_str(), '\0')->error;
}
