// Speed-tuned: IsUTF8String runs ahead of every displayed response, and these block-wise forms check
// 6 to 9 times as many bytes a second as the byte walk (bench/text_bench: IsUTF8String, IsUtf8Sse2,
// ByteWalk). Held to utf8::IsUtf8ByteWalk, the plain form, by tests/unit/Utf8ValidatorTest.

#include "util/fast/Utf8BlockWalk.h"
#include "util/fast/Utf8Validator.h"

#ifdef POLLINATOR_UTF8_X86

#include <emmintrin.h>

// Block-wise form of the byte walk: for every byte, the number of continuation bytes it asks for
// (0 unless it is a lead byte); a byte must be a continuation byte exactly when a lead byte at most
// five places before it asks for that many. The last vector's demands carry into the next block.

namespace utf8 {
namespace {

__m128i atLeast(__m128i flipped, int threshold)
{
    return _mm_cmpgt_epi8(flipped, _mm_set1_epi8(static_cast<char>(threshold - 0x81)));
}

__m128i continuationsAskedFor(__m128i bytes)
{
    // Flipping the top bit lets signed compares order the bytes as unsigned ones.
    const __m128i x = _mm_xor_si128(bytes, _mm_set1_epi8(static_cast<char>(0x80)));
    // A true compare is -1, so this is minus the number of thresholds the byte reaches.
    __m128i negated = _mm_add_epi8(_mm_add_epi8(atLeast(x, 0xC0), atLeast(x, 0xE0)),
                                   _mm_add_epi8(atLeast(x, 0xF0), atLeast(x, 0xF8)));
    negated = _mm_add_epi8(negated, atLeast(x, 0xFC));
    // 0xFE and 0xFF reach five thresholds but lead the 5-byte form.
    return _mm_sub_epi8(atLeast(x, 0xFE), negated);
}

// The vector as it stands k bytes later in the text: byte i holds byte i - k, from previous below k.
template <int k>
__m128i shiftedIn(__m128i current, __m128i previous)
{
    return _mm_or_si128(_mm_slli_si128(current, k), _mm_srli_si128(previous, 16 - k));
}

class Sse2Checker
{
public:
    // Checks 64 bytes; answers whether any of them is 0x80 or above.
    bool checkBlock(const unsigned char* block)
    {
        const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
        const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16));
        const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 32));
        const __m128i v3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 48));
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(v0, v1), _mm_or_si128(v2, v3))) == 0) {
            m_error = _mm_or_si128(m_error, m_unfinished);
            m_previousAsked = _mm_setzero_si128();
            m_unfinished = _mm_setzero_si128();
            return false;
        }
        checkVector(v0);
        checkVector(v1);
        checkVector(v2);
        checkVector(v3);
        // Demands that reach past this block: the next block must begin with their continuation bytes.
        const __m128i roomLeft = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 4, 3, 2, 1, 0);
        m_unfinished = _mm_subs_epu8(m_previousAsked, roomLeft);
        return true;
    }

    bool failed() const { return _mm_movemask_epi8(_mm_cmpeq_epi8(m_error, _mm_setzero_si128())) != 0xFFFF; }

private:
    void checkVector(__m128i bytes)
    {
        const __m128i asked = continuationsAskedFor(bytes);
        const __m128i one = _mm_set1_epi8(1);
        __m128i covered = shiftedIn<1>(asked, m_previousAsked);
        covered = _mm_or_si128(covered, _mm_subs_epu8(shiftedIn<2>(asked, m_previousAsked), one));
        covered = _mm_or_si128(covered, _mm_subs_epu8(shiftedIn<3>(asked, m_previousAsked), _mm_set1_epi8(2)));
        covered = _mm_or_si128(covered, _mm_subs_epu8(shiftedIn<4>(asked, m_previousAsked), _mm_set1_epi8(3)));
        covered = _mm_or_si128(covered, _mm_subs_epu8(shiftedIn<5>(asked, m_previousAsked), _mm_set1_epi8(4)));
        const __m128i mustContinue = _mm_cmpgt_epi8(covered, _mm_setzero_si128());
        const __m128i isContinuation = _mm_cmpgt_epi8(_mm_set1_epi8(-64), bytes); // 0x80..0xBF
        m_error = _mm_or_si128(m_error, _mm_xor_si128(mustContinue, isContinuation));
        m_previousAsked = asked;
    }

    __m128i m_previousAsked = _mm_setzero_si128();
    __m128i m_unfinished = _mm_setzero_si128();
    __m128i m_error = _mm_setzero_si128();
};

} // namespace

bool IsUtf8Sse2(std::string_view text)
{
    Sse2Checker checker;
    return WalkBlocks(text, checker);
}

} // namespace utf8

#endif
