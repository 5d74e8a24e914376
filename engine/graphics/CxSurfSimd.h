// Vector operations on 16-bit lanes for the blitters' fast paths, in two widths with
// one interface: MMX (four pixels, <mmintrin.h>) and SSE2 (eight pixels), so one
// template computes the same pixels on either.  KIV_HAVE_MMX / KIV_HAVE_SSE2 say which
// the compiler offers (0 or 1).  Code that used MMX registers calls _mm_empty() before
// any floating-point work.
#pragma once
#include <cstdint>
#include <cstring>

#if defined(__MMX__)
#include <mmintrin.h>
#define KIV_HAVE_MMX 1

struct MmxOps {
    typedef __m64 V;
    static const int kLanes = 4;
    static V Set(uint16_t v) { return _mm_set1_pi16(static_cast<short>(v)); }
    static V Load(const uint16_t* p)
    {
        V v;
        std::memcpy(&v, p, sizeof(v));
        return v;
    }
    static void Store(uint16_t* p, V v) { std::memcpy(p, &v, sizeof(v)); }
    static V And(V a, V b) { return _mm_and_si64(a, b); }
    static V Or(V a, V b) { return _mm_or_si64(a, b); }
    // a ? x : y, lane by lane, for a lane mask a.
    static V Select(V a, V x, V y) { return _mm_or_si64(_mm_and_si64(a, x), _mm_andnot_si64(a, y)); }
    static V Add(V a, V b) { return _mm_add_pi16(a, b); }
    static V Sub(V a, V b) { return _mm_sub_pi16(a, b); }
    static V MulLo(V a, V b) { return _mm_mullo_pi16(a, b); }
    static V CmpEq(V a, V b) { return _mm_cmpeq_pi16(a, b); }
    template <int n>
    static V ShiftRight(V a)
    {
        return _mm_srli_pi16(a, n);
    }
    template <int n>
    static V ShiftLeft(V a)
    {
        return _mm_slli_pi16(a, n);
    }
};
#else
#define KIV_HAVE_MMX 0
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#define KIV_HAVE_SSE2 1

struct Sse2Ops {
    typedef __m128i V;
    static const int kLanes = 8;
    static V Set(uint16_t v) { return _mm_set1_epi16(static_cast<short>(v)); }
    static V Load(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void Store(uint16_t* p, V v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static V And(V a, V b) { return _mm_and_si128(a, b); }
    static V Or(V a, V b) { return _mm_or_si128(a, b); }
    static V Select(V a, V x, V y) { return _mm_or_si128(_mm_and_si128(a, x), _mm_andnot_si128(a, y)); }
    static V Add(V a, V b) { return _mm_add_epi16(a, b); }
    static V Sub(V a, V b) { return _mm_sub_epi16(a, b); }
    static V MulLo(V a, V b) { return _mm_mullo_epi16(a, b); }
    // High words of the unsigned products.
    static V MulHi(V a, V b) { return _mm_mulhi_epu16(a, b); }
    static V CmpEq(V a, V b) { return _mm_cmpeq_epi16(a, b); }
    template <int n>
    static V ShiftRight(V a)
    {
        return _mm_srli_epi16(a, n);
    }
    template <int n>
    static V ShiftLeft(V a)
    {
        return _mm_slli_epi16(a, n);
    }
    // Bit i set when byte i of a is 0xFF.
    static int ByteMask(V a) { return _mm_movemask_epi8(a); }
};
#else
#define KIV_HAVE_SSE2 0
#endif
