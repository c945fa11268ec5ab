// PFrameWindow: a grid with the pane in its centre and decorations on the four sides.
#include "frame/window/PFrameWindow.h"

#include "frame/window/PWindow.h"
#include "frame/window/QtText.h"

#include <QGridLayout>

namespace {

// Row and column of a location in the 3 x 3 grid.
void CellOf(uint32_t location, int& row, int& column)
{
    // Starts at the centre, and each side moves one coordinate: LocationLeft gives row 1, column
    // 0. An unknown location stays in the centre cell.
    row = 1;
    column = 1;
    switch (location) {
    case LocationTop: row = 0; break;
    case LocationBottom: row = 2; break;
    case LocationLeft: column = 0; break;
    case LocationRight: column = 2; break;
    default: break;
    }
}

} // namespace

PFrameWindow::PFrameWindow(QWidget* parent, const char* title, PWindow* client)
    : QWidget(parent), client_(client), layout_(new QGridLayout(this))
{
    setWindowTitle(ToQ(title ? title : ""));
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    resize(100, 100);
    if (client_)
        layout_->addWidget(client_, 1, 1);
    // Only the middle row and column stretch, so extra room goes to the pane and the decorations
    // keep the size they ask for.
    layout_->setRowStretch(1, 1);
    layout_->setColumnStretch(1, 1);
}

PFrameWindow::~PFrameWindow() = default;

void PFrameWindow::Insert(QWidget& decoration, uint32_t location)
{
    int row, column;
    CellOf(location, row, column);
    decoration.setParent(this);
    layout_->addWidget(&decoration, row, column);
    // setParent hides a widget, so it has to be shown again after the move.
    decoration.show();
    decorations.Add(new LocWin(&decoration, location));
    Layout();
}

void PFrameWindow::RemoveChild(QWidget* child)
{
    layout_->removeWidget(child);
    // LocWin::IsEqual compares the window alone, so the key's location of 0 does not matter.
    // Destroying the record leaves the widget itself alive.
    LocWin key(child, 0);
    uint32_t index = decorations.IndexOf(&key);
    if (index != SContainer::NotFound)
        decorations.DestroyAt(index);
    Layout();
}

void PFrameWindow::Layout()
{
    layout_->invalidate();
    // Activating at once gives the children their new places before the call returns, without
    // waiting for the event loop.
    layout_->activate();
}

uint32_t PFrameWindow::LocationOf(const QWidget* decoration) const
{
    for (LocWin* d : decorations)
        if (d->window == decoration)
            return d->location;
    return 0;
}
