// The two blit callbacks of the screen fade: every 16-bit pixel of the picture mixed
// with one colour by a level (0 the colour alone, 255 the picture alone).  The MMX
// path works four pixels at a time and rounds differently, by at most one per field.
#pragma once
#include "graphics/CxSurf.h"

#include <cstdint>

// The effect's c value of a fade: the signed step above bits 0-7, the level in them.
inline int32_t FadeEffectValue(int32_t nStep, int32_t nLevel) { return nStep * 256 + (nLevel & 255); }
inline int32_t FadeLevel(int32_t c) { return c & 255; }
inline int32_t FadeStep(int32_t c) { return c >> 8; }

// Op-17 callbacks: b is the colour as a pixel value of the picture's format, c the
// effect value above.  Both need 16-bit surfaces and ignore the colour key.
int32_t FadeBlend16(CxDrawSurface* pSrc, CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey,
                    int32_t b, int32_t c);
// Fields by the masks of 5-5-5 for format code 1, else of 5-6-5.  Columns after the
// last whole group of four in a row are finished by the plain path.
int32_t FadeBlend16MMX(CxDrawSurface* pSrc, CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey,
                       int32_t b, int32_t c);
