// Scripts that open and close windows over and over in the program started as main starts it:
// a closed window leaves nothing behind, so the heap's in-use bytes stay where they were however
// many windows a production script opens and closes.
#include "AppTestSupport.h"

#include "common/CodePage.h"
#include "frame/messages/ConsoleList.h"
#include "frame/window/WindowList.h"
#include "script/CompilePath.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define HEAP_OF_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEAP_OF_SANITIZER 1
#endif
#endif

#ifdef HEAP_OF_SANITIZER
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

// The address sanitizer serves every allocation from a heap of its own, which the C library's
// count does not see: under it, its own count of the bytes in use.
size_t HeapInUse()
{
#ifdef HEAP_OF_SANITIZER
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

std::string Cp(const std::string& utf8)
{
    return Utf16ToCp1251(QString::fromStdString(utf8).toStdU16String());
}

struct Cycle {
    const char* what;
    // Opens one window into h, as a script does per chip.
    std::string opening;
    int windows;
};

void PrintTo(const Cycle& c, std::ostream* os)
{
    *os << c.what;
}

// Each kept 1.6 KB to 17 KB of every window it closed.
const Cycle kCycles[] = {
    {"user window", "h = OpenUserWindow(\"Status\"); DisplayText(h, \"chip\", 0, 0);", 1000},
    {"stream window", "h = OpenStreamWindow(\"Log\"); wprintf(h, \"chip %d\\n\", i);", 300},
    {"editor window", "h = OpenEditorWindow(\"" + Cp("журнал.txt") + "\");", 300},
    {"window of a kind", "h = OpenWindow(2);", 300},
};

// What a closed window may leave: the handle pool remembers each handle given back (two bytes)
// until the whole range has been used, and the heap's own bookkeeping moves a little.
constexpr size_t kAllowedGrowth = 64 * 1024;

class ClosedWindows : public testing::TestWithParam<Cycle> {};

// Opens and closes the windows; the console's lines meanwhile.
std::string RunCycles(const std::string& name, const Cycle& cycle, int windows)
{
    std::ofstream(name + ".CMD") << "void main()\n{\n    unsigned long h;\n    int i;\n"
                                 << "    for (i = 0; i < " << windows << "; i++) {\n        " << cycle.opening
                                 << "\n        CloseWindow(h);\n        delay(1);\n    }\n"
                                 << "    printf(\"closed %d\", i);\n}\n";
    const size_t console = TheConsoleList().Count();
    RunCommandFile(name, "", "", 0);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::string shown;
    for (size_t i = console; i < TheConsoleList().Count(); ++i)
        shown += TheConsoleList()[i].text + "\n";
    return shown;
}

TEST_P(ClosedWindows, LeaveTheHeapAsItWas)
{
    const Cycle& cycle = GetParam();
    RunProgram([&](ApWindow&) {
        std::ofstream("журнал.txt") << "партия 1\n";
        // The first windows fill what the program keeps once: fonts, shared icons, the caches
        // of the window system.
        EXPECT_EQ(RunCycles("FIRST", cycle, 50), "closed 50\n");
        const size_t panes = ListedPanes().size();
        const size_t before = HeapInUse();
        EXPECT_EQ(RunCycles("MANY", cycle, cycle.windows), "closed " + std::to_string(cycle.windows) + "\n");
        const size_t after = HeapInUse();
        EXPECT_EQ(ListedPanes().size(), panes) << "every window closed";
        EXPECT_LE(after, before + kAllowedGrowth)
            << cycle.windows << " windows left " << (after - before) / cycle.windows << " bytes each";
    });
}

INSTANTIATE_TEST_SUITE_P(Scripts, ClosedWindows, testing::ValuesIn(kCycles));

} // namespace
