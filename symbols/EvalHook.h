// Hands the evaluator to the numeric-entry wrappers (EvalExpression, EvalInteger, EvalAddress).
#pragma once

#include "frame/main/UtilityOps.h"

// The evaluator's result as the wrappers read it.
Neighbour::ExprValue EvaluateForEntry(const char* text, char terminator);
// Start-up installs the evaluator behind the wrappers.
void InstallExpressionEvaluator();
