// The descriptor list: ownership and binding of descriptors.
#include "frame/dialog/SSChildren.h"

#include "common/TraceLog.h"
#include "frame/dialog/SIDialog.h"

// Takes ownership of the descriptors passed in, skipping nulls, and binds later additions to the
// dialog at once.
SSChildren::SSChildren(std::initializer_list<DlgItemDescr*> descriptors)
{
    CallTrace trace("SSChildren::SSChildren()");
    for (DlgItemDescr* d : descriptors)
        if (d)
            items.emplace_back(d);
}

void SSChildren::Append(std::initializer_list<DlgItemDescr*> descriptors)
{
    for (DlgItemDescr* d : descriptors) {
        if (!d)
            continue;
        items.emplace_back(d);
        // With no owner set, the descriptor is only stored, as in the constructor.
        if (owner) {
            d->dialog = owner;
            d->CreateControl();
        }
    }
}
