// Raw 8-bit block copies and the plain 8-bit blit (copy, keyed copy and the
// nearest-neighbour scaling with its symmetric vertical stretch) under the
// blitters of 8-bit sources.
#pragma once
#include "foundation/CxRect.h"

#include <cstdint>

// Copies nWidth x nHeight bytes from pSrc + nSrcOffset to pDest + nDestOffset, each
// buffer stepping by its own pitch.
void CopyRect8(uint8_t* pDest, const uint8_t* pSrc, int32_t nDestOffset, int32_t nSrcOffset, int32_t nWidth,
               int32_t nHeight, int32_t nDestPitch, int32_t nSrcPitch);
// The same, except that a source byte equal to nKey leaves the destination byte.
// With the MMX flag set and a width that is a multiple of 8 it works 8 bytes at a time.
void CopyRectKeyed8(uint8_t* pDest, const uint8_t* pSrc, int32_t nDestOffset, int32_t nSrcOffset, int32_t nWidth,
                    int32_t nHeight, int32_t nDestPitch, int32_t nSrcPitch, uint8_t nKey);
// Copies S of the source buffer to D of the destination buffer (both rectangles clipped
// and non-empty), by nearest neighbour when their sizes differ.  nKey -1: no key, else
// its low byte is transparent.
void Blt8Plain(uint8_t* pDest, const CxRect& D, int32_t nDestPitch, const uint8_t* pSrc, const CxRect& S,
               int32_t nSrcPitch, int32_t nKey);
