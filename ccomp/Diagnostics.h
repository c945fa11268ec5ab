// Compiler messages: "Error <path>(<line>): <text>" and "Warning <path>(<line>): <text>", each
// handed to the caller's callback as one zero-terminated text. The first error ends the compile.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ccomp {

// Thrown by Diagnostics::Error once the message is out; the compile driver catches it.
struct CompileAbort : std::exception {
    const char* what() const noexcept override { return "compile aborted"; }
};

// Where a token or a construct comes from: an index into the source-file list and a line.
struct SourcePos {
    uint16_t file = 0;
    uint32_t line = 0;
};

class Diagnostics {
public:
    using Callback = std::function<void(const char*)>;

    explicit Diagnostics(Callback callback) : callback_(std::move(callback)) {}

    // The path shown for a file index; files are registered by the preprocessor as it opens them.
    void SetFiles(const std::vector<std::string>* paths) { paths_ = paths; }

    [[noreturn]] void Error(SourcePos pos, const std::string& text);
    // An error that belongs to no source line (the source path cannot be opened, and the like):
    // its text alone, without a kind word, since the caller shows it as an error.
    [[noreturn]] void Fail(const std::string& text);
    void Warning(SourcePos pos, const std::string& text);

    int Errors() const { return errors_; }
    int Warnings() const { return warnings_; }

private:
    void Emit(const char* kind, SourcePos pos, const std::string& text);

    Callback callback_;
    const std::vector<std::string>* paths_ = nullptr;
    int errors_ = 0;
    int warnings_ = 0;
};

} // namespace ccomp
