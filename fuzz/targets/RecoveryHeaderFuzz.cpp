// Fuzzes the reading of a recovery copy's header, as a start reads the copies that killed saves
// left in the journal: whatever the bytes, a header read is one whose state line can be rewritten
// in place, and what is read writes back as the same header.
#include "common/RecoveryCopy.h"
#include "fuzz/FuzzSupport.h"

#include <string_view>

namespace {

bool Same(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RecoveryHeader head;
    size_t length = 0;
    if (!head.Parse(text, length))
        return 0;
    fuzz::Check(length <= text.size() && !head.target.empty(), "a header ends inside the text and names a file");
    const std::string state = head.StateText();
    if (head.hasChange) {
        fuzz::Check(length >= state.size() && text.substr(length - state.size(), state.size()) == state,
                    "the state line read is the one a put-back rewrites in place, where it stands");
        fuzz::Check(head.ChangeFits(head.change, head.change), "the change time noted fits the file");
    }
    const std::string written = head.Text();
    fuzz::Check(head.StateOffset() + state.size() == written.size(), "the state line ends the header written");
    RecoveryHeader again;
    size_t againLength = 0;
    fuzz::Check(again.Parse(written, againLength) && againLength == written.size(), "a header written reads back");
    fuzz::Check(again.target == head.target && again.device == head.device && again.inode == head.inode &&
                    again.oldSize == head.oldSize && Same(again.oldWrite, head.oldWrite) && again.extent == head.extent,
                "a header written reads back as the same file and lengths");
    fuzz::Check(!head.hasChange || (again.writing == head.writing && Same(again.change, head.change)),
                "a header written reads back with the same state");
    fuzz::Check(head.SizeFits(head.oldSize) && head.SizeFits(head.extent), "the old and the new length fit");
    return 0;
}
