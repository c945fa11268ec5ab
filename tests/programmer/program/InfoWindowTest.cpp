// The chip information window in the main window, following the selected device.
#include "ProgramWindowFixture.h"

#include "frame/main/ApWindow.h"
#include "frame/main/Application.h"
#include "frame/options/ColorSet.h"
#include "frame/window/WindowKinds.h"
#include "frame/window/WindowList.h"
#include "programmer/program/InfoWindow.h"

#include <QApplication>
#include <QImage>
#include <memory>

namespace {

class ChipInfoWindow : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // A new device reaches the listed windows as it does in the program.
        DeviceSelectionHooks().closeDeviceWindows = &ListedWindowsDeviceChanged;
        desktop_.Show(800, 600);
    }
    void TearDown() override
    {
        desktop_.Close();
        ProgramFixture::TearDown();
    }
    static InfoWindow* Open()
    {
        for (PWindow* w : WindowList())
            if (auto* info = dynamic_cast<InfoWindow*>(w))
                return info;
        return nullptr;
    }
    TestDesktop desktop_{&RegisterInfoWindow};
};

TEST_F(ChipInfoWindow, ShowsANewlySelectedDeviceWithoutBeingReopened)
{
    Select("Atmel^AT89C51");
    OpenInfoWindow();
    InfoWindow* w = Open();
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    const QImage before = w->OffscreenPicture().toImage();
    ASSERT_FALSE(before.isNull()) << "the window has painted";

    Select("Atmel^AT89S8252");
    QApplication::processEvents();
    ASSERT_EQ(Open(), w) << "the same window stays open";
    const QImage shown = w->OffscreenPicture().toImage();
    EXPECT_NE(shown, before);
    // A paint from scratch draws the new device's rows: the window shows exactly that.
    ASSERT_TRUE(w->PaintOffscreen(w->viewport()->rect()));
    EXPECT_EQ(shown, w->OffscreenPicture().toImage());
}

} // namespace
