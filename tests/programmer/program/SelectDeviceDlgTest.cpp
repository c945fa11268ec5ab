// The device selection dialog: mask, filters, the lines kept selected, and OK.
#include "ProgramFixture.h"

#include "common/LangText.h"
#include "programmer/Device.h"
#include "programmer/program/DeviceFilter.h"
#include "programmer/program/ProgramWindowTab.h"
#include "programmer/program/SelectDeviceDlg.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>

#include <cstring>
#include <memory>

namespace {

// Drives the device filter directly and the selection dialog through its own controls, then reads
// the outcome from the chip's name and the Sel globals. Those globals carry the filter settings
// from one dialog to the next: OK stores them and Cancel leaves them as they were. Most dialog
// tests call Select first, because the dialog opens on the chip's current device. The last two
// tests also go through the shared input history and clear it at both ends.
TEST(DeviceMask, PiecesInOrderAnywhereWithoutCase)
{
    // The pieces between asterisks must occur in the name one after another. 27*256 takes AM27C256
    // but not AM256C27, where 256 comes first, and 89*89 fails on AT89C51 because its single 89
    // cannot serve both pieces. An empty mask, or one of asterisks alone, has no piece to look for
    // and matches.
    struct Case {
        const char* mask;
        const char* name;
        bool matches;
    } cases[] = {
        {"C51", "AT89C51", true},   {"C51", "87C51", true},       {"27*256", "AM27C256", true},
        {"27*256", "27C256", true}, {"27*256", "AM256C27", false}, {"at89", "AT89C51", true},
        {"", "GAL16V8", true},      {"***", "GAL16V8", true},     {"89*89", "AT89C51", false},
        {"*V8*", "GAL16V8", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaskMatches(c.mask, c.name), c.matches) << c.mask << " " << c.name;
}

class SelectDevice : public ProgramFixture {
protected:
    void TearDown() override
    {
        // A test that ends with OK leaves its filter in these globals, and the next test's dialog
        // would open with it. Zeroing the first character is enough to make the mask an empty
        // string.
        SelDeviceType = 0;
        SelShowManuf = 0;
        SelMask[0] = 0;
        ProgramFixture::TearDown();
    }
    static std::vector<std::string> Lines(QListWidget* list)
    {
        std::vector<std::string> v;
        for (int i = 0; i < list->count(); ++i)
            v.push_back(list->item(i)->text().toStdString());
        return v;
    }
};

TEST_F(SelectDevice, TheFiltersChooseTheLines)
{
    Select("AMD^AM27C256");
    // The arguments are the device type, whether makers are shown in the device lines, the mask,
    // and the maker and device to select. With false the lines are bare part names of the given
    // maker.
    DeviceLines eproms = FilterDevices(1, false, "1024", "AMD", "");
    EXPECT_EQ(eproms.manufacturers, (std::vector<std::string>{"AMD", "Generic", "Spansion"}))
        << "every maker of the type, whatever the mask";
    EXPECT_EQ(eproms.devices, std::vector<std::string>{"AM27C1024"});

    DeviceLines all = FilterDevices(0, true, "", "", "AT89S8252");
    // The selected index is used on the list next, so an empty list has to end the test here.
    ASSERT_FALSE(all.devices.empty());
    // With makers shown, a line is the maker, two spaces and the part. The selection is found by
    // the part alone, since no maker was passed.
    EXPECT_EQ(all.devices[static_cast<size_t>(all.deviceSelected)], "Atmel  AT89S8252");
    EXPECT_EQ(FilterDevices(3, true, "", "", "").devices,
              (std::vector<std::string>{"Atmel  AT89C51", "Atmel  AT89S8252", "Holtek  HT48R05A-1"}));
    EXPECT_TRUE(FilterDevices(2, true, "XYZ", "", "").devices.empty());
}

TEST_F(SelectDevice, StandsOnItsTemplateInEitherLanguage)
{
    for (uint8_t language : {0, 1}) {
        Language = language;
        SelectDeviceDlg d;
        // The language matters only while the dialog is constructed. Putting it back at once keeps
        // the checks below and later tests in language 0.
        Language = 0;
        EXPECT_TRUE(d.TemplateFound()) << int(language);
        // Language 1 uses the template numbered 10000 higher, while the help context stays the
        // same for both.
        EXPECT_EQ(d.templateId, SelectDeviceDlg::Template + (language ? 10000u : 0u));
        EXPECT_EQ(d.helpContext, SelectDeviceDlg::Template);
        EXPECT_EQ(d.windowTitle(), "Select  Device");
        for (uint32_t id : SelectDeviceDlg::RadioIds)
            EXPECT_NE(Control<QRadioButton>(&d, id), nullptr) << id;
    }
}

TEST_F(SelectDevice, OpensOnTheCurrentDeviceAndOkSelectsTheChoice)
{
    Select("Atmel^AT89S8252");
    SelectDeviceDlg d;
    d.show();
    EXPECT_EQ(d.Manufacturers()->currentItem()->text(), "Atmel");
    EXPECT_EQ(d.Devices()->currentItem()->text(), "AT89S8252");
    EXPECT_EQ(Lines(d.Devices()), (std::vector<std::string>{"AT89C51", "AT89S8252"}));

    // This radio puts the makers into the device lines, so the manufacturer list no longer narrows
    // anything. Qt keeps the current item and the selection apart, which is why both are checked
    // for being cleared.
    d.Radio(5)->click();
    EXPECT_FALSE(d.Manufacturers()->isEnabled());
    EXPECT_EQ(d.Manufacturers()->currentItem(), nullptr);
    EXPECT_TRUE(d.Manufacturers()->selectedItems().isEmpty());
    EXPECT_EQ(d.Devices()->currentItem()->text(), "Atmel  AT89S8252") << "the choice is kept";
    // No device matches, so there is nothing to accept. The next mask has to enable OK again,
    // because a click on a disabled button does nothing.
    d.Mask()->setEditText("xyz");
    EXPECT_FALSE(d.OkButton()->isEnabled());
    d.Mask()->setEditText("256");
    // The mask drops the AT89S8252 chosen so far and leaves one line, which OK must then take.
    ASSERT_EQ(Lines(d.Devices()), std::vector<std::string>{"AMD  AM27C256"});
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    EXPECT_EQ(d.result(), IDOK);
    EXPECT_EQ(chip_->name, "AMD^AM27C256");
    EXPECT_EQ(SelShowManuf, 1);
    EXPECT_STREQ(SelMask, "256");
}

TEST_F(SelectDevice, LongNamesAreCutForSelection)
{
    Select("AMD^AM27C256");
    // Both names are longer than the 63 characters that selection goes by.
    const std::string maker(64, 'M'), part(70, 'P');
    AddDevice(std::make_unique<Device>(maker, "EPROM27,SHORT,EPROM,0x12,DIP28", true));
    AddDevice(std::make_unique<Device>(maker, "EPROM27," + part + ",EPROM,0x12,DIP28", true));
    struct Case {
        std::string maker, device;
    } cases[] = {{maker, part}, {maker.substr(0, 63), part.substr(0, 63)}};
    // The first case passes the full names, the second only their first 63 characters. Both must
    // select the full line: the cut applies to the comparison, and the lists still return 64 and
    // 70 characters.
    for (const Case& c : cases) {
        DeviceLines lines = FilterDevices(0, false, "", c.maker, c.device);
        ASSERT_EQ(lines.devices, (std::vector<std::string>{part, "SHORT"})) << c.maker.size();
        EXPECT_EQ(lines.devices[static_cast<size_t>(lines.deviceSelected)], part) << c.device.size();
        EXPECT_EQ(lines.manufacturers[static_cast<size_t>(lines.manufacturerSelected)], maker) << c.maker.size();
    }
}

TEST_F(SelectDevice, DoubleClickingADeviceLineIsOk)
{
    Select("Atmel^AT89S8252");
    SelectDeviceDlg d;
    d.show();
    QListWidget* list = d.Devices();
    // The first line must differ from the current AT89S8252, otherwise the final check could pass
    // without the click choosing anything.
    ASSERT_EQ(list->item(0)->text(), "AT89C51");
    // A double click arrives as a click followed by the double-click event.
    const QPoint at = list->visualItemRect(list->item(0)).center();
    // A list view takes mouse events on its viewport, and visualItemRect gives its coordinates
    // there.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(d.result(), IDOK);
    EXPECT_EQ(chip_->name, "Atmel^AT89C51");
}

TEST_F(SelectDevice, DoubleClickingAFilterRadioIsOk)
{
    Select("Atmel^AT89S8252");
    SelectDeviceDlg d;
    d.show();
    // A double click arrives as a click followed by the double-click event, on the radio's mark.
    QRadioButton* micros = d.Radio(3);
    // Asking the style for the mark's width keeps the point on the mark, whatever style is in use.
    const QPoint at(micros->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) / 2, micros->height() / 2);
    QTest::mouseClick(micros, Qt::LeftButton, {}, at);
    QTest::mouseDClick(micros, Qt::LeftButton, {}, at);
    EXPECT_EQ(d.result(), IDOK);
    EXPECT_EQ(SelDeviceType, 3);
    // AT89S8252 is also listed under type 3, so the new filter keeps it as the choice.
    EXPECT_EQ(chip_->name, "Atmel^AT89S8252");
}

TEST_F(SelectDevice, CancelKeepsTheOptions)
{
    Select("AMD^AM27C256");
    {
        // The dialog is destroyed before the checks, so they also cover anything stored on
        // destruction. All three options are changed first, so that each one could show a leak.
        SelectDeviceDlg d;
        d.show();
        d.Radio(2)->click();
        d.Radio(5)->click();
        d.Mask()->setEditText("GAL");
        QTest::mouseClick(Control<QPushButton>(&d, kIdCancel), Qt::LeftButton);
        EXPECT_EQ(d.result(), IDCANCEL);
    }
    EXPECT_EQ(SelDeviceType, 0);
    EXPECT_EQ(SelShowManuf, 0);
    EXPECT_STREQ(SelMask, "");
    EXPECT_EQ(chip_->name, "AMD^AM27C256");
}

} // namespace

