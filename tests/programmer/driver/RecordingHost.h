// A driver host for tests: records what the pane and the dialog were asked to show, captures
// messages, and answers from the test's settings.
#pragma once

#include "common/Message.h"
#include "programmer/driver/DriverHost.h"
#include "programmer/driver/ResourceLibrary.h"

#include <functional>
#include <string>
#include <vector>

// Test doubles for the driver's surroundings. The host hands out its single pane, counts or copies
// what it is asked to do, and answers from public fields that a test sets beforehand; the pane
// turns each call into one event string, so a test can check order as well as content. Messages
// take another path: MessageCapture installs CaptureMessage as the handler, which appends to one
// shared list that the next MessageCapture empties.
class RecordingPane : public DriverPane {
public:
    std::vector<std::string> events; // "print:...", "start:...", "show:N", "done:...", "fail:..."
    bool stop = false;
    // Counted down by ProgressShow; -1 or 0 leaves stop to the test.
    int stopAfterShows = -1; // the operator presses Stop once the bar was drawn this often

    void Print(std::string_view text, std::optional<uint32_t> color) override
    {
        // The colour follows in decimal: "ok" with colour 255 is kept as "print:ok#255", and
        // without a colour there is no '#'.
        events.push_back("print:" + std::string(text) + (color ? "#" + std::to_string(*color) : ""));
    }
    void ProgressStart(std::string_view caption) override { events.push_back("start:" + std::string(caption)); }
    void ProgressShow(uint32_t percent) override
    {
        events.push_back("show:" + std::to_string(percent));
        // With 2, the first show leaves 1 and the second reaches 0 and sets stop. The > 0 test
        // comes first, so the count then rests at 0 and a test may clear stop without a later show
        // setting it again.
        if (stopAfterShows > 0 && --stopAfterShows == 0)
            stop = true;
    }
    void ProgressDone(std::string_view elapsed) override { events.push_back("done:" + std::string(elapsed)); }
    void ProgressFail(std::string_view text, std::string_view elapsed) override
    {
        events.push_back("fail:" + std::string(text) + std::string(elapsed));
    }
    bool StopRequested() const override { return stop; }

    size_t Count(const std::string& prefix) const
    {
        size_t n = 0;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test; the comparison adds 0 or 1.
        for (const std::string& e : events)
            n += e.rfind(prefix, 0) == 0;
        return n;
    }
};

class RecordingHost : public BasicDriverHost {
public:
    RecordingPane pane;
    bool withPane = true;
    int opens = 0;
    int pumps = 0;
    int stopFlags = 0;
    int endProgram = 0;
    int refreshes = 0;
    uint32_t answer = 0;
    struct Dialog {
        std::string caption, message;
        std::vector<std::string> buttons;
    };
    std::vector<Dialog> dialogs;
    std::function<void()> onPump;

    DriverPane* OpenPane() override
    {
        ++opens;
        // The pane stays a member of the host, so events of several openings gather in one list. A
        // refused opening is counted too.
        return withPane ? &pane : nullptr;
    }
    uint32_t RunDriverDialog(std::string_view caption, std::string_view message,
                             const std::vector<std::string>& buttons) override
    {
        // Copied into strings, because the views need not outlive the call.
        dialogs.push_back({std::string(caption), std::string(message), buttons});
        return answer;
    }
    void RefreshAllWindows() override { ++refreshes; }
    void SetRunStopFlag() override { ++stopFlags; }
    void PumpAndIdle() override
    {
        ++pumps;
        // Runs after the count went up, so the callback can act on a certain pass by looking at
        // pumps.
        if (onPump)
            onPump();
    }
    void EndProgram() override { ++endProgram; }
};

// Messages through DoMessage, as (flags, first argument) pairs.
struct CapturedMessage {
    std::string flags;
    uint64_t id = 0;
    std::string text;
    std::string detail; // the second argument, when it is a text
};

inline std::vector<CapturedMessage>& CapturedMessages()
{
    // A static inside an inline function is one object for the whole program, however many test
    // sources include this header.
    static std::vector<CapturedMessage> list;
    return list;
}

inline int CaptureMessage(const char* flags, FmtArgs args)
{
    CapturedMessage m;
    m.flags = flags ? flags : "";
    if (!args.empty()) {
        m.id = args[0].kind == FmtArg::UInt ? args[0].u : static_cast<uint64_t>(args[0].i);
        m.text = std::string(args[0].s);
    }
    if (args.size() > 1 && args[1].kind == FmtArg::Text)
        m.detail = std::string(args[1].s);
    CapturedMessages().push_back(m);
    return 1;
}

// Installs the capturing handler for one test.
struct MessageCapture {
    MessageCapture()
    {
        // Emptied here and not in the destructor, so the messages can still be read once the
        // capture has gone.
        CapturedMessages().clear();
        SetMessageHandler(CaptureMessage);
    }
    // Sets no handler at all and does not bring back an earlier one, so captures must not be
    // nested.
    ~MessageCapture() { SetMessageHandler(nullptr); }
    bool Has(uint64_t id) const
    {
        for (const CapturedMessage& m : CapturedMessages())
            if (m.id == id)
                return true;
        return false;
    }
};
