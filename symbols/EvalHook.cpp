// The evaluator behind the frame's numeric-entry wrappers.
#include "symbols/EvalHook.h"

#include "symbols/Evaluator.h"

// Runs the shared evaluator and copies its result field by field into the value type of the
// frame's wrappers, so the copy outlives the next evaluation, which overwrites the original.
Neighbour::ExprValue EvaluateForEntry(const char* text, char terminator)
{
    const ExprValue* r = EvaluateExpression(text, terminator);
    Neighbour::ExprValue out;
    out.value = r->value;
    out.kind = r->kind;
    out.type = r->type;
    out.address = r->address;
    out.error = r->error;
    out.end = r->end;
    out.bitFlag = r->isRegister;
    return out;
}

void InstallExpressionEvaluator()
{
    Neighbour::SetExpressionEvaluator(&EvaluateForEntry);
}
