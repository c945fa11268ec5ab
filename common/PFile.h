// Binary reader over an open file: small files held whole in memory, larger ones read through the descriptor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class PFile {
public:
    static constexpr uint32_t kWholeLimit = 0x80000;

    // Takes over an open descriptor; it is closed by the destructor.
    PFile(int handle, std::string_view name);
    ~PFile();
    PFile(const PFile&) = delete;
    PFile& operator=(const PFile&) = delete;

    // count bytes to dst, or skipped when dst is null. Past the end of a file held in memory: 0.
    uint32_t Read(void* dst, uint32_t count);
    void Seek(uint32_t position);
    uint32_t Tell() const;

    bool ReadByte(uint8_t& value);
    bool ReadWord(uint16_t& value);
    bool ReadDword(uint32_t& value);
    // A length of 8, 16 or 32 bits, then that many bytes. The text must fit dst's capacity
    // (with its terminating zero when zeroTerminate is set); a longer one is skipped and refused.
    bool ReadStr8(char* dst, size_t capacity);
    bool ReadStr16(char* dst, size_t capacity);
    bool ReadStr32(char* dst, size_t capacity);
    bool ReadStr8(std::string& dst);
    bool ReadStr16(std::string& dst);
    bool ReadStr32(std::string& dst);

    uint32_t Size() const { return size_; }
    bool InMemory() const { return data_ != nullptr; }
    int Handle() const { return handle_; }
    const std::string& Name() const { return name_; }

    // Reading errors are not reported.
    bool quiet = false;
    // The char* string readers store a zero behind the text.
    bool zeroTerminate = false;

private:
    bool ReadLength(int bits, uint32_t& length);
    bool ReadText(int bits, char* dst, size_t capacity);
    bool ReadText(int bits, std::string& dst);
    uint32_t ReadHandle(void* dst, uint32_t count);

    std::unique_ptr<uint8_t[]> data_;
    uint32_t pos_ = 0;
    uint32_t size_ = 0;
    int handle_ = -1;
    std::string name_;
};
