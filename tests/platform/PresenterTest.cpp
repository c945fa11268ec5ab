/*
 * Checks the two presenters that answer dialogs without an operator. One writes each request to
 * stderr and takes its default; the other records each request and replies from answers queued
 * beforehand. Code under test reaches them through GetPresenter, which returns the one a
 * ScopedPresenter has installed for its lifetime and otherwise the one chosen for the platform.
 * Queued answers are used in the order they were added, so they must be set before the calls and
 * in the same sequence.
 */
#include "platform/OffscreenPresenter.h"
#include "platform/RecordingPresenter.h"

#include <gtest/gtest.h>

namespace {

MessageBoxRequest Box(std::string caption, std::string text, uint32_t style)
{
    MessageBoxRequest r;
    r.caption = std::move(caption);
    r.text = std::move(text);
    r.style = style;
    return r;
}

} // namespace

TEST(Presenter, TheOffscreenPlatformChoosesTheOffscreenPresenter)
{
    // Tests run on Qt's offscreen platform.
    EXPECT_TRUE(PresenterIsOffscreen());
    // The cast is done on the address, so a presenter of another type gives null and a failed
    // check instead of an exception.
    EXPECT_NE(dynamic_cast<OffscreenPresenter*>(&GetPresenter()), nullptr);
    RecordingPresenter recording;
    {
        ScopedPresenter scope(&recording);
        EXPECT_EQ(&GetPresenter(), &recording);
    }
    // Leaving the block ended the scope, so the recording presenter must no longer be the current
    // one although it still exists.
    EXPECT_NE(&GetPresenter(), &recording);
}

TEST(Presenter, DefaultAnswerIsTheDefaultButton)
{
    // The MB_DEFBUTTON flags name a position and not an answer, so the result depends on the
    // button set: the second button is No for MB_YESNO but Retry for MB_ABORTRETRYIGNORE.
    struct Case {
        uint32_t style;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_OK | MB_DEFBUTTON3, IDOK}, // beyond the buttons: the first
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultMessageBoxAnswer(c.style), c.answer) << std::hex << c.style;
}

TEST(Presenter, OffscreenWritesCaptionAndTextAndTakesTheDefault)
{
    OffscreenPresenter offscreen;
    // Capture spans all the calls up to the last file dialog, because the output is compared as
    // one string in call order.
    testing::internal::CaptureStderr();
    int answer = offscreen.MessageBox(Box("ZENTA Warning", "Unknown command-line option:\n/X", MB_OK | MB_ICONSTOP));
    int no = offscreen.MessageBox(Box("Question", "Overwrite?", MB_YESNO | MB_DEFBUTTON2));
    ListChoiceRequest list;
    list.caption = "Choose a programmer for demonstration:";
    list.items = {"A", "B", "C"};
    list.selected = 1;
    int chosen = offscreen.ChooseFromList(list);
    list.selected = 3; // the item count: nothing selected
    int none = offscreen.ChooseFromList(list);
    FileDialogRequest file;
    file.caption = "Load";
    file.directory = "/data";
    file.fileName = "x.hex";
    FileDialogResult loaded = offscreen.FileDialog(file);
    // Without a preset name there is nothing to accept, so the result is not ok and the line ends
    // after the caption's colon and blank.
    file.fileName.clear();
    FileDialogResult nothing = offscreen.FileDialog(file);
    std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(no, IDNO);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(none, -1);
    EXPECT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.fileName, "/data/x.hex");
    EXPECT_FALSE(nothing.ok);
    // The list's caption already ends in a colon, so the ": " put after each caption doubles it. A
    // line break inside a message text is written unchanged.
    EXPECT_EQ(err,
              "ZENTA Warning: Unknown command-line option:\n/X\n"
              "Question: Overwrite?\n"
              "Choose a programmer for demonstration:: B\n"
              "Choose a programmer for demonstration:: \n"
              "Load: /data/x.hex\n"
              "Load: \n");
}

TEST(Presenter, OffscreenKeepsColourFontAndDirectory)
{
    OffscreenPresenter offscreen;
    // Only keeps the output of the three calls out of the test's own output; the captured text is
    // not checked.
    testing::internal::CaptureStderr();
    ColorRequest color;
    color.caption = "Colors";
    color.color = 0x00FF8000;
    FontRequest font;
    font.caption = "Font";
    font.font.face = "Courier";
    DirectoryRequest dir;
    dir.caption = "Directory";
    dir.directory = "/tmp";
    auto c = offscreen.ChooseColor(color);
    auto f = offscreen.ChooseFont(font);
    auto d = offscreen.ChooseDirectory(dir);
    testing::internal::GetCapturedStderr();
    // An empty result would mean there is no value, so all three are asserted before they are
    // dereferenced below.
    ASSERT_TRUE(c && f && d);
    EXPECT_EQ(*c, 0x00FF8000u);
    EXPECT_EQ(f->face, "Courier");
    EXPECT_EQ(*d, "/tmp");
}

