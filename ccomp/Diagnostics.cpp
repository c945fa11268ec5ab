// Compiler messages in the shape the compile path parses to mark the line in the editor.
#include "ccomp/Diagnostics.h"

namespace ccomp {

void Diagnostics::Emit(const char* kind, SourcePos pos, const std::string& text)
{
    std::string path = paths_ && pos.file < paths_->size() ? (*paths_)[pos.file] : std::string();
    std::string message = std::string(kind) + " " + path + "(" + std::to_string(pos.line) + "): " + text;
    if (callback_)
        callback_(message.c_str());
}

void Diagnostics::Error(SourcePos pos, const std::string& text)
{
    ++errors_;
    Emit("Error", pos, text);
    throw CompileAbort();
}

void Diagnostics::Fail(const std::string& text)
{
    ++errors_;
    // The text alone: the caller shows it as an error, and that says "Error" already.
    if (callback_)
        callback_(text.c_str());
    throw CompileAbort();
}

void Diagnostics::Warning(SourcePos pos, const std::string& text)
{
    ++warnings_;
    Emit("Warning", pos, text);
}

} // namespace ccomp
