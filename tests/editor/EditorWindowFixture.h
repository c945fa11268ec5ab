// Editor windows on the offscreen platform: each test gets a folder of its own for its files and
// an MDI area that holds the frames of the panes it opens.
#pragma once

#include "editor/EditorOptions.h"
#include "editor/EditorWindow.h"
#include "editor/FileHistory.h"
#include "editor/SimpleEditorWindow.h"
#include "frame/main/ApWindow.h"
#include "frame/window/BaseWindow32.h"
#include "frame/window/WindowKinds.h"
#include "platform/RecordingPresenter.h"

#include <QApplication>
#include <QMdiArea>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

class EditorWindowFixture : public testing::Test {
protected:
    // folder names the test folder under the temporary directory.
    explicit EditorWindowFixture(std::string folder) : folder_(std::move(folder)) {}

    void SetUp() override
    {
        ResetEditorOptions();
        if (!GetWindowKindDescr(SimpleEditorKind))
            RegisterEditorWindowKind();
        FilePositionHistory().records.clear();
        dir = std::filesystem::temp_directory_path() / (folder_ + "-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        area = std::make_unique<QMdiArea>();
        area->resize(900, 700);
        area->show();
    }

    void TearDown() override
    {
        if (joined_)
            Frame().client = keptClient_;
        area.reset();
        QApplication::processEvents();
        std::filesystem::remove_all(dir);
        FilePositionHistory().records.clear();
        ResetEditorOptions();
    }

    // A pane in a frame of its own over the file of that name, as LoadFile takes it; an empty
    // name gives an untitled text. The pane has the focus.
    EditorWindow* OpenPane(const std::string& name)
    {
        auto* frame = new BaseWindow32(GetWindowKindDescr(SimpleEditorKind));
        area->addSubWindow(frame);
        auto* pane = new SimpleEditorWindow(GetWindowKindDescr(SimpleEditorKind));
        frame->SplitPane(pane, nullptr, SplitNone, 50);
        frame->Display(true);
        QApplication::processEvents();
        if (name.empty())
            pane->NewFile();
        else
            pane->LoadFile(true, name);
        pane->setFocus();
        return pane;
    }

    // The frames that the main window's operations create join this test's MDI area, as they
    // join the main window's in the running program.
    void FramesJoinTheArea()
    {
        keptClient_ = Frame().client;
        Frame().client = area.get();
        joined_ = true;
    }

    std::filesystem::path dir;
    std::unique_ptr<QMdiArea> area;
    RecordingPresenter presenter;
    ScopedPresenter scope{&presenter};

private:
    std::string folder_;
    QMdiArea* keptClient_ = nullptr;
    bool joined_ = false;
};
