// A device change and an edit of the buffers reach every listed window: the Program window
// rebuilds its pages and stays, a window that depends on the old device closes.
#include "ProgramWindowFixture.h"

#include "frame/main/ApWindow.h"
#include "frame/window/PWindow.h"
#include "frame/window/WindowList.h"
#include "programmer/ChipFrameHooks.h"
#include "programmer/program/DlgProgramTab.h"
#include "programmer/program/ProgramCommands.h"
#include "programmer/program/ProgramWindow.h"

#include <QApplication>
#include <QPointer>
#include <QTreeWidget>

namespace {

// A pane that counts what reaches it and answers a device change as told.
class CountingPane : public PWindow {
public:
    explicit CountingPane(bool closesOnDeviceChange) : PWindow(nullptr), closes_(closesOnDeviceChange) {}
    bool DeviceChanged() override
    {
        ++deviceChanges;
        return closes_;
    }
    bool EvCommand(uint32_t id, bool fromAccelerator) override
    {
        if (id == CM_BUFFERS_CHANGED)
            ++bufferChanges;
        return PWindow::EvCommand(id, fromAccelerator);
    }
    int deviceChanges = 0;
    int bufferChanges = 0;

private:
    bool closes_;
};

class DeviceChange : public ChipProgramWindowFixture {
protected:
    // The top-level function names the Program page shows.
    static std::vector<std::string> Functions(ProgramWindow& w)
    {
        std::vector<std::string> names;
        QTreeWidget* tree = w.ProgramTab()->Tree();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            names.push_back(tree->topLevelItem(i)->text(0).toStdString());
        return names;
    }
};

TEST_F(DeviceChange, EveryWindowHearsOfANewDeviceAndOfEditedBuffers)
{
    Select("AMD^AM27C256");
    ProgramWindow* program = OpenProgramWindow();
    const std::vector<std::string> before = Functions(*program);
    auto* stays = new CountingPane(false);
    QPointer<CountingPane> closes = new CountingPane(true);
    stays->setAttribute(Qt::WA_DeleteOnClose);
    closes->setAttribute(Qt::WA_DeleteOnClose);
    stays->show();
    closes->show();

    Select("Atmel^AT89C51");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(TheProgramWindow(), program) << "the Program window stays open";
    EXPECT_NE(Functions(*program), before) << "and shows the new device's functions";
    EXPECT_EQ(Functions(*program).back(), "Auto Programming");
    EXPECT_EQ(stays->deviceChanges, 1);
    EXPECT_TRUE(closes.isNull()) << "a window that depends on the old device closes";

    NotifyBuffersChanged();
    EXPECT_EQ(stays->bufferChanges, 1);
    delete stays;
}

} // namespace
