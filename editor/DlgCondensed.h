// The condensed-mode setup dialog and the command that runs it before entering condensed mode.
#pragma once

#include "frame/dialog/SDialog.h"

#include <cstdint>
#include <string>

class EditorDocument;

// Template 21804 "Condensed mode setup": lines containing a string (with the search options),
// or lines whose first non-blank column compares with a number. Only the controls of the kind
// chosen are enabled.
class DlgCondensed : public SDialog {
public:
    enum : uint32_t {
        Template = 21804,
        IdByString = 21993,
        IdByColumn = 21995,
        IdString = 21805,
        IdCase = 21675,
        IdRegular = 21668,
        IdWords = 21666,
        IdEqual = 21099,
        IdNotEqual = 21100,
        IdLess = 21101,
        IdGreater = 21102,
        IdColumn = 21806,
    };
    explicit DlgCondensed(QWidget* parent = nullptr);

    void SetupWindow() override;
    void CmOk() override;
    bool Find(uint32_t id, uint32_t notifyCode) override;

private:
    void FollowKind();
    std::string column_;
};

// Command 21807: leaves condensed mode, runs the setup dialog over owner and, on OK, enters
// condensed mode with the new settings.
void CmCondensedSetup(EditorDocument& doc, QWidget* owner);
