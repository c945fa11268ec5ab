// A small native library that scripts load and call in the tests: it shows the order in which
// arguments arrive and writes into an array the script passed.
#include <cstdint>
#include <cstring>

extern "C" {

__attribute__((visibility("default"))) uint32_t Digits3(uint32_t first, uint32_t second, uint32_t third)
{
    return first * 100 + second * 10 + third;
}

__attribute__((visibility("default"))) int64_t Sum64(int64_t a, int64_t b)
{
    return a + b;
}

__attribute__((visibility("default"))) uint32_t Greet(char* text)
{
    std::strcpy(text, "hello");
    return 5;
}

} // extern "C"
