// Dialog layouts by template id: each builder creates a template's controls with their ids.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class QWidget;

// Fills target (a dialog or a property page) with the template's controls and caption, each
// control carrying its id (see LayoutKit.h):
//     void BuildFill(QWidget* t)
//     {
//         QVBoxLayout* top = layout::DialogLayout(t, "Fill block");
//         auto* form = new QFormLayout;
//         layout::Row(form, "&Start:", layout::ComboBox(t, 20601));
//         top->addLayout(form);
//         top->addWidget(layout::CheckBox(t, 20602, "&Reverse"));
//         top->addLayout(layout::ButtonRow(t));
//     }
//     RegisterDialogLayout(20600, BuildFill);
using DialogLayoutBuilder = std::function<void(QWidget* target)>;

// Later subsystems add their templates from their start-up registrations; the Russian
// variant of a template is registered at its id + 10000. A second builder replaces the first.
void RegisterDialogLayout(uint32_t templateId, DialogLayoutBuilder builder);
void UnregisterDialogLayout(uint32_t templateId);
bool HasDialogLayout(uint32_t templateId);
// Registers the builder unless the id already has one (a replacement stays); answers the id.
uint32_t EnsureDialogLayout(uint32_t templateId, DialogLayoutBuilder builder);
// The same for a template and its Russian variant (id + 10000) with one builder, whose captions
// are bilingual pairs; answers the id.
uint32_t EnsureBilingualDialogLayout(uint32_t templateId, const DialogLayoutBuilder& builder);
// False (target untouched) when no builder exists for the id.
bool BuildDialogLayout(uint32_t templateId, QWidget* target);
// Every template id with a builder, ascending.
std::vector<uint32_t> DialogLayoutIds();

// The frame's own templates (prompt box, file list); registered before the first lookup.
void RegisterFrameDialogLayouts();
