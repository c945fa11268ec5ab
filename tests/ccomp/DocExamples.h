// The examples of the language reference (doc/ScriptLanguage.md): each ```c block, with the
// ```text block of an "Output:" that follows it.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace doctest_examples {

// Turns the language reference into test cases. The document is read whole and scanned once from
// front to back; a C block becomes one Example, joined by its printed text when an output block
// follows. The scan position moves past what was taken, so the examples keep the document's order.
inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Example {
    std::string code;
    bool hasOutput = false;
    std::string output;
};

inline std::vector<Example> Examples(const std::string& doc)
{
    std::vector<Example> out;
    size_t pos = 0;
    for (;;) {
        size_t start = doc.find("```c\n", pos);
        if (start == std::string::npos)
            return out;
        start += 5;
        size_t end = doc.find("```\n", start);
        Example e;
        e.code = doc.substr(start, end - start);
        pos = end + 4;
        // Only newlines may stand between the code and its "Output:"; other text there leaves
        // hasOutput false.
        size_t next = doc.find_first_not_of("\n", pos);
        if (next != std::string::npos && doc.compare(next, 7, "Output:") == 0) {
            size_t text = doc.find("```text\n", next) + 8;
            size_t textEnd = doc.find("```\n", text);
            e.hasOutput = true;
            e.output = doc.substr(text, textEnd - text);
            pos = textEnd + 4;
        }
        out.push_back(e);
    }
}

inline std::vector<Example> LanguageReferenceExamples()
{
    return Examples(ReadFile(std::string(ZENTA_SOURCE_DIR) + "/doc/ScriptLanguage.md"));
}

} // namespace doctest_examples
