#include "script/ScriptVariables.h"

#include "script/CommandFile.h"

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
