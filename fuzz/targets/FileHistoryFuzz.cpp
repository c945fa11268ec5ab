// Fuzzes the reader of FILESDB.HST, the editor's file positions: what it reads it writes back
// the same way, where no line passes the line limit (a longer one is not read back whole).
#include "editor/FileHistory.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FileHistory history;
    history.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    FileHistory again;
    const std::string text = history.Text();
    again.Parse(text);
    bool shortLines = true;
    for (size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        shortLines = shortLines && end - start + 1 <= 291;
    }
    if (shortLines)
        fuzz::Check(again.Text() == text, "the written history reads back as it was");
    return 0;
}
