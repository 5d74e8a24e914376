// CxDrawSurface: the engine's software pixel buffer (1 to 32 bits per pixel, a
// palette, a pixel-format code, a colour key), the target of all drawing and the
// source and target of every blit.  Its pixel memory is an object-cache payload.
#pragma once
#include <cstddef>
#include <cstdint>

#include "foundation/CxCache.h"
#include "foundation/CxError.h"
#include "foundation/CxObject.h"
#include "foundation/CxRect.h"
#include "foundation/CxString.h"

class CxDrawSurface;

// ---------------------------------------------------------------------------
// Pixel-format codes (SetPixelFormat) and the channel widths they imply.
enum {
    KIV_PF_DEFAULT = 0, // replaced by the default for the depth
    KIV_PF_555 = 1,     // 16-bit 5-5-5 (top bit above red is alpha)
    KIV_PF_565 = 2,     // 16-bit 5-6-5
    KIV_PF_556 = 3,     // 16-bit 5-5-6
    KIV_PF_655 = 4,     // 16-bit 6-5-5
    KIV_PF_888 = 5,     // 24 and 32 bits (alpha 8 at 32 bits)
    KIV_PF_4444 = 6,    // 16-bit 4-4-4-4
    KIV_PF_PALETTE = 7, // 1 to 8 bits
    KIV_PF_555B = 8     // same widths as 5-5-5
};

// Flags word of a surface: bits 0-29 belong to the owner.
enum : uint32_t {
    KIV_SURF_CREATED = 0x80000000u,
    KIV_SURF_EXTERNAL = 0x40000000u,
    KIV_SURF_USERMASK = 0x3FFFFFFFu,
    KIV_SURF_DIRECTDRAW = 1u, // user flag: a DirectDraw surface
    KIV_SURF_DIBSECTION = 2u  // user flag: a GDI DIB section
};

// Colour key meaning "none" on a surface, "the source's own key" as a blit argument.
const int32_t KIV_NO_KEY = -1;

// Largest pixel memory a surface allocates (pitch x height, computed in 64 bits).
const int64_t KIV_MAX_SURFACE_BYTES = int64_t(256) << 20;

// Engine-wide: the 16-bit format code of the screen surface (0 until a screen sets it)
// and whether the processor has MMX (probed once by the first surface constructed;
// the 16-bit fills and blitters read it).
extern uint8_t g_nScreenPixelFormat;
extern int g_bMMX;
// Whether the processor has SSE2 (probed with the MMX flag): the MMX path of the
// constant fade then runs eight pixels at a time, giving the same pixels.
extern int g_bSSE2;
// The processor's MMX capability as the surfaces record it.
int KivHasMMX();
// The processor's SSE2 capability.
int KivHasSSE2();

// ---------------------------------------------------------------------------
// The effect record of every blit.  `a` carries an int, or for ops 15 and 16 the
// mask surface and for op 17 the callback; b and c are ints.
typedef int32_t (*PFN_BLT_CALLBACK)(CxDrawSurface* pSrc, CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS,
                                    int32_t nKey, int32_t b, int32_t c);

struct ST_BLIT_EFFECT {
    int32_t op;
    union {
        int32_t a;
        CxDrawSurface* pMask;    // ops 15, 16
        PFN_BLT_CALLBACK pfnBlt; // op 17
    };
    int32_t b;
    int32_t c;
};

// Effect ops.
enum {
    BLTFX_COPY = 0,
    BLTFX_COPY1 = 1,
    BLTFX_HALFMIX = 2,
    BLTFX_SRCALPHA = 3,
    BLTFX_DESTALPHA = 4,
    BLTFX_SHAREDALPHA = 5,
    BLTFX_FADE = 6,       // a = constant source alpha
    BLTFX_DESTFADE = 7,   // a = constant destination alpha
    BLTFX_KEYFILL = 8,    // key pixels written as a
    BLTFX_SILHOUETTE = 9, // non-key pixels written as a
    BLTFX_ADDRGB = 10,    // a, b, c added to red, green, blue
    BLTFX_COPY11 = 11,
    BLTFX_MIRROR = 12,
    BLTFX_COPY13 = 13,
    BLTFX_NOTHING = 14,
    BLTFX_MASK = 15,     // pMask
    BLTFX_MASKTINT = 16, // pMask, b = replacement source value or -1
    BLTFX_CALLBACK = 17  // pfnBlt, b and c user values
};

// ---------------------------------------------------------------------------
// Image filters: load / save functions registered by file extension.
typedef int32_t (*PFN_IMAGE_LOAD)(CxDrawSurface* pSurface, const char* pszPath, int32_t nArg);
typedef int32_t (*PFN_IMAGE_SAVE)(CxDrawSurface* pSurface, const char* pszPath, int32_t nArg);
typedef void* (*PFN_MOVIE_LOAD)(const char* pszPath, int32_t nArg);

