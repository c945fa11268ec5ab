// What every fuzz target shares: quiet messages that are counted, and the input as a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// Installs (once) a message handler that shows nothing and counts; answers the count so far.
int Messages();
// The message ids shown since the last Messages(); 0 for a message without one.
unsigned LastMessageId();

// Writes the input into a file of this process's scratch directory, named name, and answers its
// path. The same name is rewritten by every run.
std::string InputFile(const uint8_t* data, size_t size, std::string_view name);
// A name that, put after the program directory and subdir (with its trailing slash), leads to
// the absolute path: for readers that take names inside the program directory only.
std::string ProgramDirName(const std::string& path, std::string_view subdir);
// The scratch directory of this process (made on first use).
const std::string& ScratchDir();

// Aborts with the text when a promise of the reader is broken: libFuzzer keeps the input.
void Check(bool promise, const char* what);

} // namespace fuzz

namespace fuzz {

// Reads the input as a data file of the format (FormatDispatch numbering) into a small store
// whose shape the first two bytes choose (the rest is the file); checks that a refusal is reported.
int ReadDataFileCase(uint16_t format, const uint8_t* data, size_t size);

} // namespace fuzz
