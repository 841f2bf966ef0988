// Speed-tuned: IsUTF8String runs ahead of every displayed response, and these block-wise forms check
// 6 to 9 times as many bytes a second as the byte walk (bench/text_bench: IsUTF8String, IsUtf8Sse2,
// ByteWalk). Held to utf8::IsUtf8ByteWalk, the plain form, by tests/unit/Utf8ValidatorTest.

#include "util/fast/Utf8Validator.h"

namespace utf8 {

bool IsUtf8ByteWalk(std::string_view text)
{
    if (text.empty()) {
        return false;
    }
    int expected = 0;
    bool allAscii = true;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80) {
            allAscii = false;
        }
        if (expected > 0) {
            if ((b & 0xC0) != 0x80) {
                return false;
            }
            --expected;
            continue;
        }
        if (b < 0x80) {
            expected = 0;
        } else if (b < 0xC0) {
            return false;
        } else if (b >= 0xFC && b <= 0xFD) {
            expected = 5;
        } else if (b >= 0xF8) {
            expected = 4;
        } else if (b >= 0xF0) {
            expected = 3;
        } else if (b >= 0xE0) {
            expected = 2;
        } else {
            expected = 1;
        }
    }
    return expected == 0 && !allAscii;
}

#ifdef POLLINATOR_UTF8_X86
bool CpuHasAvx2()
{
    return __builtin_cpu_supports("avx2");
}
#endif

Validator FastestValidator()
{
#ifdef POLLINATOR_UTF8_X86
    return CpuHasAvx2() ? IsUtf8Avx2 : IsUtf8Sse2;
#else
    return IsUtf8ByteWalk;
#endif
}

} // namespace utf8