const int KIV_MAX_IMAGE_FILTERS = 20;
const int KIV_MAX_MOVIE_FILTERS = 20;

struct ST_IMAGE_FILTER {
    char szExt[8]; // ".tga" and its NUL; a free entry starts with NUL
    PFN_IMAGE_LOAD pfnLoad;
    PFN_IMAGE_SAVE pfnSave;
};

struct ST_MOVIE_FILTER {
    char szExt[8];
    PFN_MOVIE_LOAD pfnLoad;
    void* pReserved;
};

int32_t RegisterImageFilter(const char* pszExt, PFN_IMAGE_LOAD pfnLoad, PFN_IMAGE_SAVE pfnSave);
int32_t UnregisterImageFilter(const char* pszPattern);
// A new surface filled from the file; returned even when loading failed (its error
// code says so); null only when the surface object cannot be allocated.
CxDrawSurface* LoadImageSurface(const char* pszPath);
int IsMovieFile(const char* pszPath);
void* LoadMovieFile(const char* pszPath, int32_t nArg);

// ---------------------------------------------------------------------------
// Free helpers shared by the surface code.

// Copies count bytes bit for bit; the ranges must not overlap.
void FastCopy(void* pDest, const void* pSrc, size_t nCount);
// Span fills: 16-bit pixels two per 32-bit store, 32-bit pixels, and whole 16-bit
// buffers in 8-byte stores.
void FillPixels16(uint16_t* pDest, uint32_t nValue, int32_t nCount);
void FillPixels32(uint32_t* pDest, uint32_t nValue, int32_t nCount);
void FillWords16(uint16_t* pDest, uint32_t nValue, int32_t nCount);
// The entry among the first count of a red, green, blue palette nearest to the colour
// (squared distance; the lowest index wins ties; 0 when count < 1).
uint8_t NearestColor(const uint8_t* pPalette, int32_t r, int32_t g, int32_t b, int32_t nCount);
// Grey ramp with the 20 system colours at 0-9 and 246-255.
void SetDefaultPalette(uint8_t* pPalette);
// |blue1 - blue2| + |green1 - green2| + |red1 - red2| of two 0xBBGGRR keys.
int32_t ColorDistance(int32_t nKey1, int32_t nKey2);

// ---------------------------------------------------------------------------
class CxDrawSurface : public CxError, public CxObject, public CxCachedObject {
public:
    CxDrawSurface();
    // pBits not null: the caller's memory, used as given and never freed here.
    CxDrawSurface(int32_t nWidth, int32_t nHeight, int32_t nBpp, uint8_t* pBits, int32_t nFormat);
    CxDrawSurface(const CxDrawSurface& other);
    CxDrawSurface& operator=(const CxDrawSurface&) = delete;
    ~CxDrawSurface() override;

