// Script variables for the rest of the program: described, read, named by "#script#variable"
// references (the source window and the Watches) and written through them.
#include "script/ScriptVariables.h"

#include "script/CommandFile.h"
#include "symbols/BaseTypes.h"
#include "symbols/EvalMessages.h"
#include "symbols/Evaluator.h"
#include "symbols/SSymbol.h"

bool DescribeScriptVariable(ScriptVariableDescriptor& descriptor, const std::string& name, const std::string& scriptText)
{
    CFSymbol* symbol = nullptr;
    if (scriptText.empty()) {
        symbol = FindPublicSymbol(name);
    } else {
        InterpreterContext& ctx = Interp();
        CommandFile* current = ctx.lookupScript ? ctx.lookupScript : FindCommandFileById(ctx.currentId);
        if (current && current->id != 0 && !current->destroyed)
            symbol = CommandFile::FindSymbol(current, name);
    }
    if (!symbol)
        return false;
    descriptor.symbol = symbol;
    descriptor.count = symbol->GetCount();
    descriptor.cls = symbol->cls;
    descriptor.type = symbol->type;
    return true;
}

uint32_t ReadScriptVariable(uint32_t byteOffset, CFSymbol& symbol)
{
    if (symbol.cls != pro::SC_ARRAY)
        return symbol.GetValue();
    const uint32_t size = GetBaseTypeSize(symbol.type);
    const uint32_t index = size ? byteOffset / size : 0;
    if (index >= symbol.GetCount())
        return 0;
    return symbol.GetElement(static_cast<uint16_t>(index));
}

bool IsScriptString(const std::string& text)
{
    if (text.empty() || text[0] != '#')
        return false;
    const size_t second = text.find('#', 1);
    if (second == std::string::npos)
        return false;
    ScriptVariableDescriptor descriptor;
    if (!DescribeScriptVariable(descriptor, text.substr(second + 1), text.substr(1, second - 1)))
        return false;
    return descriptor.cls == pro::SC_ARRAY && (descriptor.type == pro::BT_UCHAR || descriptor.type == pro::BT_CHAR);
}

namespace {

constexpr uint16_t kMsgReadOnlySymbol = 5289; // "Attempt to modify a read-only symbol"

// The named script as symbol lookups see it from its own position: its locals first, for as long
// as the lookup lasts; the interpreter's own context comes back afterwards.
class LookupFrom {
public:
    explicit LookupFrom(CommandFile* script) : saved_(Interp().lookupScript) { Interp().lookupScript = script; }
    ~LookupFrom() { Interp().lookupScript = saved_ && !saved_->destroyed ? saved_ : nullptr; }
    LookupFrom(const LookupFrom&) = delete;
    LookupFrom& operator=(const LookupFrom&) = delete;

private:
    CommandFile* saved_;
};

// While a built-in runs for the script ([System] owns the code it executes: Debug() stopped it,
// or it waits), the script stands on the statement that called the built-in, as its source
// window shows; for as long as the lookup lasts its position is that statement's.
class StandingPosition {
public:
    explicit StandingPosition(CommandFile& script) : script_(script), saved_(script.pc)
    {
        if (script.codeOwnerId == 0 && script.markOwnerId == script.id)
            script.pc = script.markPosition;
    }
    ~StandingPosition() { script_.pc = saved_; }
    StandingPosition(const StandingPosition&) = delete;
    StandingPosition& operator=(const StandingPosition&) = delete;

private:
    CommandFile& script_;
    uint16_t saved_;
};

} // namespace

CFSymbol* FindReferencedVariable(const std::string& script, const std::string& variable)
{
    CommandFile* owner = FindCommandFile(script);
    if (!owner || owner->id == 0 || owner->destroyed)
        return nullptr;
    LookupFrom lookup(owner);
    CFSymbol* symbol = nullptr;
    {
        StandingPosition standing(*owner);
        symbol = CommandFile::FindSymbol(owner, variable);
    }
    // A script keeps its own variables that are neither static nor public among its globals:
    // they come after its statics and before the public variables of the loaded scripts (an
    // external one is the public it stands for).
    if (!symbol || symbol->storageClass == pro::ST_PUBLIC)
        if (CFSymbol* own = owner->FindFunction(variable); own && own->storageClass != pro::ST_EXTERNAL)
            symbol = own;
    // Functions, and the built-in and shell variables that keep no value of their own, are no
    // script variables.
    if (!symbol || symbol->cls == pro::SC_FUNCTION || !IsPlainSymbol(*symbol))
        return nullptr;
    return symbol;
}

bool FindScriptVariableForReference(const std::string& script, const std::string& variable, ScriptVariableInfo& info)
{
    CFSymbol* symbol = FindReferencedVariable(script, variable);
    if (!symbol)
        return false;
    info.scalar = symbol->cls == pro::SC_SCALAR;
    info.array = symbol->cls == pro::SC_ARRAY;
    info.baseType = symbol->type;
    info.count = symbol->count;
    // A scalar lives in its value word, whose low bytes hold the narrower types.
    info.variable = info.array ? static_cast<void*>(symbol->Data()) : static_cast<void*>(&symbol->value);
    return info.variable != nullptr;
}

uint16_t AssignReferencedVariable(const std::string& reference, const char* value)
{
    const size_t second = reference.size() > 1 && reference[0] == '#' ? reference.find('#', 1) : std::string::npos;
    CFSymbol* symbol = second == std::string::npos
                           ? nullptr
                           : FindReferencedVariable(reference.substr(1, second - 1), reference.substr(second + 1));
    if (!symbol)
        return ErrUndefinedSymbol;
    if (symbol->cls != pro::SC_SCALAR)
        return ErrScalarExpected;
    if (symbol->readOnly)
        return kMsgReadOnlySymbol;
    // The whole text in parentheses under the cast, as the shell's own assignments do: the
    // conversion applies to its value, not to its first operand.
    const char* typeName = symbol->type >= pro::BT_UCHAR && symbol->type <= pro::BT_LDOUBLE
                               ? BaseTypeLongName(symbol->type)
                               : nullptr;
    const std::string text = typeName ? std::string("(") + typeName + ")(" + (value ? value : "") + ")"
                                      : std::string(value ? value : "");
    const ExprValue* result = EvaluateExpression(text.c_str(), '\0');
    if (result->error)
        return result->error;
    symbol->Set(0, NormalizeValue(symbol->type, static_cast<uint32_t>(result->value)));
    return 0;
}
