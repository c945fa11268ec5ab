// The running program's register prompt (command 20580): the registers of the register lists to
// choose from, the chosen one added as a watch in a Watches window that it opens.
#include "FreshProgram.h"
#include "ScratchDirectory.h"
#include "frame/dialog/HComboBox.h"
#include "frame/dialog/PromptBox.h"
#include "frame/main/CommandRouter.h"
#include "frame/window/BaseWindow32.h"
#include "frame/window/WindowList.h"
#include "platform/RecordingPresenter.h"
#include "symbols/BaseTypes.h"
#include "symbols/SymbolTable.h"
#include "symbols/WatchWindow.h"
#include "tests/frame/dialog/ModalAnswers.h"

#include <QApplication>
#include <QListWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

void AddRegister(const char* name, uint32_t kind, uint32_t address)
{
    auto s = std::make_unique<SSymbol>(name);
    s->kind = kind;
    s->SetType(TypeUChar);
    s->address = address;
    s->persistent = 1;
    ::GlobalSymbols().Add(std::move(s));
}

} // namespace

TEST(RegisterWatchWiring, TheRegisterPromptOffersTheRegistersAndWatchesTheChosenOne)
{
    StartFresh();
    ScratchDirectory scratch("zenta-register-watch-");
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    std::string title, prompt, typed;
    std::vector<std::string> choices, watches;
    QTimer::singleShot(300, [&] {
        ApWindow* window = MainWindow();
        ASSERT_NE(window, nullptr);
        ::ResetSymbolTable(::GlobalSymbols(), true);
        AddRegister("P1", KindSfr, 0x90);
        AddRegister("CY", KindSfrBit, 0xD7);
        AddRegister("ACC", KindSfr, 0xE0);
        auto count = std::make_unique<SSymbol>("count");
        ::GlobalSymbols().Add(std::move(count));
        // The desktop file in the program directory, which start-ups of other tests rewrite, may
        // bring back a Watches window: the command is to open its own.
        for (PWindow* pane : ListedPanes())
            if (pane->WindowKind() == WatchWindowKind && pane->Frame32())
                pane->Frame32()->close();
        QApplication::processEvents();
        for (PWindow* pane : ListedPanes())
            EXPECT_NE(pane->WindowKind(), WatchWindowKind);
        WhenModalOpens<PromptBox>([&](PromptBox* box) {
            title = box->windowTitle().toStdString();
            prompt = box->GetItemText(PromptBox::IdPrompt);
            QListWidget* list = box->List();
            for (int i = 0; list && i < list->count(); ++i)
                choices.push_back(list->item(i)->text().toStdString());
            // Choosing a register puts its name into the field.
            if (list && list->count() > 2)
                list->setCurrentRow(2);
            typed = box->Combo()->WindowText();
            Click(box, 1);
        });
        RouteCommand(*window, 20580);
        for (PWindow* pane : ListedPanes())
            if (auto* w = dynamic_cast<WatchWindow*>(pane))
                for (const auto& watch : w->Watches())
                    watches.push_back(watch->expression + "/" + std::to_string(watch->format));
        // Cancel adds nothing.
        WhenModalOpens<PromptBox>([](PromptBox* box) { Click(box, 2); });
        RouteCommand(*window, 20580);
        ::ResetSymbolTable(::GlobalSymbols(), true);
        window->close();
    });
    char program[] = "zenta", demo[] = "/M1";
    char* argv[] = {program, demo, nullptr};
    EXPECT_EQ(OwlMain(2, argv), 0);
    EXPECT_EQ(title, "Add SFR to Watches Window");
    EXPECT_EQ(prompt, "Choose SFR to &watch:");
    EXPECT_EQ(choices, (std::vector<std::string>{"ACC", "CY", "P1"}));
    EXPECT_EQ(typed, "P1");
    EXPECT_EQ(watches, std::vector<std::string>{"P1/1"});
}
