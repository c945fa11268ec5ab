// Lookup of the evaluator's message texts.
#include "symbols/EvalMessages.h"

namespace {

struct EvalMessage {
    uint16_t id;
    const char* text;
};

const EvalMessage kMessages[] = {
#define EVAL_MSG(id, text) {id, text},
#include "symbols/EvalMessages.inc"
#undef EVAL_MSG
};

} // namespace

const char* EvalMessageText(uint16_t id)
{
    for (const EvalMessage& m : kMessages)
        if (m.id == id)
            return m.text;
    return nullptr;
}
