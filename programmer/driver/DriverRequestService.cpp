// The service of driver requests 0 to 10 on the user-interface thread.
#include "programmer/driver/DriverRequestService.h"

#include "common/LangText.h"
#include "common/Message.h"
#include "common/Paths.h"
#include "platform/Directories.h"
#include "programmer/driver/DriverBufferAccess.h"
#include "programmer/driver/DriverHost.h"
#include "programmer/driver/DriverThread.h"
#include "programmer/driver/ResourceLibrary.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace {

constexpr uint32_t kTerminatedByUser = 5193;
constexpr uint32_t kFailed = 5194;
constexpr uint32_t kInvalidAddressSpace = 5253;
constexpr uint32_t kUnableToLoadDll = 6498;
constexpr uint32_t kNoBitResource = 6499;
constexpr uint32_t kBadBitResource = 6500;
constexpr uint32_t kNoBitLibrary = 6930;

// A text field the driver filled: never read past its end, whether or not it holds a zero.
std::string_view Field(const char* text, size_t size)
{
    return std::string_view(text, strnlen(text, size));
}

} // namespace

void DriverRequestService::Serve(DrvRequest& r)
{
    switch (r.code) {
    case ReqText:
        return Text(r);
    case ReqDialog:
        return Dialog(r);
    case ReqLog:
        return Log(r);
    case ReqProgressStart:
        return ProgressStart(r);
    case ReqProgressStep:
        return ProgressStep(r);
    case ReqProgressDone:
        return ProgressDone(r);
    case ReqProgressFail:
        return ProgressFail(r);
    case ReqPageAddress:
        return PageAddress(r);
    case ReqPageWrite:
        return PageWrite(r);
    case ReqBitResource:
        return BitResource(r);
    default:
        return; // 7 and unknown codes are answered without service
    }
}

void DriverRequestService::Text(DrvRequest& r)
{
    text_ = host_.DriverString(r.stringId);
    r.text = text_.c_str();
}

void DriverRequestService::Dialog(DrvRequest& r)
{
    if (host_.BeepOnOpError())
        host_.Beep();
    std::string_view message = Field(r.message, sizeof r.message);
    SetLastErrorMessage(message);
    std::vector<std::string> captions;
    for (size_t i = 0; i < 16 && r.buttons[i] != 0 && captions.size() < 8; ++i)
        captions.push_back(host_.DriverString(static_cast<uint16_t>(r.buttons[i])));
    // A dialog without buttons could never be closed.
    if (captions.empty())
        captions.push_back("OK");
    uint32_t pressed = host_.RunDriverDialog(Field(r.caption, sizeof r.caption), message, captions);
    r.buttons[0] = std::min<uint32_t>(pressed, static_cast<uint32_t>(captions.size() - 1));
    host_.RefreshAllWindows();
}

void DriverRequestService::Log(DrvRequest& r)
{
    DriverPane* pane = host_.OpenPane();
    if (!pane || PowerOnTestsRunning())
        return;
    std::optional<uint32_t> color;
    if (r.hasColor)
        color = r.color;
    pane->Print(Field(r.logText, sizeof r.logText), color);
}

uint32_t DriverRequestService::Elapsed(DrvRequest& r)
{
    uint64_t now = static_cast<uint64_t>(std::time(nullptr));
    r.elapsed = now > r.startTime ? static_cast<uint32_t>(now - r.startTime) : 0;
    return r.elapsed;
}

void DriverRequestService::ProgressStart(DrvRequest& r)
{
    if (PowerOnTestsRunning())
        return;
    // A step of 0 would divide by zero; a range smaller than its step is one step.
    uint64_t range = uint64_t(r.last) - r.first + 1;
    steps_ = r.step ? range / r.step : range;
    if (steps_ == 0 || r.last < r.first)
        steps_ = 1;
    done_ = 0;
    shown_ = 0;
    if (DriverPane* pane = host_.OpenPane())
        pane->ProgressStart(Field(r.progressCaption, sizeof r.progressCaption));
}

