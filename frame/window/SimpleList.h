// SimpleList and ChooseFromList: a modal list of texts that returns the index chosen.
#pragma once

#include "frame/messages/BoxLayout.h"
#include "frame/dialog/SDialog.h"
#include "frame/dialog/TransferData.h"

#include <cstdint>
#include <string>
#include <vector>

class QListWidget;
class Istr;
template <class T>
class PSContainer;

constexpr uint32_t kSimpleListTemplate = 20560;

// Registers template 20560 (the list box and OK, Cancel, Help). Start-up calls it with the
// other layouts; the list also registers it when it finds none.
void RegisterSimpleListLayout();

class SimpleList : public SDialog {
public:
    enum : int { IdList = 20603, IdOk = 1, IdCancel = 2, IdHelp = 9 };

    // An index beyond the list selects nothing.
    SimpleList(const char* title, uint16_t selected, std::vector<std::string> items, uint16_t helpId);

    // IDOK or IDCANCEL; Chosen() then holds the index taken with OK (-1 for none).
    int Execute() override;
    void CmOk() override;
    bool EvCommand(uint32_t id, QWidget* control, uint32_t notifyCode) override;

    int Chosen() const { return chosen_; }
    const SimpleListLayout& Layout() const { return layout_; }
    QListWidget* ListBox() const;

    // The strings and the selection the list box starts with.
    ListBoxData listData;

private:
    void Arrange();

    std::string title_;
    int chosen_ = -1;
    SimpleListLayout layout_;
};

// The index chosen with OK; -1 for Cancel, Escape, closing, or OK with nothing selected.
int ChooseFromList(const char* title, uint16_t selected, const std::vector<std::string>& items, uint16_t helpId);
int ChooseFromList(const char* title, uint16_t selected, const PSContainer<Istr>& items, uint16_t helpId);