    // --- The virtual interface, in table order. ---
    virtual CxDrawSurface& Copy(const CxDrawSurface& other);
    // nPitch -1: the pitch rule.
    virtual int32_t CreateSurface(int32_t nWidth, int32_t nHeight, int32_t nBpp, int32_t nPitch);
    virtual int32_t Destroy();
    // A new surface (owned by the caller) holding rectangle r of this one.
    virtual CxDrawSurface* Clone(const CxRect& r);
    virtual int32_t Load(const char* pszPath, int32_t nArg);
    virtual int32_t Save(const char* pszPath, int32_t nArg);
    virtual uint8_t* GetBits();
    virtual uint8_t* GetPixelAddress(const CxPoint& pt);
    // No bounds check.
    virtual uint8_t* GetPixelAddress(int32_t x, int32_t y);
    virtual CxSize GetSize() const;
    virtual void GetRect(CxRect& out) const;
    virtual int32_t GetWidth() const;
    virtual int32_t GetHeight() const;
    virtual int32_t GetBitsPerPixel() const;
    virtual int32_t GetPitch() const;
    virtual int32_t ConvertDepth(int32_t nBpp, int32_t nFormat);
    virtual int32_t ConvertPixelFormat(int32_t nFormat);
    virtual int32_t ConvertToScreenFormat();
    virtual int32_t PackRows();
    virtual int32_t GetRedBits() const;
    virtual int32_t GetGreenBits() const;
    virtual int32_t GetBlueBits() const;
    virtual int32_t GetAlphaBits() const;
    // The blit placed at (x, y), never scaled.  nKey -1: the source's own key.
    virtual int32_t BltTo(CxDrawSurface* pDest, int32_t x, int32_t y, const CxRect* pSrc, int32_t nKey,
                          const ST_BLIT_EFFECT* pFx);
    // Clips, scales the clipping, resolves the key, locks both and dispatches.
    virtual int32_t Blt(CxDrawSurface* pDest, const CxRect* pDestRect, const CxRect* pSrc, int32_t nKey,
                        const ST_BLIT_EFFECT* pFx);
    // Copies the whole pixel memory into a destination of the same layout.
    virtual int32_t CopyBitsTo(CxDrawSurface& dest);
    virtual int32_t Blur(int32_t nPasses, const CxRect* pRect);
    virtual int32_t Darken(int32_t nLevel, const CxRect* pRect);
    virtual int32_t Lighten(int32_t nLevel, const CxRect* pRect);
    virtual int32_t SetAlpha(int32_t nAlpha, const CxRect* pRect);
    virtual int32_t ScaleAlpha(double dFactor, const CxRect* pRect);
    virtual uint32_t GetPixel(const CxPoint& pt);
    virtual uint32_t GetPixel(int32_t x, int32_t y);
    virtual uint8_t GetRed(int32_t x, int32_t y);
    virtual uint8_t GetGreen(int32_t x, int32_t y);
    virtual uint8_t GetBlue(int32_t x, int32_t y);
    virtual void SetPixel(int32_t x, int32_t y, uint32_t nValue);
    virtual void SetPixel(const CxPoint& pt, uint32_t nValue);
    virtual void Circle(const CxPoint& pt, int32_t nRadius, uint32_t nColor);
    virtual void Circle(int32_t x, int32_t y, int32_t nRadius, uint32_t nColor);
    virtual void Line(const CxPoint& p1, const CxPoint& p2, uint32_t nColor);
    virtual void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t nColor);
    virtual void FilledCircle(const CxPoint& pt, int32_t nRadius, uint32_t nColor);
    virtual void FilledCircle(int32_t x, int32_t y, int32_t nRadius, uint32_t nColor);
    virtual void DrawRect(const CxRect& r, uint32_t nColor);
    virtual void FillRect(const CxRect* pRect, uint32_t nColor);
    virtual void FloodFill(int32_t x, int32_t y, uint32_t nColor);
    virtual int32_t ReplaceColor(uint32_t nFrom, uint32_t nTo);
    virtual int32_t SwapColors(uint32_t nA, uint32_t nB);
    virtual int32_t FlipHorizontal(const CxRect* pRect);
    virtual int32_t FlipVertical(const CxRect* pRect);
    // 90, 180 or 270 degrees clockwise (any multiple of 90).
    virtual int32_t Rotate(int32_t nDegrees);
    // Rotates every row by n pixels (n < 0: to the left).
    virtual int32_t ScrollRight(int32_t n, int32_t nIgnored);
    virtual int32_t ScrollLeft(int32_t n, int32_t nIgnored);
    virtual int32_t LockUnlock(int32_t n, int32_t nIgnored);
    virtual int32_t LockUnlockReverse(int32_t n, int32_t nIgnored);
    // Returns the previous flags word; bits 30 and 31 are kept.
    virtual uint32_t SetUserFlags(uint32_t nFlags);
    virtual uint32_t GetUserFlags() const;
    virtual bool TestUserFlags(uint32_t nMask) const;
    virtual bool IsCreated() const;
    virtual void SetUserData(int32_t nValue);
    virtual int32_t GetUserData() const;
    virtual void SetColorKey(int32_t nKey);
    virtual int32_t GetColorKey() const;
    virtual void SetPixelFormat(int32_t nFormat);
    virtual int32_t GetPixelFormat() const;
    virtual void SetExternalBits(bool bExternal);
    virtual bool HasExternalBits() const;
    virtual void SetName(const CxString& name);
    virtual void GetName(CxString& out) const;
    // Store the field only: nothing is allocated or freed.
    virtual void SetPitch(int32_t n);
    virtual void SetBitsPerPixel(int32_t n);
    virtual void SetWidth(int32_t n);
    virtual void SetHeight(int32_t n);
    // 256 x {red, green, blue}.
    virtual uint8_t* GetPalette();
    virtual void SetPalette(const uint8_t* pRGB);
    virtual void RemapToPalette(const uint8_t* pRGB);
    virtual void BuildOptimalPalette(uint8_t* pOut, int bReserveSystemColors, int32_t nCount);
    virtual uint32_t RGBToPixel(int32_t r, int32_t g, int32_t b) const;
    virtual uint32_t PaletteIndexToPixel(int32_t nIndex) const;
    // The 8-to-16-bit lookup table for a 16-bit format code.
    virtual int32_t BuildLookupTable(int32_t nFormat);
    virtual void FreeLookupTable();
    virtual uint32_t CountColors();
    virtual uint32_t CountPixels(uint32_t nValue);
    // The caller holds the surface locked.  1 when found (x, y set), else 0.
    virtual int32_t FindColor(uint32_t nValue, int32_t* px, int32_t* py);

    // --- Object-cache payload. ---
    int AllocData() override;
    void FreeData() override;

    // Lookup table of an 8-bit surface (2^bpp entries), null when not built.
    const uint16_t* GetLookupTable() const { return m_pLookup; }
    // The 16-bit pixel format the lookup table was built for.
    int32_t GetLookupFormat() const { return m_nLookupFormat; }
    // Bytes of one row by the pitch rule (below 8 bits a partial byte is added
    // when the width is not a multiple of 8); -1 when it does not fit 32 bits.
    static int32_t PitchForWidth(int32_t nWidth, int32_t nBpp);
    // 1, 2, 4, 8, 16, 24 or 32: the depths whose pixels the surface can address.
    static bool IsPixelDepth(int32_t nBpp);

    // --- Blitters, chosen by Blt from the pair of depths.  Inputs: the destination,
    // D and S clipped and non-empty, the resolved key (-1 none), the effect or null.
    void Blt8To8(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey, const ST_BLIT_EFFECT* pFx);
    void Blt8To16(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey, const ST_BLIT_EFFECT* pFx);
    void Blt8To24(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey, const ST_BLIT_EFFECT* pFx);
    void Blt8To32(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey, const ST_BLIT_EFFECT* pFx);
    void Blt16To16(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey, const ST_BLIT_EFFECT* pFx);
    void Blt24To16(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey, const ST_BLIT_EFFECT* pFx);
    void Blt24To24(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey, const ST_BLIT_EFFECT* pFx);
    void Blt32To16(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey, const ST_BLIT_EFFECT* pFx);
    void Blt32To32(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey, const ST_BLIT_EFFECT* pFx);
    void BltGeneric(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey, const ST_BLIT_EFFECT* pFx);
    // The 16-to-16 family, picked by Blt16To16 from the op, the key and the scale.
    void Blt16Copy(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey, const ST_BLIT_EFFECT* pFx);
    void Blt16CopyKeyed(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey,
                        const ST_BLIT_EFFECT* pFx);
    void Blt16Average(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey,
                      const ST_BLIT_EFFECT* pFx);
    void Blt16AverageKeyed(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey,
                           const ST_BLIT_EFFECT* pFx);
    void Blt16AlphaBlend(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey,
                         const ST_BLIT_EFFECT* pFx);
    void Blt16Fade(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey, const ST_BLIT_EFFECT* pFx);
    void Blt16Mirror(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey, const ST_BLIT_EFFECT* pFx);
    void Blt16Effects(CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey,
                      const ST_BLIT_EFFECT* pFx);

