// FileIo: whole writes, copies and flushes over file descriptors, retried where the system cuts them short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Writes the whole buffer at the descriptor's position; false with errno (ENOSPC for a write
// that takes nothing).
bool WriteAll(int fd, const char* data, size_t size);
// The same at an offset.
bool WriteAllAt(int fd, const char* data, size_t size, uint64_t offset);
// Copies from in (at inOffset) to out (at outOffset) until in ends; false with errno.
bool CopyRange(int in, uint64_t inOffset, int out, uint64_t outOffset);
// Appends what fd has left to out; false with errno.
bool ReadAll(int fd, std::string& out);
// Flushes a directory's entries to the disk.
bool SyncDirectory(const std::string& dir);
