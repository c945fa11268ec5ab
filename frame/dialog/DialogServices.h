// What dialogs take from the rest of the program: numeric entry, colours, busy scopes, help,
// the parent window, and the resources (layouts, bitmaps) that a template id names.
#pragma once

#include <QImage>

#include <cstdint>
#include <functional>

class QWidget;

// ---- Numeric entry ------------------------------------------------------------------------
// Numeric fields go through the shared numeric entry (Neighbour::EvalInteger, EvalAddress);
// these read the expression-error flag afterwards.
uint32_t DialogEvalInteger(const char* text, uint16_t quiet);
uint32_t DialogEvalAddress(const char* text, int16_t space, uint8_t quiet);
// Non-zero when the last DialogEvalInteger or DialogEvalAddress failed.
uint32_t DialogEvalFailed();

// ---- Colours ------------------------------------------------------------------------------
// Colours as the system keeps them, 0x00BBGGRR.
enum : uint32_t {
    kColorGroupBoxText = 20778, // "Group box text in dialogs"
    kColorListText1 = 21425,    // "List box text color #1 in dialogs"
    kColorListText2 = 21426,    // "List box text color #2 in dialogs"
};
// The colour of entry colorId of the shared colour set 1000; its default value while that set
// is not registered.
uint32_t DialogColor(uint32_t colorId);

// ---- Busy scope around a modal run ------------------------------------------------------------
struct DialogBusyScopeHooks {
    // text, background and foreground colours (0x00BBGGRR), icon id
    std::function<void(const char*, uint32_t, uint32_t, uint32_t)> enter;
    std::function<void()> leave;
};
DialogBusyScopeHooks& DialogBusyHooks();
class DialogBusyScope {
public:
    DialogBusyScope(const char* text, uint32_t background, uint32_t foreground, uint32_t icon);
    ~DialogBusyScope();
    DialogBusyScope(const DialogBusyScope&) = delete;
    DialogBusyScope& operator=(const DialogBusyScope&) = delete;
};

// ---- Help and parent ----------------------------------------------------------------------
// The help engine for the program's help file (CallWinHelp).
void DialogHelpCall(uint32_t data, uint32_t command);
// The owner of a new dialog (GetDialogParent); may be null.
QWidget* DialogParent();

// ---- Resources ----------------------------------------------------------------------------
// Bitmap resources by id. The colours of a button bitmap are mapped when it is drawn.
using BitmapLoader = std::function<QImage()>;
void RegisterBitmapResource(uint32_t id, BitmapLoader loader);
void UnregisterBitmapResource(uint32_t id);
bool HasBitmapResource(uint32_t id);
QImage LoadBitmapResource(uint32_t id); // null image when there is none

// Whether the program holds a resource of that type and id (dialog layouts, bitmaps, strings,
// raw data).
bool ProgramHasResource(uint32_t id, uint32_t type);
// id + 10000 when Russian is selected and that resource exists, else id.
uint32_t GetLocalizedResId(uint32_t id, uint32_t type);
// As GetLocalizedResId; when neither exists, message 6484 names the id and the type.
uint32_t GetLocalizedResIdChecked(uint32_t id, uint32_t type);