protected:
    // Member set-up shared by every constructor (and the one-time MMX probe).
    void InitMembers();
    // Size, layout, key, user data, palette, format and pixels of the other surface
    // into this empty one.
    void TakeCopyOf(const CxDrawSurface& other);
    // Reads / writes a pixel by the depth's layout; the caller holds the lock.
    uint32_t ReadPixel(int32_t x, int32_t y);
    void WritePixel(int32_t x, int32_t y, uint32_t nValue);
    // Writes columns x0..x1 of row y (on the surface); the caller holds the lock.
    void FillSpan(int32_t y, int32_t x0, int32_t x1, uint32_t nColor);
    // Red, green, blue (8-bit, zero-filled) and alpha of a pixel value of this depth.
    void DecodePixel(uint32_t nValue, uint8_t& r, uint8_t& g, uint8_t& b, uint8_t& a) const;
    // rect (or the whole surface when null) clipped to the surface; false when empty.
    bool ClipToSurface(const CxRect* pRect, CxRect& out) const;

    CxString m_strName;
    uint8_t m_aPalette[768];
    uint16_t* m_pLookup;
    int32_t m_nLookupFormat;
    uint8_t* m_pBits;
    uint32_t m_nBitsSize;
    int32_t m_nUserData;
    int32_t m_nWidth;
    int32_t m_nHeight;
    int32_t m_nBpp;
    int32_t m_nPitch;
    int32_t m_nColorKey;
    uint8_t m_nPixelFormat;
    uint8_t m_nAlphaBits;
    uint8_t m_nRedBits;
    uint8_t m_nGreenBits;
    uint8_t m_nBlueBits;
    uint32_t m_nFlags;
};
