// EvaluateExpression: one C-like expression text to one typed result.
#pragma once

#include "symbols/ExprTypes.h"

// Evaluates the text up to the terminator (outside quotes) or its end. The result is one
// record overwritten by the next call; error is 0 on success. Not re-entrant.
const ExprValue* EvaluateExpression(const char* text, char terminator);
