// The local menu: the window's own items, then the shared ones.
#include "frame/window/LocalMenu.h"

#include "frame/window/PWindow.h"
#include "platform/StartupValues.h"

#include <QAction>
#include <gtest/gtest.h>

namespace {

class MenuPane : public PWindow {
public:
    explicit MenuPane(const WindowKindDescr* d) : PWindow(d) {}
    void UpdateLocalMenu(QMenu& popup) override { updated = popup.actions().size(); }
    // Answers for command 30001 only and turns it off. Returning false leaves the state of other
    // items to someone else.
    bool FindEnabler(uint32_t id, bool& enabled) override
    {
        if (id != 30001)
            return false;
        enabled = false;
        return true;
    }
    // Starts at -1 so that a call with an empty pop-up, which stores 0, differs from no call at
    // all.
    qsizetype updated = -1;
};

// Flattens the top level for comparison: 1 stands for a separator, 2 for a submenu, and other
// values are command ids.
std::vector<uint32_t> TopIds(QMenu& menu)
{
    std::vector<uint32_t> ids;
    for (QAction* a : menu.actions())
        ids.push_back(a->isSeparator() ? 1u : (a->menu() ? 2u : MenuCommandOf(a)));
    return ids;
}

} // namespace

TEST(LocalMenuTest, SharedItemsWithAndWithoutAResourceOfTheWindow)
{
    WindowKindDescr d;
    d.kind = 7;
    // No toolbar and a shown title bar give the two check marks tested below opposite states.
    d.toolbarLocation = ToolbarNone;
    d.titleBar = 1;
    MenuPane pane(&d);
    pane.contextHelpText = 5336;
    {
        LocalMenu menu(&pane, 0);
        EXPECT_EQ(pane.updated, 0); // the window saw the pop-up before the shared items
        menu.AddSharedItems();
        // No resource: no leading separator.
        EXPECT_EQ(TopIds(menu.Popup()), (std::vector<uint32_t>{CM_HELPONWINDOW, CM_CONTEXTHELP, 2}));
        EXPECT_EQ(menu.CommandText(CM_HELPONWINDOW), "Help on window...");
        EXPECT_EQ(menu.CommandText(CM_CONTEXTHELP), "Help on message");
        QMenu* props = menu.Popup().actions().back()->menu();
        ASSERT_NE(props, nullptr);
        EXPECT_EQ(FindMenuCommand(*props, 0), CM_FONT);
        EXPECT_EQ(FindMenuCommand(*props, 2), CM_TOOLBAR);
        EXPECT_EQ(FindMenuCommand(*props, 3), 0u);
        EXPECT_TRUE(props->actions()[1]->isChecked());  // the title bar is shown
        EXPECT_FALSE(props->actions()[2]->isChecked()); // no toolbar
    }
    // Knows only id 7, the kind of the pane above, and supplies one item. With an own item
    // present, a separator now precedes the shared ones.
    SetLocalMenuLoader([](uint32_t id, QMenu& popup) {
        if (id != 7)
            return false;
        popup.addAction("Own")->setData(30001u);
        return true;
    });
    Startup().debugInfo = true;
    {
        LocalMenu menu(&pane, 0);
        menu.AddSharedItems();
        menu.SendInitPopup();
        EXPECT_EQ(TopIds(menu.Popup()), (std::vector<uint32_t>{30001, 1, CM_REDRAWTEST, CM_HELPONWINDOW, CM_CONTEXTHELP, 2}));
        // SendInitPopup has asked the pane's FindEnabler, which switched 30001 off.
        EXPECT_FALSE(menu.Popup().actions()[0]->isEnabled());
    }
    // Both settings are global, so they are put back for later tests.
    Startup().debugInfo = false;
    SetLocalMenuLoader(nullptr);
}
