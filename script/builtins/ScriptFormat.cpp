// The printf-style built-ins' formatting of script arguments through the checked formatter's
// argument list.
#include "script/builtins/ScriptFormat.h"

#include "common/ArgList.h"
#include "common/Format.h"
#include "common/LangText.h"
#include "script/CommandFile.h"
#include "script/builtins/ArgChecks.h"
#include "script/pcode/ProFormat.h"

#include <cstring>
#include <string_view>
#include <vector>

// A field wider than the output can hold must still run over it, so the cut below is noted.
static_assert(static_cast<size_t>(kFormatFieldMost) > kScriptFormatLimit);

namespace {

bool IsFloatType(uint16_t type)
{
    return type == pro::BT_FLOAT || type == pro::BT_DOUBLE || type == pro::BT_LDOUBLE;
}

// The position of the first conversion of the format that would take an argument beyond the
// first `available`; npos when every conversion finds its argument. Counts as the checked
// formatter consumes: a '*' width or precision takes one, every conversion letter one.
size_t FirstStarvedConversion(std::string_view format, size_t available)
{
    size_t used = 0;
    const size_t n = format.size();
    for (size_t k = 0; k < n; ++k) {
        if (format[k] != '%')
            continue;
        const size_t start = k++;
        if (k < n && format[k] == '%')
            continue;
        size_t need = 0;
        while (k < n && std::strchr("-+ #0", format[k]) && format[k])
            ++k;
        if (k < n && format[k] == '*') {
            ++need;
            ++k;
        }
        while (k < n && format[k] >= '0' && format[k] <= '9')
            ++k;
        if (k < n && format[k] == '.') {
            ++k;
            if (k < n && format[k] == '*') {
                ++need;
                ++k;
            }
            while (k < n && format[k] >= '0' && format[k] <= '9')
                ++k;
        }
        while (k < n && std::strchr("hlLqjztI3264", format[k]) && format[k])
            ++k;
        if (k < n && std::strchr("diuoxXcfFeEgGspn", format[k]) && format[k])
            ++need;
        if (used + need > available)
            return start;
        used += need;
        if (k >= n)
            break;
    }
    return std::string_view::npos;
}

} // namespace

std::string FormatScriptArgs(uint16_t formatIndex, StackFrame& frame)
{
    std::vector<FmtArg> args;
    size_t blockBytes = 4; // the format's own word
    bool blockFull = false;
    for (size_t i = size_t(formatIndex) + 1; i < frame.locals.size(); ++i) {
        CFSymbol& local = *frame.locals[i];
        const bool isFloat = local.cls != pro::SC_ARRAY && IsFloatType(local.type);
        blockBytes += isFloat ? 8 : 4;
        if (blockBytes > kScriptArgBlockBytes) {
            blockFull = true;
            break;
        }
        if (local.cls == pro::SC_ARRAY) {
            args.emplace_back(StringArg(static_cast<uint16_t>(i), frame));
        } else if (isFloat) {
            float f;
            uint32_t bits = local.GetValue();
            std::memcpy(&f, &bits, 4);
            args.emplace_back(double(f));
        } else {
            uint32_t v = local.GetValue();
            if (local.type == pro::BT_UCHAR)
                v &= 0xFF;
            else if (local.type == pro::BT_CHAR)
                v = (v & 0xFFFF0000u) | uint16_t(int16_t(int8_t(v & 0xFF)));
            args.emplace_back(v);
        }
    }
    std::string_view format = StringArg(formatIndex, frame);
    std::string note;
    if (blockFull) {
        size_t cut = FirstStarvedConversion(format, args.size());
        if (cut != std::string_view::npos) {
            format = format.substr(0, cut);
            note = Format(LoadResString(6871), unsigned(kScriptArgBlockBytes));
        }
    }
    // One character more than the limit shows whether the text was cut.
    static char buffer[kScriptFormatLimit + 2];
    std::string text(buffer, static_cast<size_t>(SprintfArgList(buffer, sizeof buffer, format, args)));
    if (text.size() + note.size() > kScriptFormatLimit) {
        note = Format(LoadResString(6870), unsigned(kScriptFormatLimit));
        text.resize(kScriptFormatLimit > note.size() ? kScriptFormatLimit - note.size() : 0);
    }
    return text + note;
}
