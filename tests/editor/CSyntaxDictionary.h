// A small syntax dictionary of C words, read from a SYNTAX.DIC in a test's folder: while it lives,
// it is the dictionary of every C file (dialect 0) and SyntaxHl is on.
#pragma once

#include "common/FrameOptions.h"
#include "editor/SyntaxDictionary.h"
#include "frame/main/UtilityOps.h"

#include <filesystem>
#include <fstream>
#include <memory>

class CSyntaxDictionary {
public:
    explicit CSyntaxDictionary(const std::filesystem::path& folder)
    {
        SyntaxHl = 1;
        // One list a class: keywords, types, library functions.
        std::ofstream(folder / "SYNTAX.DIC", std::ios::binary) << "[Keywords for C]\nCaseSensitive=1\nW1=return\nW2=if\n"
                                                                  "[Types for C]\nW1=int\nW2=char\n"
                                                                  "[Library functions for C]\nW1=printf\n";
        ResetSyntaxDictionaries();
        InstallSyntaxDictionaries();
        dictionary_ = std::make_unique<Dictionary>(0, (folder / "SYNTAX.DIC").string());
        Current() = dictionary_.get();
        SetSyntaxDictionaryLoader([](uint16_t dialect) { return dialect == 0 ? Current() : nullptr; });
    }
    ~CSyntaxDictionary()
    {
        SetSyntaxDictionaryLoader(nullptr);
        Current() = nullptr;
        ResetSyntaxDictionaries();
    }
    CSyntaxDictionary(const CSyntaxDictionary&) = delete;
    CSyntaxDictionary& operator=(const CSyntaxDictionary&) = delete;

    Dictionary* Get() const { return dictionary_.get(); }

private:
    static Dictionary*& Current()
    {
        static Dictionary* current = nullptr;
        return current;
    }

    std::unique_ptr<Dictionary> dictionary_;
};
