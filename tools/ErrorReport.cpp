// The error-report tool: turns the internal-error handler's thirteen fields into a readable report,
// written to standard error and appended to "<program name>.err" in the start-up directory.
#include <cstdio>
#include <string>

namespace {

// Label i names argument i + 1, so this order must match the order of the command line; kFields
// bounds the loop over both.
const char* const kLabels[] = {
    "Fault address",    "Reference address", "Code",          "Program",      "Program file",
    "Arguments",        "Start-up directory", "Current directory", "Note",     "Last data file",
    "Trace log",        "Russian texts",     "Debug information",
};
constexpr int kFields = 13;

// Replaces both kinds of slash so the name stays one path component: "A/B" gives "A_B". An empty
// name becomes "ZENTA".
std::string SafeFileName(const std::string& name)
{
    std::string out = name.empty() ? "ZENTA" : name;
    for (char& c : out)
        if (c == '/' || c == '\\')
            c = '_';
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != kFields + 1) {
        std::fprintf(stderr, "usage: %s address reference code program path arguments startup-dir current-dir "
                             "note data-file trace language debug\n",
                     argc > 0 ? argv[0] : "zenta-errreport");
        return 2;
    }
    std::string report = "Internal error report\n";
    for (int i = 0; i < kFields; ++i)
        report += std::string(kLabels[i]) + ": " + argv[i + 1] + "\n";
    std::fputs(report.c_str(), stderr);
    // argv[7] is the start-up directory, label 6. When it is empty no slash is added, so the file
    // lands in the current directory instead of the root.
    std::string dir = argv[7];
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    // Append mode keeps earlier reports. If the open fails, standard error already has the text
    // and the exit status is still 0.
    if (FILE* out = std::fopen((dir + SafeFileName(argv[4]) + ".err").c_str(), "a")) {
        std::fputs(report.c_str(), out);
        std::fputs("\n", out);
        std::fclose(out);
    }
    return 0;
}
