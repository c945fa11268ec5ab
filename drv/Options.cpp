// Programming options: defaults, limits, texts, and the notice of a changed value.
#include "drv/Internal.h"

#include <cmath>

namespace {

// The cast relies on the type cell alone, so the cell must agree with the record really allocated.
// Kinds that share a record, such as OptInt and OptIntShown, are passed as a and b; a record with
// one kind passes it twice. A null option or another kind gives null, which the callers use as
// their test.
template <class T>
T* As(ProgOption* option, OptionType a, OptionType b)
{
    if (!option)
        return nullptr;
    OptionType t = option->type.GetValue();
    return t == a || t == b ? static_cast<T*>(option) : nullptr;
}

ComboOption* Combo(ProgOption* o) { return As<ComboOption>(o, OptCombo, OptCombo); }
FloatOption* Float(ProgOption* o) { return As<FloatOption>(o, OptFloat, OptFloatShown); }
IntOption* Int(ProgOption* o) { return As<IntOption>(o, OptInt, OptIntShown); }
StringOption* String(ProgOption* o) { return As<StringOption>(o, OptString, OptStringShown); }
CheckBoxesOption* Boxes(ProgOption* o) { return As<CheckBoxesOption>(o, OptCheckBoxes, OptCheckBoxes); }

} // namespace

namespace ZML {

// At most one branch runs, as a kind fits one record. A null option or one without a value passes
// through unchanged.
void ProgOption__SetDefault(ProgOption* option)
{
    if (auto* o = Combo(option))
        o->currentIndex = o->defaultIndex;
    else if (auto* o = Float(option))
        o->value.SetValue(o->defaultValue);
    else if (auto* o = Int(option))
        o->value.SetValue(o->defaultValue);
    else if (auto* o = String(option))
        o->text = o->defaultText;
    else if (auto* o = Boxes(option))
        o->value.SetValue(o->defaultValue);
}

// Only float and integer options have limits; for other kinds this does nothing.
void ProgOption__SetMinValue(ProgOption* option)
{
    if (auto* o = Float(option))
        o->value.SetValue(o->min.GetValue());
    else if (auto* o = Int(option))
        o->value.SetValue(o->min.GetValue());
}

void ProgOption__SetMaxValue(ProgOption* option)
{
    if (auto* o = Float(option))
        o->value.SetValue(o->max.GetValue());
    else if (auto* o = Int(option))
        o->value.SetValue(o->max.GetValue());
}

void ProgOption__UPDATE(ProgOption* option)
{
    // Values that follow the loaded image (the buffer checksum) were set by DRIVER__LoadData;
    // every other value is only brought back inside what the driver accepts.
    KM_ProgOption__ValueChanged(option);
}

// Floats are compared exactly, so a value that only prints like the default does not count as
// default. An option without a value always does.
bool KM_ProgOption__IsDefault(ProgOption* option)
{
    if (auto* o = Combo(option))
        return o->currentIndex == o->defaultIndex;
    if (auto* o = Float(option))
        return o->value.GetValue() == o->defaultValue;
    if (auto* o = Int(option))
        return o->value.GetValue() == o->defaultValue;
    if (auto* o = String(option))
        return o->text == o->defaultText;
    if (auto* o = Boxes(option))
        return o->value.GetValue() == o->defaultValue;
    return true;
}

// Choices and numbers outside the limits go back to the default, not to the nearest limit: with
// limits 0 to 100 and default 10, a stored 250 becomes 10. Check boxes and texts are trimmed
// instead and keep what fits.
int KM_ProgOption__ValueChanged(ProgOption* option)
{
    // A value stored in the options file may lie outside what the driver accepts (another
    // driver version, a hand-edited file): bring it back inside.
    if (auto* o = Combo(option)) {
        if (o->currentIndex < 0 || o->currentIndex >= o->count.GetValue())
            o->currentIndex = o->defaultIndex;
    } else if (auto* o = Float(option)) {
        float v = o->value.GetValue();
        // A NaN fails both comparisons and would slip through, hence the separate test for finite
        // values.
        if (!std::isfinite(v) || v < o->min.GetValue() || v > o->max.GetValue())
            o->value.SetValue(o->defaultValue);
    } else if (auto* o = Int(option)) {
        if (o->value.GetValue() < o->min.GetValue() || o->value.GetValue() > o->max.GetValue())
            o->value.SetValue(o->defaultValue);
    } else if (auto* o = Boxes(option)) {
        int bits = o->bits.GetValue();
        // With 5 boxes the mask is 0x1F, so 0xE3 becomes 0x03. At 32 boxes every bit is in use and
        // nothing is masked, which also avoids a shift by the full width where long has 32 bits.
        if (bits < 32)
            o->value.SetValue(o->value.GetValue() & ((1ul << bits) - 1));
    } else if (auto* o = String(option)) {
        // A maxLength of 0 means no limit. With 8, a text of 8 or more characters is cut to 7.
        if (o->maxLength.GetValue() && o->text.size() >= o->maxLength.GetValue())
            o->text.resize(o->maxLength.GetValue() - 1);
    }
    return 1;
}

// A wrong kind or an index outside the choices gives empty text, not an error.
char* ComboOption__GetString(ComboOption* option, int index, char* buffer, size_t size)
{
    auto* o = Combo(option);
    bool ok = o && index >= 0 && index < static_cast<int>(o->choices.size());
    return zml::CopyText(buffer, size, ok ? o->choices[index] : "");
}

char* ComboOption__GetCurString(ComboOption* option, char* buffer, size_t size)
{
    // Index -1 makes a null option end in the empty text of ComboOption__GetString.
    return ComboOption__GetString(option, option ? option->currentIndex : -1, buffer, size);
}

char* CheckBoxesOption__GetString(CheckBoxesOption* option, int bit, char* buffer, size_t size)
{
    auto* o = Boxes(option);
    bool ok = o && bit >= 0 && bit < static_cast<int>(o->texts.size());
    return zml::CopyText(buffer, size, ok ? o->texts[bit] : "");
}

char* KM_StringOption__Get_str(StringOption* option, char* buffer, size_t size)
{
    auto* o = String(option);
    return zml::CopyText(buffer, size, o ? o->text : "");
}

// Returns 0 both when the option is no string and when the text had to be cut; in the second case
// the cut text is stored all the same. With maxLength 4, "ABCDE" is kept as "ABC" and gives 0. A
// null text clears the option.
int KM_StringOption__SetString(StringOption* option, const char* text)
{
    auto* o = String(option);
    if (!o)
        return 0;
    o->text = text ? text : "";
    uint32_t max = o->maxLength.GetValue();
    if (max && o->text.size() >= max) {
        o->text.resize(max - 1);
        return 0;
    }
    return 1;
}

} // namespace ZML