#include "frame/options/InputHistory.h"
#include "programmer/program/ProgramMenu.h"

namespace {

TEST_F(SelectDevice, TheHistoryListsTheDevicesChosenBefore)
{
    TheInputHistory().Clear();
    // Starts as true so that the false expected below can only come from the enabler.
    bool enabled = true;
    ASSERT_TRUE(ProgrammerMenuEnabler(CM_DEVICEHISTORY, enabled));
    EXPECT_FALSE(enabled) << "an empty history greys the command";
    Select("AMD^AM27C256");
    Select("Atmel^AT89C51");
    ProgrammerMenuEnabler(CM_DEVICEHISTORY, enabled);
    EXPECT_TRUE(enabled);
    // The newest choice comes first, and the ^ of the device name is shown as a space.
    EXPECT_EQ(DeviceHistoryLines(), (std::vector<std::string>{"Atmel AT89C51", "AMD AM27C256"}));
    // The answer is set before the command asks for it. It counts from zero, so 1 picks the older
    // AM27C256, not the device already selected.
    presenter_.Answer(1);
    EXPECT_TRUE(ProgrammerMenuCommand(CM_DEVICEHISTORY));
    EXPECT_EQ(chip_->name, "AMD^AM27C256");
    TheInputHistory().Clear();
}

TEST_F(SelectDevice, TheMaskBoxOffersTheMasksTypedBefore)
{
    TheInputHistory().Clear();
    Select("AMD^AM27C256");
    TheInputHistory().Add(CreateHistoryItem(SelectDeviceDlg::IdMask, "GAL"), SelectDeviceDlg::IdMask);
    // Differs from the history entry, so the checks can tell the stored mask from the remembered
    // one. It shows in the edit field without becoming a list entry.
    std::strcpy(SelMask, "27");
    {
        SelectDeviceDlg d;
        d.show();
        ASSERT_EQ(d.Mask()->count(), 1);
        EXPECT_EQ(d.Mask()->itemText(0), "GAL");
        EXPECT_EQ(d.Mask()->currentText(), "27") << "the box opens on the stored mask";
        d.Mask()->setEditText("256");
        d.CmOk();
        EXPECT_EQ(d.result(), IDOK);
    }
    // Entry 0 is the newest: OK put 256 in front of GAL.
    EXPECT_STREQ(TheInputHistory().GetText(SelectDeviceDlg::IdMask, 0), "256");
    EXPECT_STREQ(TheInputHistory().GetText(SelectDeviceDlg::IdMask, 1), "GAL");
    {
        SelectDeviceDlg d;
        d.show();
        d.Mask()->setEditText("AT89");
        d.reject();
    }
    EXPECT_EQ(TheInputHistory().Count(SelectDeviceDlg::IdMask), 2u) << "Cancel enters nothing";
    TheInputHistory().Clear();
}

} // namespace