TEST(Presenter, RecordingRecordsEachBoxAndAnswersFromItsScript)
{
    RecordingPresenter p;
    ScopedPresenter scope(&p);
    // One queue serves all kinds of dialogs: IDNO goes to the message box, the path to the file
    // dialog, 2 to the first list and the cancel to the second list, which returns -1.
    p.Answer(IDNO);
    p.AnswerFile("/tmp/out.bin");
    p.Answer(2);
    p.AnswerCancel();

    EXPECT_EQ(GetPresenter().MessageBox(Box("Confirm", "Save changes?", MB_YESNOCANCEL)), IDNO);
    FileDialogRequest save;
    save.save = true;
    save.caption = "Save";
    save.fileName = "a.bin";
    FileDialogResult saved = GetPresenter().FileDialog(save);
    ListChoiceRequest list;
    list.caption = "Pick";
    list.items = {"x", "y", "z"};
    list.selected = 0;
    int picked = GetPresenter().ChooseFromList(list);
    int cancelled = GetPresenter().ChooseFromList(list);
    // The script is used up: the default answers from here on.
    int dflt = GetPresenter().ChooseFromList(list);
    // Goes to the same presenter as the other boxes, but is recorded with the system mark that the
    // ordinary message box lacks.
    int sys = SystemMessageBox("Something failed", "ZENTA Error", MB_OK | MB_ICONSTOP);

    EXPECT_TRUE(saved.ok);
    EXPECT_EQ(saved.fileName, "/tmp/out.bin");
    EXPECT_EQ(picked, 2);
    EXPECT_EQ(cancelled, -1);
    EXPECT_EQ(dflt, 0);
    EXPECT_EQ(sys, IDOK);
    EXPECT_EQ(p.PendingAnswers(), 0u);

    // One message, one file dialog, three lists and one system message: boxes answered by default
    // are recorded like the scripted ones.
    ASSERT_EQ(p.Boxes().size(), 6u);
    EXPECT_EQ(p.Boxes()[0].kind, PresentedBox::Message);
    EXPECT_EQ(p.Boxes()[0].style, MB_YESNOCANCEL);
    EXPECT_FALSE(p.Boxes()[0].system);
    EXPECT_EQ(p.Boxes()[1].kind, PresentedBox::File);
    EXPECT_TRUE(p.Boxes()[1].save);
    EXPECT_EQ(p.Boxes()[2].items.size(), 3u);
    EXPECT_TRUE(p.Boxes()[5].system);
    EXPECT_EQ(p.Lines()[0], "Confirm: Save changes?");
    // The line shows the name the request came with, not the scripted "/tmp/out.bin" that was
    // returned.
    EXPECT_EQ(p.Lines()[1], "Save: a.bin");
    EXPECT_EQ(p.Lines()[5], "ZENTA Error: Something failed");
}

// Several files come back only from a dialog that lets the operator choose several; the default
// answer is the preset name alone.
TEST(Presenter, SeveralFilesComeBackOnlyWhereSeveralMayBeChosen)
{
    FileDialogRequest request;
    request.caption = "Attach help file(s)";
    request.directory = "/kit";
    request.fileName = "справка.hlp";
    OffscreenPresenter offscreen;
    testing::internal::CaptureStderr();
    request.multiSelect = true;
    const FileDialogResult preset = offscreen.FileDialog(request);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(preset.fileNames, std::vector<std::string>{"/kit/справка.hlp"});

    struct Row {
        bool multiSelect, save;
        std::vector<std::string> expected;
    };
    const std::vector<std::string> chosen{"/kit/a.hlp", "/kit/справка.hlp", "/kit/B.HLP"};
    // The script offers three files in each row. They all come back only for an open dialog with
    // multiSelect; without it, or when saving, just the first is kept.
    const Row rows[] = {{true, false, chosen}, {false, false, {"/kit/a.hlp"}}, {true, true, {"/kit/a.hlp"}}};
    for (const Row& row : rows) {
        // A new presenter for each row, so that box 0 belongs to this row and no answer carries
        // over.
        RecordingPresenter recording;
        recording.AnswerFiles(chosen);
        request.multiSelect = row.multiSelect;
        request.save = row.save;
        const FileDialogResult result = recording.FileDialog(request);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.fileNames, row.expected) << row.multiSelect << row.save;
        // The single name is the first chosen file in each row, even where the full list is
        // returned, so callers that read only this field still get a file.
        EXPECT_EQ(result.fileName, "/kit/a.hlp");
        EXPECT_EQ(recording.Boxes().at(0).multiSelect, row.multiSelect);
    }
}
