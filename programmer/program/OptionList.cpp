// The Programming Modes page's rules.
#include "programmer/program/OptionList.h"

#include "common/Format.h"
#include "common/LangText.h"
#include "common/Message.h"
#include "frame/main/UtilityOps.h"
#include "programmer/ChipConfig.h"
#include "programmer/DeviceSelection.h"
#include "programmer/KernelData.h"
#include "programmer/ProgrammerSelection.h"
#include "programmer/program/ProgramEngine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Turns the driver's linked list of options into display rows and carries out the editing of a
// single option. KindOf selects the branch and with it the derived type that the option is cast
// to, so the type field must match the real object. FillOptionRows loads the stored values before
// it reads any. EditOption asks through the prompter, checks numbers against their limits and
// writes the value; it ends, like SetOptionMin and SetOptionMax, in SaveProgOptionAndNotify. Texts
// come from the driver's resources by id, and a missing one reads as empty.
std::string DriverText(uint32_t id)
{
    const char* text = LoadResDllString(static_cast<uint16_t>(id));
    return text ? text : "";
}

std::string UnitText(uint32_t id)
{
    return DriverText(id);
}

// A plain decimal number is taken as it is; anything else goes to the evaluator, whose float
// results arrive as the bits of a double.
bool EvalFloat(const std::string& text, double& value)
{
    // strtod sets errno on a range error but does not clear it on success, so an old error would
    // spoil the test below.
    errno = 0;
    char* end = nullptr;
    double d = std::strtod(text.c_str(), &end);
    // The whole text must be consumed: "12.5" is taken here, while "12.5+1" stops at the plus sign
    // and goes to the evaluator. Empty text and numbers too large for a double go there too.
    if (!text.empty() && end && *end == 0 && !errno) {
        value = d;
        return true;
    }
    Neighbour::ExprValue r = Neighbour::EvalExpression(text.c_str(), '\0');
    // The error is reported here, so the caller only has to ask again.
    if (r.error) {
        DoMessage("m", static_cast<uint32_t>(r.error));
        return false;
    }
    if (r.type >= 9 && r.type <= 11) {
        // The bits are copied, not converted; a cast would turn the bit pattern into a huge,
        // meaningless number.
        std::memcpy(&value, &r.value, sizeof value);
    } else {
        value = static_cast<double>(static_cast<uint32_t>(r.value));
    }
    return true;
}

} // namespace

OptionType KindOf(const ProgOption* option)
{
    return KernelData<OptionType>::UGetValue(&option->type);
}

std::string OptionName(ProgOption* option)
{
    return DriverText(KernelData<unsigned int>::UGetValue(&option->nameId));
}

std::string OptionDescription(ProgOption* option)
{
    return DriverText(KernelData<unsigned int>::UGetValue(&option->descrId));
}

std::string OptionValueText(ProgOption* option)
{
    switch (KindOf(option)) {
    case OptCombo: {
        char buffer[256] = "";
        ZML::ComboOption__GetCurString(static_cast<ComboOption*>(option), buffer, sizeof buffer);
        return buffer;
    }
    // The shown-only kind shares the structure of the editable one, so one branch formats both.
    case OptFloat:
    case OptFloatShown: {
        auto* f = static_cast<FloatOption*>(option);
        return Format("%.2f %s", static_cast<double>(KernelData<float>::UGetValue(&f->value)),
                      UnitText(KernelData<unsigned int>::UGetValue(&f->unitId)));
    }
    case OptInt:
    case OptIntShown: {
        auto* i = static_cast<IntOption*>(option);
        long v = KernelData<long>::UGetValue(&i->value);
        std::string unit = UnitText(KernelData<unsigned int>::UGetValue(&i->unitId));
        // Going through 32 bits keeps a negative value to eight digits where long is wider: -1
        // shows as 0FFFFFFFFh.
        if (KernelData<unsigned int>::UGetValue(&i->hex) == 1)
            return Format("0%lXh %s", static_cast<unsigned long>(static_cast<uint32_t>(v)), unit);
        return Format("%ld %s", v, unit);
    }
    case OptString:
    case OptStringShown: {
        char buffer[256] = "";
        StringOptionGetString(static_cast<StringOption*>(option), buffer, sizeof buffer);
        return buffer;
    }
    // Several boxes have no single value to show; they are edited through the prompter's
    // EditCheckBoxes.
    case OptCheckBoxes:
        return "...";
    default:
        // Kind 8 has no value; a kind the page does not know shows none either.
        return "";
    }
}

