// InfoWindow (window kind 24): the selected device, its adapters and the driver's note.
#pragma once

#include "frame/window/PWindow.h"

enum : uint32_t { InfoWindowKind = 24, ColorHighlightedText = 21882 };

class InfoWindow : public PWindow {
public:
    explicit InfoWindow(const WindowKindDescr* descr, QWidget* parent = nullptr) : PWindow(descr, parent) {}

    void DrawContents(QPainter& dc, uint32_t firstRow, uint32_t lastRow) override;
    bool FindEnabler(uint32_t id, bool& enabled) override;
};

// The kind's creator: an open window comes to the top, else a new one opens.
void OpenInfoWindow();
// Window kind 24 and its colour set "Chip Information window colors".
void RegisterInfoWindow();
