// The Programming Modes page's rules: the rows of the option list and the editing of each kind.
#pragma once

#include "drv/Drv.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One row of the option list: the option, its name, its value as shown, whether that is the
// default, and the row's kind (the option's; 8 draws a separator).
struct ProgOptionDescr {
    ProgOption* option = nullptr;
    std::string name;
    std::string value;
    bool isDefault = true;
    uint32_t rowKind = 0;
};

OptionType KindOf(const ProgOption* option);
// The drivers' texts of the option's name, description and unit.
std::string OptionName(ProgOption* option);
std::string OptionDescription(ProgOption* option);
std::string OptionValueText(ProgOption* option);
// Kinds 0, 1, 3, 5 and 7 are edited; 1 and 3 have limits.
bool OptionEditable(const ProgOption* option);
bool OptionHasLimits(const ProgOption* option);

// The stored values go into the driver's options first; missing names are reported and counted
// for the driver test.
std::vector<ProgOptionDescr> FillOptionRows(DRIVER* driver);

// How an edit asks the operator.
class OptionPrompter {
public:
    virtual ~OptionPrompter() = default;
    // The chosen index, or none when cancelled.
    virtual std::optional<int> ChooseFromList(const std::string& title, const std::vector<std::string>& items,
                                              int current) = 0;
    // The text entered, or none when cancelled.
    virtual std::optional<std::string> Prompt(const std::string& title, const std::string& label,
                                              uint16_t historyId, const std::string& initial) = 0;
    virtual void EditCheckBoxes(CheckBoxesOption* option) = 0;
};

// Edits the option by its kind and stores it (also after a cancel); shown-only kinds do nothing.
void EditOption(ProgOption* option, OptionPrompter& prompter);
// Stores the value under the option's key and tells the driver.
void SaveProgOptionAndNotify(ProgOption* option);
void SetOptionMin(ProgOption* option);
void SetOptionMax(ProgOption* option);
// Every option back to its default; the stored keys go.
void SetAllDefaults(const std::vector<ProgOptionDescr>& rows);
// The prompt titles of floating-point and integer options.
std::string FloatPromptTitle(FloatOption* option);
std::string IntPromptTitle(IntOption* option);
