// Error ids of the evaluator and their texts.
#pragma once

#include <cstdint>

enum EvalError : uint16_t {
    ErrIntegerExpected = 5002,
    ErrInvalidAddressExpr = 5042,
    ErrAddressOutOfRange = 5043,
    ErrEmptyExpression = 5088,
    ErrInvalidNumber = 5089,
    ErrMissingOperand = 5090,
    ErrResultIsMember = 5091,
    ErrInternal = 5092,
    ErrParenExpected = 5093,
    ErrUnmatchedClose = 5094,
    ErrInvalidMnemonic = 5095,
    ErrImproperConversion = 5096,
    ErrOperationMissing = 5097,
    ErrUndefinedSymbol = 5098,
    ErrArrayRequired = 5099,
    ErrScalarExpected = 5100,
    ErrIntegerIndex = 5101,
    ErrIndexRange = 5102,
    ErrPointerToStruct = 5103,
    ErrMemorySpecifier = 5104,
    ErrPointerRequired = 5105,
    ErrIncompatiblePointers = 5106,
    ErrIncompatibleOperands = 5107,
    ErrDivideByZero = 5108,
    ErrUndefinedMember = 6408,
};

// The English text of one of the evaluator's error ids, or nullptr for any other id.
const char* EvalMessageText(uint16_t id);
