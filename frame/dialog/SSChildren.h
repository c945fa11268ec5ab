// SSChildren: a dialog's descriptor list, which owns its descriptors.
#pragma once

#include "frame/dialog/DlgItemDescr.h"

#include <initializer_list>
#include <memory>
#include <vector>

class SSChildren {
public:
    SSChildren(std::initializer_list<DlgItemDescr*> descriptors);
    SSChildren(const SSChildren&) = delete;
    SSChildren& operator=(const SSChildren&) = delete;

    // Adds to an attached list: each new descriptor is bound and creates its control.
    void Append(std::initializer_list<DlgItemDescr*> descriptors);

    uint32_t Count() const { return static_cast<uint32_t>(items.size()); }
    DlgItemDescr* operator[](uint32_t i) const { return items[i].get(); }

    std::vector<std::unique_ptr<DlgItemDescr>> items;
    SIDialog* owner = nullptr;
};
