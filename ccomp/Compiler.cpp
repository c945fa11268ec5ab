// The compile driver: preprocessor, parser, code generator and writer in turn.
#include "ccomp/Compiler.h"

#include "ccomp/Builtins.h"
#include "ccomp/CodeGen.h"
#include "ccomp/Parser.h"
#include "ccomp/Preprocessor.h"
#include "ccomp/ProWriter.h"

#include <sys/stat.h>

namespace ccomp {

std::string ProPathFor(const std::string& source)
{
    size_t slash = source.find_last_of("/\\");
    size_t dot = source.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return source + ".PRO";
    return source.substr(0, dot) + ".PRO";
}

int Compile(const CompileRequest& request, ProImage* out)
{
    Diagnostics diag(request.message);
    std::string source = SlashPath(request.source);
    std::string proPath = ProPathFor(source);
    ProImage image;
    try {
        if (request.defines.size() > pro::kMaxTextLength || request.includes.size() > pro::kMaxTextLength)
            diag.Fail("Defines or includes text longer than 511 characters");
        image.defines = request.defines;
        image.includes = request.includes;
        Preprocessor pp(diag, request.includes, request.programDir);
        pp.Define(BuiltinDefines());
        pp.Define(request.defines);
        std::string found = FindFileNoCase(source);
        pp.Open(found.empty() ? source : found);
        Parser parser(pp, diag, image);
        Program program = parser.Parse();
        CodeGen(image, diag).Generate(program);
        for (const SourceFile& f : pp.Files()) {
            if (f.path.size() > pro::kMaxTextLength)
                diag.Fail("Source path longer than 511 characters: " + f.path.substr(0, 60) + "...");
            image.sources.push_back(ProSource{f.path, f.dosTime, f.dosDate});
        }
        if (request.write) {
            std::string error;
            if (!SaveProFile(proPath, SerializePro(image), error)) {
                // Only a file is an older pseudo-code file: not a directory of that name.
                struct stat st {};
                bool older = ::stat(proPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
                diag.Fail("Unable to write '" + proPath + "': " + error +
                          (older ? "; the older pseudo-code file is kept" : ""));
            }
        }
    } catch (const CompileAbort&) {
        // Every failure keeps an older pseudo-code file whole: it never passes for this compile's
        // result, for its source records and settings are not those of the source as it is now.
        return 1;
    } catch (const std::exception& e) {
        // Out of memory, or a fault of the compiler itself: reported, never thrown at the caller.
        std::string text = dynamic_cast<const std::bad_alloc*>(&e) ? std::string("Out of memory")
                                                                   : std::string("Internal compiler error: ") + e.what();
        if (request.message)
            request.message(text.c_str());
        return 1;
    }
    if (out)
        *out = std::move(image);
    return 0;
}

} // namespace ccomp
