// The main window's add-watch operation of this edition: the Watches window, the prompt, the watch.
#include "editor/SimpleEditorWindow.h"
#include "frame/window/BaseWindow32.h"
#include "frame/main/NeighbourHooks.h"
#include "frame/window/WindowKinds.h"
#include "frame/window/WindowList.h"
#include "frame/dialog/HComboBox.h"
#include "frame/dialog/PromptBox.h"
#include "tests/frame/dialog/DialogTestSupport.h"
#include "platform/RecordingPresenter.h"

#include <QComboBox>
#include <QPointer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t kWatchesKind = 2;

struct AddedWatch {
    std::string text;
    uint16_t value;
    uint32_t flags;
};
std::vector<AddedWatch>& Added()
{
    static std::vector<AddedWatch> added;
    return added;
}

std::vector<QPointer<BaseWindow32>>& Frames()
{
    static std::vector<QPointer<BaseWindow32>> frames;
    return frames;
}

// A stand-in Watches window: an empty pane of kind 2 in its own frame.
void CreateWatches()
{
    const WindowKindDescr* descr = GetWindowKindDescr(kWatchesKind);
    auto* frame = new BaseWindow32(descr);
    frame->SplitPane(new PWindow(descr), nullptr, SplitNone, 50);
    frame->Display(true);
    Frames().push_back(frame);
}

int WatchPanes()
{
    int count = 0;
    for (PWindow* pane : ListedPanes())
        count += pane->WindowKind() == kWatchesKind ? 1 : 0;
    return count;
}

// Answers the prompt with text, or cancels it with an empty text.
void AnswerPrompt(const std::string& text, std::string* title)
{
    WhenModal([text, title] {
        auto* box = ActiveDialogs().empty() ? nullptr : dynamic_cast<PromptBox*>(ActiveDialogs().back());
        ASSERT_NE(box, nullptr);
        *title = box->windowTitle().toStdString();
        if (text.empty()) {
            box->reject();
            return;
        }
        box->Combo()->Combo()->setEditText(QString::fromStdString(text));
        box->accept();
    });
}

} // namespace

TEST(AddWatch, OpensTheWatchesWindowOnceAndAddsTheTypedExpression)
{
    MessageRecorder messages;
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    // Without a Watches window kind the operation says so and asks nothing.
    ASSERT_EQ(GetWindowKindDescr(kWatchesKind), nullptr);
    AddWatchPrompted();
    EXPECT_EQ(messages.Ids(), std::vector<uint32_t>{5041});

    WindowKindDescr watches;
    watches.kind = kWatchesKind;
    watches.title = "Watches";
    watches.width = 30;
    watches.height = 10;
    watches.create = &CreateWatches;
    ASSERT_TRUE(RegisterWindowKind(watches));
    auto& symbols = Neighbour::SymbolHooks();
    const auto previous = symbols.addWatchText;
    symbols.addWatchText = [](const char* text, uint16_t value, uint32_t flags) {
        Added().push_back({text, value, flags});
    };

    std::string title;
    AnswerPrompt("PORTA + 1", &title);
    AddWatchPrompted();
    EXPECT_EQ(title, "Add watch");
    EXPECT_EQ(WatchPanes(), 1);
    ASSERT_EQ(Added().size(), 1u);
    EXPECT_EQ(Added()[0].text, "PORTA + 1");
    EXPECT_EQ(Added()[0].value, 1);
    EXPECT_EQ(Added()[0].flags, 0x40u);

    // A second call uses the open window; Cancel adds nothing.
    AnswerPrompt("", &title);
    AddWatchPrompted();
    EXPECT_EQ(WatchPanes(), 1);
    EXPECT_EQ(Added().size(), 1u);

    symbols.addWatchText = previous;
    for (QPointer<BaseWindow32>& frame : Frames())
        delete frame.data();
    Frames().clear();
}
