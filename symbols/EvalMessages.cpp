// The evaluator's message texts come from the program's string table.
#include "symbols/EvalMessages.h"

#include "resources/StringTable.h"

#include <algorithm>
#include <array>

namespace {

// Gives the evaluator's errors their text from the program's string table, and answers other ids
// with nullptr before the table is searched. The list must hold each id that should have a text,
// and its size of 25 must grow with it.
constexpr std::array<uint16_t, 25> kEvalErrors = {
    ErrIntegerExpected, ErrInvalidAddressExpr, ErrAddressOutOfRange, ErrEmptyExpression, ErrInvalidNumber,
    ErrMissingOperand, ErrResultIsMember, ErrInternal, ErrParenExpected, ErrUnmatchedClose,
    ErrInvalidMnemonic, ErrImproperConversion, ErrOperationMissing, ErrUndefinedSymbol, ErrArrayRequired,
    ErrScalarExpected, ErrIntegerIndex, ErrIndexRange, ErrPointerToStruct, ErrMemorySpecifier,
    ErrPointerRequired, ErrIncompatiblePointers, ErrIncompatibleOperands, ErrDivideByZero, ErrUndefinedMember,
};

} // namespace

const char* EvalMessageText(uint16_t id)
{
    if (std::find(kEvalErrors.begin(), kEvalErrors.end(), id) == kEvalErrors.end())
        return nullptr;
    return FindProgramString(id);
}
