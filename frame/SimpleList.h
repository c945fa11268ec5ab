// SimpleList and ChooseFromList: a modal list of texts that returns the index chosen.
#pragma once

#include "frame/BoxLayout.h"

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;
class Istr;
template <class T>
class PSContainer;

class SimpleList : public QDialog {
public:
    enum : int { IdList = 20603, IdOk = 1, IdCancel = 2, IdHelp = 9 };

    // An index beyond the list selects nothing.
    SimpleList(const char* title, uint16_t selected, std::vector<std::string> items, uint16_t helpId);

    // The chosen index: the selection when closed with OK, else -1.
    int Execute();
    int Chosen() const { return chosen_; }
    const SimpleListLayout& Layout() const { return layout_; }
    QListWidget* ListBox() const { return list_; }

    void CmOk();
    void CmHelp();

private:
    void SetupWindow();

    std::string title_;
    std::vector<std::string> items_;
    int selected_;
    uint16_t helpId_;
    int chosen_ = -1;
    SimpleListLayout layout_;
    QListWidget* list_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* help_ = nullptr;
};

// The index chosen with OK; -1 for Cancel, Escape, closing, or OK with nothing selected.
int ChooseFromList(const char* title, uint16_t selected, const std::vector<std::string>& items, uint16_t helpId);
int ChooseFromList(const char* title, uint16_t selected, const PSContainer<Istr>& items, uint16_t helpId);
