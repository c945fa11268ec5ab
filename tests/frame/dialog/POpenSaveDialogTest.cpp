/*
 * Runs the file dialog object against a recording presenter, which gives prepared answers and
 * keeps the boxes it was asked for, and compares the result, the file name and the box.
 */
#include "frame/dialog/POpenSaveDialog.h"

#include "platform/RecordingPresenter.h"

#include <gtest/gtest.h>

namespace {

TEST(POpenSaveDialogTest, AnUnusablePresetNameIsRetriedOnceWithoutIt)
{
    RecordingPresenter presenter;
    ScopedPresenter scope(&presenter);
    struct Row {
        const char* preset;
        bool answer;
        int result;
        const char* name;
        size_t boxes;
    };
    const Row rows[] = {
        {"data.hex", true, IDOK, "/tmp/chosen.hex", 1},
        {"bad|name.hex", true, IDOK, "/tmp/chosen.hex", 1},
        {"data.hex", false, IDCANCEL, "data.hex", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.preset);
        presenter.Clear();
        if (row.answer)
            presenter.AnswerFile("/tmp/chosen.hex");
        else
            presenter.AnswerCancel();
        OpenSaveData data;
        data.fileName = row.preset;
        data.flags = OFN_FILEMUSTEXIST;
        POpenSaveDialog dialog(false, nullptr, data, 0, "Load file");
        // The constructor has already changed data, so the dialog works on the caller's object. A
        // chosen name comes back the same way, and a cancelled dialog leaves the preset there.
        EXPECT_TRUE(data.flags & OFN_ENABLESIZING);
        EXPECT_EQ(dialog.Execute(), row.result);
        EXPECT_EQ(data.fileName, row.name);
        ASSERT_EQ(presenter.Boxes().size(), row.boxes);
        // A preset with a '|' is replaced by an empty one in the box; the others appear unchanged.
        EXPECT_EQ(presenter.Boxes()[0].text, std::string(row.preset).find('|') == std::string::npos ? row.preset : "");
        EXPECT_EQ(presenter.Boxes()[0].caption, "Load file");
        EXPECT_EQ(dialog.Execute(), IDCANCEL); // an object runs once
    }
}

} // namespace