bool OptionEditable(const ProgOption* option)
{
    // The shown-only kinds display a value like their editable partners but fall to the default
    // here, which is what keeps EditOption from touching them.
    switch (KindOf(option)) {
    case OptCombo:
    case OptFloat:
    case OptInt:
    case OptString:
    case OptCheckBoxes: return true;
    default: return false;
    }
}

bool OptionHasLimits(const ProgOption* option)
{
    OptionType kind = KindOf(option);
    return kind == OptFloat || kind == OptInt;
}

std::vector<ProgOptionDescr> FillOptionRows(DRIVER* driver)
{
    std::vector<ProgOptionDescr> rows;
    if (!driver)
        return rows;
    // This must precede the loop, which copies each value into its row as text; values loaded
    // later would not appear.
    LoadProgOptions(driver);
    // Rows keep the order of the driver's list, which ends at a null next pointer. An empty list
    // gives no rows.
    for (ProgOption* o = KernelDataPtr<ProgOption>::UGetValue(&driver->options); o;
         o = KernelDataPtr<ProgOption>::UGetValue(&o->next)) {
        ProgOptionDescr row;
        row.option = o;
        row.name = OptionName(o);
        row.value = OptionValueText(o);
        row.isDefault = ProgOptionIsDefault(o);
        row.rowKind = KindOf(o);
        // A separator has no name to miss. Other nameless options are reported but still get their
        // row, so the list stays complete.
        if (row.name.empty() && KindOf(o) != OptNoValue) {
            DoMessage("nsl", "*** Error ***: Could not find ProgOption name string resource with id %u for chip '%s %s'",
                      KernelData<unsigned int>::UGetValue(&o->nameId), Selection().manufacturerText,
                      Selection().deviceText);
            ++DriverTestErrors();
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void SaveProgOptionAndNotify(ProgOption* option)
{
    SaveProgOption(option);
    ProgOptionValueChanged(option);
}

std::string FloatPromptTitle(FloatOption* f)
{
    return Format("%s  (%.2f...%.2f) %s", OptionName(f), static_cast<double>(KernelData<float>::UGetValue(&f->min)),
                  static_cast<double>(KernelData<float>::UGetValue(&f->max)),
                  UnitText(KernelData<unsigned int>::UGetValue(&f->unitId)));
}

std::string IntPromptTitle(IntOption* i)
{
    // The limits are read as signed numbers. In decimal, -10 and 10 give "(-10...10)"; in hex, 0
    // and 255 give "(00h...0FFh)".
    long min = KernelData<long>::UGetValue(&i->min), max = KernelData<long>::UGetValue(&i->max);
    std::string unit = UnitText(KernelData<unsigned int>::UGetValue(&i->unitId));
    if (KernelData<unsigned int>::UGetValue(&i->hex) == 1)
        return Format("%s  (0%lXh...0%lXh) %s", OptionName(i), static_cast<unsigned long>(static_cast<uint32_t>(min)),
                      static_cast<unsigned long>(static_cast<uint32_t>(max)), unit);
    return Format("%s  (%ld...%ld) %s", OptionName(i), min, max, unit);
}

void EditOption(ProgOption* option, OptionPrompter& prompter)
{
    // Leaving here also skips the save at the end, so a null or shown-only option is neither
    // stored nor notified.
    if (!option || !OptionEditable(option))
        return;
    std::string name = OptionName(option);
    // The history id follows the description, so options with the same description share their
    // earlier entries. It wraps at 16 bits: 60000 + 10000 becomes 4464.
    uint16_t history = static_cast<uint16_t>(KernelData<unsigned int>::UGetValue(&option->descrId) + 10000);
    switch (KindOf(option)) {
    case OptCombo: {
        auto* combo = static_cast<ComboOption*>(option);
        std::vector<std::string> items;
        int n = KernelData<int>::UGetValue(&combo->count);
        for (int k = 0; k < n; ++k) {
            char buffer[256] = "";
            ZML::ComboOption__GetString(combo, k, buffer, sizeof buffer);
            items.push_back(buffer);
        }
        // A cancel, or an index outside 0 to n - 1, leaves the current choice as it was.
        if (auto chosen = prompter.ChooseFromList(name, items, combo->current.GetDerefValue()))
            if (*chosen >= 0 && *chosen < n)
                combo->current.SetDerefValue(*chosen);
        break;
    }
    case OptFloat: {
        auto* f = static_cast<FloatOption*>(option);
        std::string title = FloatPromptTitle(f);
        for (;;) {
            auto text = prompter.Prompt(title, LoadResString(5237), history, "");
            if (!text)
                break;
            double v = 0;
            // On failure the message has already been shown, so the prompt simply opens again.
            if (!EvalFloat(*text, v))
                continue;
            double min = KernelData<float>::UGetValue(&f->min), max = KernelData<float>::UGetValue(&f->max);
            // "nan" and "inf" get through strtod; they are no value of the range either.
            if (!std::isfinite(v) || v < min || v > max) {
                DoMessage("m", 5188u, v, min, max);
                continue;
            }
            KernelData<float>::USetValue(&f->value, static_cast<float>(v));
            break;
        }
        break;
    }
    case OptInt: {
        auto* i = static_cast<IntOption*>(option);
        std::string title = IntPromptTitle(i);
        for (;;) {
            auto text = prompter.Prompt(title, LoadResString(5237), history, "");
            if (!text)
                break;
            uint32_t raw = Neighbour::EvalInteger(text->c_str(), 0);
            // The flag, not the returned number, tells of a failure, so it is tested before raw is
            // used.
            if (Neighbour::ExprErrorFlag)
                continue;
            // Limits are signed: a negative minimum must not read as a huge number.
            long v = static_cast<int32_t>(raw);
            // For example, raw 0xFFFFFFFB has become -5 and passes limits of -10 and 10; read
            // unsigned, it would be 4294967291 and fail.
            long min = KernelData<long>::UGetValue(&i->min), max = KernelData<long>::UGetValue(&i->max);
            if (v < min || v > max) {
                DoMessage("m", 6561u, v, min, max);
                continue;
            }
            KernelData<long>::USetValue(&i->value, v);
            break;
        }
        break;
    }
    case OptString: {
        char current[256] = "";
        StringOptionGetString(static_cast<StringOption*>(option), current, sizeof current);
        // This prompt opens with the present text, where the numeric ones open empty. Only a
        // missing result counts as a cancel, so confirming an empty field sets an empty string.
        if (auto text = prompter.Prompt(name, LoadResString(5319), history, current))
            StringOptionSetString(static_cast<StringOption*>(option), text->c_str());
        break;
    }
    case OptCheckBoxes:
        // The prompter changes the option in place and returns nothing, so there is no result to
        // check here.
        prompter.EditCheckBoxes(static_cast<CheckBoxesOption*>(option));
        break;
    default:
        break;
    }
    // The breaks inside the prompt loops leave only those loops, so every editable kind arrives
    // here.
    SaveProgOptionAndNotify(option);
}

void SetOptionMin(ProgOption* option)
{
    if (!option || !OptionHasLimits(option))
        return;
    ZML::ProgOption__SetMinValue(option);
    SaveProgOptionAndNotify(option);
}

void SetOptionMax(ProgOption* option)
{
    if (!option || !OptionHasLimits(option))
        return;
    ZML::ProgOption__SetMaxValue(option);
    SaveProgOptionAndNotify(option);
}

void SetAllDefaults(const std::vector<ProgOptionDescr>& rows)
{
    // The rows hold plain pointers into the driver's list, so that list must still exist. Their
    // value texts and default marks are not updated here; showing the defaults takes a new
    // FillOptionRows.
    for (const ProgOptionDescr& row : rows) {
        ZML::ProgOption__SetDefault(row.option);
        ProgOptionValueChanged(row.option);
        // A default value is stored by removing its key.
        SaveProgOption(row.option);
    }
}
