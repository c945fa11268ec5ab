// The running program writes what it cannot resolve in its configuration files into the debug
// log when it carries debug information, and nothing without it.
#include "AppTestSupport.h"

#include "platform/RecordingPresenter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(ConfigurationDiagnostics, UnresolvedReferencesOfADeviceFileReachTheDebugLog)
{
    const char* const lines[] = {
        "section '[Device]', item 'Name': cannot find section 'Nowhere' in file\n",
        "section '[Device]', item 'Note': cannot find item 'Missing' in section 'Device'\n",
        "section '[Device]', item 'End': cannot find ']'\n",
    };
    for (const bool debugInfo : {true, false}) {
        SCOPED_TRACE(debugInfo ? "with debug information" : "without");
        if (debugInfo)
            setenv("ZENTA_DEBUGINFO", "1", 1);
        else
            unsetenv("ZENTA_DEBUGINFO");
        RecordingPresenter presenter;
        ScopedPresenter scope(&presenter);
        std::string log;
        RunProgram([&](ApWindow&) { log = DebugLogAfterBrokenDeviceFile(); });
        unsetenv("ZENTA_DEBUGINFO");
        for (const char* line : lines)
            EXPECT_EQ(log.find("File 'DEV/BROKEN.DEV', " + std::string(line)) != std::string::npos, debugInfo)
                << line << "in:\n" << log;
    }
}

} // namespace
