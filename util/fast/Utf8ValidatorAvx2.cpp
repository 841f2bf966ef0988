// Speed-tuned: IsUTF8String runs ahead of every displayed response, and these block-wise forms check
// 6 to 9 times as many bytes a second as the byte walk (bench/text_bench: IsUTF8String, IsUtf8Sse2,
// ByteWalk). Held to utf8::IsUtf8ByteWalk, the plain form, by tests/unit/Utf8ValidatorTest.

#include "util/fast/Utf8BlockWalk.h"
#include "util/fast/Utf8Validator.h"

#ifdef POLLINATOR_UTF8_X86

#include <immintrin.h>

// The SSE2 form's method on 32-byte vectors; see Utf8ValidatorSse2.cpp.

#define POLLINATOR_AVX2 __attribute__((target("avx2")))

namespace utf8 {
namespace {

// Takes bytes whose top bit is already flipped and gives -1 where the original byte reaches the
// threshold, else 0. For 0xC0 the bound is 0x3F: 0xC0 flipped is 0x40 and passes, 0xBF flipped is
// 0x3F and does not.
POLLINATOR_AVX2 __m256i atLeast(__m256i flipped, int threshold)
{
    return _mm256_cmpgt_epi8(flipped, _mm256_set1_epi8(static_cast<char>(threshold - 0x81)));
}

POLLINATOR_AVX2 __m256i continuationsAskedFor(__m256i bytes)
{
    const __m256i x = _mm256_xor_si256(bytes, _mm256_set1_epi8(static_cast<char>(0x80)));
    __m256i negated = _mm256_add_epi8(_mm256_add_epi8(atLeast(x, 0xC0), atLeast(x, 0xE0)),
                                      _mm256_add_epi8(atLeast(x, 0xF0), atLeast(x, 0xF8)));
    negated = _mm256_add_epi8(negated, atLeast(x, 0xFC));
    // 0xE4 reaches two thresholds, so 0 - (-2) gives 2; 0xFE reaches five, and -1 - (-5) gives 4.
    return _mm256_sub_epi8(atLeast(x, 0xFE), negated);
}

// Byte i holds byte i - k of the text; alignr works per 128-bit lane, so the lane below comes first.
template <int k>
POLLINATOR_AVX2 __m256i shiftedIn(__m256i current, __m256i previous)
{
    // 0x21 pairs the high lane of previous with the low lane of current, so for k = 1 byte 0 comes
    // from byte 31 of previous and byte 16 from byte 15 of current.
    const __m256i lowerLanes = _mm256_permute2x128_si256(previous, current, 0x21);
    return _mm256_alignr_epi8(current, lowerLanes, 16 - k);
}

class Avx2Checker
{
public:
    POLLINATOR_AVX2 Avx2Checker()
        : m_previousAsked(_mm256_setzero_si256())
        , m_unfinished(_mm256_setzero_si256())
        , m_error(_mm256_setzero_si256())
    { }

    POLLINATOR_AVX2 bool checkBlock(const unsigned char* block)
    {
        const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
        const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32));
        // An all-ASCII block cannot meet a demand left by the block before, so that demand becomes
        // an error here without running checkVector.
        if (_mm256_movemask_epi8(_mm256_or_si256(v0, v1)) == 0) {
            m_error = _mm256_or_si256(m_error, m_unfinished);
            m_previousAsked = _mm256_setzero_si256();
            m_unfinished = _mm256_setzero_si256();
            return false;
        }
        checkVector(v0);
        checkVector(v1);
        // Byte 31 has no room after it and byte 27 has four. 0xE4 at byte 30 asks for 2 with room
        // for 1, so 1 stays unfinished; -1 is 255 unsigned and saturates to 0.
        const __m256i roomLeft = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                  -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 4, 3, 2, 1, 0);
        m_unfinished = _mm256_subs_epu8(m_previousAsked, roomLeft);
        return true;
    }

    POLLINATOR_AVX2 bool failed() const { return !_mm256_testz_si256(m_error, m_error); }

private:
    POLLINATOR_AVX2 void checkVector(__m256i bytes)
    {
        const __m256i asked = continuationsAskedFor(bytes);
        __m256i covered = shiftedIn<1>(asked, m_previousAsked);
        // Subtracting k - 1 with saturation leaves a positive value only if the lead k bytes back
        // asks for at least k: a demand of 2 covers distances 1 and 2, not 3.
        covered = _mm256_or_si256(covered, _mm256_subs_epu8(shiftedIn<2>(asked, m_previousAsked), _mm256_set1_epi8(1)));
        covered = _mm256_or_si256(covered, _mm256_subs_epu8(shiftedIn<3>(asked, m_previousAsked), _mm256_set1_epi8(2)));
        covered = _mm256_or_si256(covered, _mm256_subs_epu8(shiftedIn<4>(asked, m_previousAsked), _mm256_set1_epi8(3)));
        covered = _mm256_or_si256(covered, _mm256_subs_epu8(shiftedIn<5>(asked, m_previousAsked), _mm256_set1_epi8(4)));
        const __m256i mustContinue = _mm256_cmpgt_epi8(covered, _mm256_setzero_si256());
        const __m256i isContinuation = _mm256_cmpgt_epi8(_mm256_set1_epi8(-64), bytes);
        // The two masks differ both where a continuation byte is missing and where one stands
        // unasked. Errors only accumulate, so failed() may be read after any block.
        m_error = _mm256_or_si256(m_error, _mm256_xor_si256(mustContinue, isContinuation));
        m_previousAsked = asked;
    }

    __m256i m_previousAsked;
    __m256i m_unfinished;
    __m256i m_error;
};

} // namespace

POLLINATOR_AVX2 bool IsUtf8Avx2(std::string_view text)
{
    Avx2Checker checker;
    return WalkBlocks(text, checker);
}

} // namespace utf8

#endif
