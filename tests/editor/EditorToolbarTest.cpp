// The editor window's own toolbar: every button shows a face of its own, not the plain frame
// of a bitmap that has no drawing.
#include "editor/SimpleEditorWindow.h"
#include "frame/main/Toolbar.h"
#include "frame/main/ToolbarIcons.h"
#include "frame/window/WindowKinds.h"

#include <QImage>
#include <gtest/gtest.h>

#include <set>

TEST(EditorToolbar, EveryButtonOfTheEditorWindowHasItsOwnFace)
{
    if (!GetWindowKindDescr(SimpleEditorKind))
        RegisterEditorWindowKind();
    const WindowKindDescr* kind = GetWindowKindDescr(SimpleEditorKind);
    ASSERT_NE(kind, nullptr);
    ASSERT_NE(kind->toolbar, nullptr);
    // An id without a drawing gets the placeholder.
    const QImage placeholder = ToolbarBitmap(1).toImage();
    std::set<uint16_t> bitmaps;
    for (const GadgetDescr* g = kind->toolbar; !IsTableEnd(*g); ++g) {
        EXPECT_NE(ToolbarBitmap(g->bitmap).toImage(), placeholder) << g->bitmap;
        bitmaps.insert(g->bitmap);
    }
    EXPECT_EQ(bitmaps.size(), 12u);
}
