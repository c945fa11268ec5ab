// PFrameWindow: the decorated frame around one pane, with its local toolbar on any side.
#pragma once

#include "common/SContainer.h"

#include <QWidget>

#include <cstdint>

class PWindow;
class QGridLayout;

// Decoration locations (the toolbar positions 1 to 4).
enum : uint32_t { LocationTop = 1, LocationBottom = 2, LocationLeft = 3, LocationRight = 4 };

class LocWin : public BaseObject {
public:
    LocWin(QWidget* window, uint32_t location) : window(window), location(location) {}
    bool IsEqual(const BaseObject* other) const override
    {
        auto* o = dynamic_cast<const LocWin*>(other);
        return o && o->window == window;
    }

    QWidget* window;
    uint32_t location;
};

class PFrameWindow : public QWidget {
public:
    PFrameWindow(QWidget* parent, const char* title, PWindow* client);
    ~PFrameWindow() override;

    // Places the decoration at the location and lays the frame out again.
    void Insert(QWidget& decoration, uint32_t location);
    // Takes the decoration out (the caller deletes it).
    void RemoveChild(QWidget* child);
    // Lays the frame out again.
    void Layout();
    // The location of a decoration; 0 when it is none of them.
    uint32_t LocationOf(const QWidget* decoration) const;

    PWindow* Client() const { return client_; }

    // Owning its records, not the decorations.
    PSContainer<LocWin> decorations{32, 0};

private:
    PWindow* client_;
    QGridLayout* layout_;
};