void DriverRequestService::ProgressStep(DrvRequest& r)
{
    r.stop = 0;
    if (PowerOnTestsRunning())
        return;
    DriverPane* pane = host_.OpenPane();
    if (pane && pane->StopRequested()) {
        r.stop = 1;
        host_.SetRunStopFlag();
        const char* text = LoadResString(kTerminatedByUser);
        pane->ProgressFail(text, ElapsedTimeText(Elapsed(r)));
        SetLastErrorMessage(text);
        return;
    }
    done_ = std::min(done_ + 1, steps_);
    uint32_t percent = static_cast<uint32_t>(done_ * 100 / steps_);
    if (percent >= shown_ + 5) {
        shown_ = percent;
        if (pane) {
            if (percent >= 100)
                pane->ProgressDone(ElapsedTimeText(Elapsed(r)));
            else
                pane->ProgressShow(percent);
        }
        // Let the Stop button (and the rest of the window) through.
        host_.PumpAndIdle();
    }
}

void DriverRequestService::ProgressDone(DrvRequest& r)
{
    if (PowerOnTestsRunning())
        return;
    uint32_t elapsed = Elapsed(r);
    done_ = steps_;
    // The last step may have drawn the completed line already: it is shown once.
    if (shown_ >= 100)
        return;
    shown_ = 100;
    if (DriverPane* pane = host_.OpenPane())
        pane->ProgressDone(ElapsedTimeText(elapsed));
}

void DriverRequestService::ProgressFail(DrvRequest& r)
{
    if (PowerOnTestsRunning())
        return;
    uint32_t elapsed = Elapsed(r);
    if (DriverPane* pane = host_.OpenPane())
        pane->ProgressFail(LoadResString(kFailed), ElapsedTimeText(elapsed));
    host_.SetRunStopFlag();
}

bool DriverRequestService::KnownSubLevel(uint16_t id)
{
    // The driver names the buffer: an id of no sub-level is refused, not followed.
    if (buffers_ && buffers_->HasSubLevel(id))
        return true;
    DoMessage("m", kInvalidAddressSpace);
    return false;
}

void DriverRequestService::PageAddress(DrvRequest& r)
{
    // Never a stale page: the reply is null until a page was really locked.
    r.page = nullptr;
    r.pageBytes = 0;
    if (!KnownSubLevel(r.pageId))
        return;
    std::span<uint8_t> page = buffers_->LockPage(r.pageId, r.pageAddress);
    if (page.empty())
        return;
    // The worker reads a copy: the buffer itself may change while the window pumps messages.
    page_.resize(kDrvPageSize);
    std::memcpy(page_.data(), page.data(), page.size());
    std::fill(page_.begin() + static_cast<ptrdiff_t>(page.size()), page_.end(), uint8_t(0));
    r.page = page_.data();
    r.pageBytes = static_cast<uint32_t>(page.size());
}

void DriverRequestService::PageWrite(DrvRequest& r)
{
    if (!KnownSubLevel(r.writeId))
        return;
    std::span<uint8_t> page = buffers_->LockPage(r.writeId, r.writeAddress);
    // A short last page takes only the bytes it holds.
    if (!page.empty())
        std::memcpy(page.data(), r.data, std::min<size_t>(page.size(), kDrvPageSize));
}

void DriverRequestService::BitResource(DrvRequest& r)
{
    std::string name = host_.BitResourceLibrary();
    std::string path = ResolvePath(ProgramDir() + name);
    ResourceLibrary library;
    std::string why;
    uint32_t id = r.resourceId & 0xFFFF;
    auto fatal = [&](uint32_t message, const char* flags) {
        if (message == kUnableToLoadDll)
            DoMessage(flags, message, path);
        else if (message == kNoBitLibrary)
            DoMessage(flags, message);
        else
            DoMessage(flags, message, id, path);
        // The program ends once this operation is over: the worker still waits for the reply.
        host_.EndProgram();
        if (r.resource != resource_.data())
            r.resource = nullptr;
    };
    // No name would name the program directory itself, and the system's error text of that
    // says nothing.
    if (name.empty())
        return fatal(kNoBitLibrary, "fm");
    if (!library.Load(path, why))
        return fatal(kUnableToLoadDll, "fme");
    auto data = library.FindRcData(id);
    if (!data)
        return fatal(kNoBitResource, "fm");
    if (data->empty())
        return fatal(kBadBitResource, "fm");
    // A buffer too small for this resource (the library's, or ours from an earlier one) is
    // replaced by one of ours that fits.
    bool ours = r.resource && r.resource == resource_.data();
    if (!r.resource || (ours && resource_.size() < data->size()) || (!ours && r.resourceSize < data->size())) {
        resource_.assign(data->size(), 0);
        r.resource = resource_.data();
    }
    std::memcpy(r.resource, data->data(), data->size());
    r.resourceSize = static_cast<uint32_t>(data->size());
}
