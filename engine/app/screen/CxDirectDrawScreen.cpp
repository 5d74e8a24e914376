// CxDirectDrawScreen: set-up of exclusive full screen, presenting back-surface
// rectangles to the primary with the engine cursor, and the cursor thread.
#include "app/screen/CxDirectDrawScreen.h"

#include "app/screen/CxCursor.h"
#include "app/screen/CxCursorPresent.h"
#include "app/display/CxDisplayObject.h"
#include "app/screen/CxPal.h"
#include "app/frame/CxWindowApp.h"
#include "foundation/CxOption.h"
#include "foundation/kivmisc.h"
#include "platform/PlatDDraw.h"
#include "platform/PlatWindow.h"

#include <cstring>

// Gets a picture from an off-screen back surface onto the monitor in exclusive mode. Init builds
// the chain of library, display object, mode and primary, and Shutdown undoes it. Two threads then
// write to the primary: Present copies rectangles with the cursor drawn in, while UpdateCursor
// maps the primary itself and moves only the cursor. Both work under m_mutex, which Lock and
// Unlock also hold, and they share m_rcCursorOnPrimary so that each knows where the other left the
// cursor. The cursor thread depends on the back surface, so AllocData starts it and whatever frees
// or parks the pixels stops it first.
int32_t g_nCursorUpdateFrequency = 25;

namespace {

const uint32_t kCooperativeLevel = PLAT_DDSCL_FULLSCREEN | PLAT_DDSCL_NOWINDOWCHANGES | PLAT_DDSCL_EXCLUSIVE |
                                   PLAT_DDSCL_MULTITHREADED | PLAT_DDSCL_FPUSETUP; // 0xC15
const uint32_t kCursorThreadStack = 2048;
const int32_t kMaxCursorFrequency = 1000;

int32_t CountBits(uint32_t v)
{
    // Each round clears the lowest set bit, so the loop runs once per set bit: 0xF800 takes five
    // rounds and gives 5, 0x07E0 gives 6, and an empty mask gives 0.
    int32_t n = 0;
    for (; v; v &= v - 1)
        n++;
    return n;
}

// The surface format code of channel widths: 5-5-5 1, 5-6-5 2, 5-5-6 3, 6-5-5 4,
// 8-8-8 5, anything else 0.
int32_t FormatCode(int32_t r, int32_t g, int32_t b)
{
    if (r == 8 && g == 8 && b == 8)
        return KIV_PF_888;
    if (r == 5 && g == 5 && b == 5)
        return KIV_PF_555;
    if (r == 5 && g == 6 && b == 5)
        return KIV_PF_565;
    if (r == 5 && g == 5 && b == 6)
        return KIV_PF_556;
    if (r == 6 && g == 5 && b == 5)
        return KIV_PF_655;
    return KIV_PF_DEFAULT;
}

int32_t FormatCodeOf(const PlatDDPixelFormat& f)
{
    // Without the RGB flag the masks do not describe colour channels, as in a palette mode, so
    // they are not counted.
    if (!(f.flags & PLAT_DDPF_RGB))
        return KIV_PF_DEFAULT;
    return FormatCode(CountBits(f.redMask), CountBits(f.greenMask), CountBits(f.blueMask));
}

int32_t ReadSetting(const char* pszKey, int32_t nDefault)
{
    // The default stands when there are no application options yet.
    int32_t value = nDefault;
    if (g_pAppOptions)
        g_pAppOptions->GetInt("Engine", pszKey, &value, nDefault);
    return value;
}

// Carries the caller's callback through the single user pointer of the platform's enumeration. It
// lives on the stack of EnumDisplayModes, so it is valid only during that call.
struct EnumContext {
    PFN_ENUM_DISPLAYMODE pfnCallback;
    void* pUser;
};

int32_t EnumThunk(const PlatDDSurfaceDesc* pMode, void* pUser)
{
    EnumContext* ctx = static_cast<EnumContext*>(pUser);
    ST_DISPLAYMODE mode{0,
                        pMode->width,
                        pMode->height,
                        static_cast<int32_t>(pMode->pixelFormat.bitCount),
                        FormatCodeOf(pMode->pixelFormat),
                        static_cast<int32_t>(pMode->refreshRate),
                        0};
    // The callback's non-zero result asks for the next mode; zero ends the enumeration early.
    return ctx->pfnCallback(&mode, ctx->pUser) ? PLAT_DDENUMRET_OK : PLAT_DDENUMRET_CANCEL;
}

} // namespace

int CursorThreadProc(void* pScreen)
{
    CxDirectDrawScreen* pSelf = static_cast<CxDirectDrawScreen*>(pScreen);
    pSelf->UpdateCursor();
    // Keeps the division below from dividing by zero. At the default of 25 the sleep is 1000 / 25
    // = 40 ms; 30 gives 33 ms, as the division truncates.
    const int32_t nFrequency = g_nCursorUpdateFrequency > 0 ? g_nCursorUpdateFrequency : 1;
    SleepMs(static_cast<uint32_t>(1000 / nFrequency));
    return 0;
}

CxDirectDrawScreen::CxDirectDrawScreen()
    : m_pPrimary(nullptr),
      m_pPrimaryPalette(nullptr),
      m_hModule(nullptr),
      m_nPrimaryPitch(0),
      m_nModeBpp(0),
      m_mutex(KIV_CURSOR_MUTEX_NAME, 0)
{
    // Until the back surface exists, a failure only means the window screen
    // takes over: it is traced, not reported.
    m_bQuietErrors = true;
    // The display object is a global rather than a member, so only one such screen can be in use
    // at a time. Shutdown takes null here to mean that no surfaces or palette need releasing.
    g_pDirectDraw = nullptr;
}

CxDirectDrawScreen::~CxDirectDrawScreen()
{
    // The worker uses both this object and the mutex, so the thread has to be stopped before the
    // mutex is closed.
    Shutdown();
    m_thread.Stop();
    m_mutex.Close();
}

CxDrawSurface* CxDirectDrawScreen::GetDrawSurface() { return this; }

// ---------------------------------------------------------------------------
// Set-up and shut-down

int32_t CxDirectDrawScreen::Init(void* pInitData)
{
    // A failing step returns at once and leaves what was already acquired in place; Shutdown,
    // which the destructor also calls, releases it.
    const ST_SCREENMODE* pMode = static_cast<const ST_SCREENMODE*>(pInitData);
    if (!pMode) {
        Fail(KIV_ERR_ARGUMENT, "No screen mode given");
        return m_nError;
    }
    SetWindow(pMode->hWnd);
    if (m_nError)
        return m_nError;
    m_hModule = PlatDDLoadLibrary();
    if (!m_hModule) {
        Fail(KIV_ERR_NOTFOUND, "Unable to load DDRAW.DLL");
        return m_nError;
    }
    PlatDDCreateFunc pfnCreate = PlatDDGetCreateFunc(m_hModule);
    if (!pfnCreate) {
        Fail(KIV_ERR_UNKNOWN, "Unable to find entry point for DirectDrawCreate().");
        return m_nError;
    }
    if (pfnCreate(&g_pDirectDraw) != PLAT_DD_OK) {
        g_pDirectDraw = nullptr;
        Fail(KIV_ERR_UNKNOWN, "DirectDrawCreate() failed.");
        return m_nError;
    }
    PlatDDCaps caps;
    PlatDDGetCaps(g_pDirectDraw, &caps);
    PlatSetWindowPos(m_hWnd, 0, 0, pMode->nWidth, pMode->nHeight, PLAT_SWP_TOPMOST);
    // Exclusive full-screen access has to be granted before DirectDraw lets the display mode be
    // changed to any size and depth.
    if (PlatDDSetCooperativeLevel(g_pDirectDraw, m_hWnd, kCooperativeLevel) != PLAT_DD_OK) {
        Fail(KIV_ERR_UNKNOWN, "Unable to obtain EXCLUSIVE mode via SetCooperativeLevel().");
        return m_nError;
    }
    // The second attempt differs only in the refresh rate: a request for 75 Hz that is refused is
    // tried again with 0, the default rate.
    if (PlatDDSetDisplayMode(g_pDirectDraw, pMode->nWidth, pMode->nHeight, pMode->nBitsPerPixel, pMode->nRefreshRate,
                             0) != PLAT_DD_OK &&
        PlatDDSetDisplayMode(g_pDirectDraw, pMode->nWidth, pMode->nHeight, pMode->nBitsPerPixel, 0, 0) != PLAT_DD_OK) {
        Fail(KIV_ERR_UNKNOWN, "SetDisplayMode() failed");
        return m_nError;
    }
    PlatDDSurfaceDesc desc;
    PlatDDGetDisplayMode(g_pDirectDraw, &desc);
    // The descriptor is cleared so that the creation request carries only the caps. A primary
    // takes its size and depth from the current mode, which is why the mode is set first.
    std::memset(&desc, 0, sizeof(desc));
    desc.flags = PLAT_DDSD_CAPS;
    desc.caps = PLAT_DDSCAPS_PRIMARYSURFACE;
    if (PlatDDCreateSurface(g_pDirectDraw, &desc, &m_pPrimary) != PLAT_DD_OK || !m_pPrimary) {
        m_pPrimary = nullptr;
        Fail(KIV_ERR_UNKNOWN, "Unable to create primary DirectDraw Surface");
        return m_nError;
    }
    uint32_t nCaps = 0;
    PlatDDSurfaceGetCaps(m_pPrimary, &nCaps);
    // Set before the early returns below, because SetPalette needs the depth to decide whether the
    // primary gets a palette.
    m_nModeBpp = pMode->nBitsPerPixel;
    // The pitch at every depth (a lock gives it again): at 8 bits too the primary's
    // rows are its own.
    if (PlatDDSurfaceGetDesc(m_pPrimary, &desc) != PLAT_DD_OK)
        return m_nError;
    m_nPrimaryPitch = desc.pitch;
    // Palette modes have no channel masks to derive a pixel format from.
    if (pMode->nBitsPerPixel <= 8)
        return m_nError;
    m_nRedBits = static_cast<uint8_t>(CountBits(desc.pixelFormat.redMask));
    m_nGreenBits = static_cast<uint8_t>(CountBits(desc.pixelFormat.greenMask));
    m_nBlueBits = static_cast<uint8_t>(CountBits(desc.pixelFormat.blueMask));
    // Masks 0xF800, 0x07E0 and 0x001F count as 5, 6 and 5 bits and give KIV_PF_565, which goes to
    // this surface and to the global screen format. 8-8-8 is stored in the surface alone, and an
    // unknown layout changes neither.
    const int32_t nCode = FormatCode(m_nRedBits, m_nGreenBits, m_nBlueBits);
    if (nCode == KIV_PF_888) {
        m_nPixelFormat = KIV_PF_888;
    } else if (nCode != KIV_PF_DEFAULT) {
        m_nPixelFormat = static_cast<uint8_t>(nCode);
        g_nScreenPixelFormat = static_cast<uint8_t>(nCode);
    }
    return m_nError;
}

int32_t CxDirectDrawScreen::Shutdown()
{
    // The worker maps the primary and draws through this object, so it must be gone before either
    // is released.
    m_thread.Stop();
    if (g_pDirectDraw) {
        // Surfaces and palette go before the display object that made them, and the library is
        // unloaded last because their code lives in it. Each pointer is cleared, so the
        // destructor's second call finds nothing left to release.
        Destroy();
        if (m_pPrimaryPalette)
            PlatDDPaletteRelease(m_pPrimaryPalette);
        m_pPrimaryPalette = nullptr;
        if (m_pPrimary)
            PlatDDSurfaceRelease(m_pPrimary);
        m_pPrimary = nullptr;
        PlatDDRelease(g_pDirectDraw);
        g_pDirectDraw = nullptr;
    }
    if (m_hModule)
        PlatDDFreeLibrary(m_hModule);
    m_hModule = nullptr;
    return m_nError;
}

int32_t CxDirectDrawScreen::SetPalette(CxOSPalette* pPalette)
{
    if (m_nError)
        return m_nError;
    // Only the pointer is kept, so the palette object must outlive its use by the screen.
    m_pPalette = pPalette;
    if (!pPalette)
        return m_nError;
    const ST_PALENTRY* pIn = pPalette->GetEntries();
    PlatPaletteEntry entries[256];
    uint8_t rgb[768];
    for (int i = 0; i < 256; i++) {
        entries[i] = PlatPaletteEntry{pIn[i].red, pIn[i].green, pIn[i].blue, pIn[i].flags};
        // The surface palette is packed as three bytes per colour, without flags: entry 2 fills
        // bytes 6 to 8.
        rgb[i * 3] = pIn[i].red;
        rgb[i * 3 + 1] = pIn[i].green;
        rgb[i * 3 + 2] = pIn[i].blue;
    }
    CxDirectDrawSurface::SetPalette(rgb);
    // The mode's depth decides, not the back surface's: the application sets the
    // palette before it makes the back surface.
    if (m_nModeBpp != 8 || !g_pDirectDraw || !m_pPrimary)
        return m_nError;
    // A palette already attached to the primary is changed in place, so it need not be selected
    // again.
    if (m_pPrimaryPalette) {
        PlatDDPaletteSetEntries(m_pPrimaryPalette, 0, 0, 256, entries);
        return m_nError;
    }
    // ALLOW256 makes all 256 entries definable; otherwise DirectDraw keeps entries 0 and 255 for
    // black and white.
    if (PlatDDCreatePalette(g_pDirectDraw, PLAT_DDPCAPS_8BIT | PLAT_DDPCAPS_ALLOW256, entries, &m_pPrimaryPalette) !=
        PLAT_DD_OK) {
        m_pPrimaryPalette = nullptr;
        return m_nError;
    }
    PlatDDSurfaceSetPalette(m_pPrimary, m_pPrimaryPalette);
    return m_nError;
}

int32_t CxDirectDrawScreen::EnumDisplayModes(PFN_ENUM_DISPLAYMODE pfnCallback, void* pUser)
{
    if (!g_pDirectDraw || !pfnCallback)
        return m_nError;
    EnumContext ctx{pfnCallback, pUser};
    if (PlatDDEnumDisplayModes(g_pDirectDraw, 0, EnumThunk, &ctx) != PLAT_DD_OK)
        SetError(this, KIV_ERR_UNKNOWN, "EnumDisplayModes() failed");
    return m_nError;
}

// ---------------------------------------------------------------------------
// Cache and cursor thread

int CxDirectDrawScreen::Lock()
{
    // Waits without limit, and the mutex stays held even when the surface lock fails, so every
    // Lock needs its Unlock whatever it returned.
    m_mutex.Lock(-1);
    return CxDirectDrawSurface::Lock();
}

void CxDirectDrawScreen::Unlock()
{
    // Reverse order of Lock: the surface is unmapped before the cursor thread can get the mutex.
    CxDirectDrawSurface::Unlock();
    m_mutex.Unlock();
}

int CxDirectDrawScreen::AllocData()
{
    const int ok = CxDirectDrawSurface::AllocData();
    if (ok && m_pSurface) {
        // From now on errors are the screen's own and are reported.
        m_bQuietErrors = false;
        StartCursorThread();
    }
    return m_nError == 0;
}

void CxDirectDrawScreen::StartCursorThread()
{
    CxWindowApp* pApp = CxWindowApp::GetWindowApp();
    // The application's custom-cursor flag is only the default; an explicit UseCursorThread
    // setting overrides it either way.
    const int32_t nCustom = (pApp && (pApp->GetConfig() & KIV_CFG_CUSTOMCURSOR)) ? 1 : 0;
    const int32_t nUse = ReadSetting("UseCursorThread", nCustom);
    int32_t nFrequency = ReadSetting("CursorUpdateFrequency", 25);
    // 0 or less: no thread (a negative period would never end); more than 1000
    // updates a second would not sleep at all.
    if (nFrequency > kMaxCursorFrequency)
        nFrequency = kMaxCursorFrequency;
    if (!nUse || nFrequency <= 0)
        return;
    // Written while no cursor thread runs: it reads the value without a lock.
    m_thread.Stop();
    g_nCursorUpdateFrequency = nFrequency;
    m_thread.m_pfnWorker = CursorThreadProc;
    m_thread.m_pParam = this;
    m_thread.m_nStackSize = kCursorThreadStack;
    m_thread.Start();
}

void CxDirectDrawScreen::FreeData()
{
    // The worker tests IsLoaded and then uses the surface, so it must not run while the surface is
    // being freed.
    m_thread.Stop();
    CxDirectDrawSurface::FreeData();
}

int CxDirectDrawScreen::SaveToFile()
{
    // A purge parks the pixels; the cursor thread must not map the primary into
    // them meanwhile.  AllocData starts it again.
    m_thread.Stop();
    return CxDirectDrawSurface::SaveToFile();
}

int32_t CxDirectDrawScreen::UpdateCursor()
{
    if (!IsEngineCursorActive())
        return m_nError;
    // A try, not a wait: the main thread may hold the mutex while it stops the worker, and a
    // worker waiting here could not finish its round.
    if (!m_mutex.Lock(0))
        return m_nError; // the main thread draws or presents: this update is skipped
    // Checked again under the mutex: the cursors may have been shut down, and a
    // caller on the main thread may hold the back surface mapped.
    if (IsEngineCursorActive() && CursorNeedsRedraw() && m_pPrimary && !m_pBits && IsLoaded()) {
        // The lock count is raised by hand around the mapping and lowered whether or not the
        // mapping succeeds, so it stays balanced.
        m_nLockCount++;
        Touch();
        const int32_t nPitch = m_nPitch;
        // The primary's rows can have another length than the back surface's, and drawing goes by
        // m_nPitch. It is swapped for the time of the mapping and put back below, or later drawing
        // into the back surface would be skewed.
        m_nPitch = m_nPrimaryPitch;
        // Never a report here: on the cursor thread it would open a modal box.
        if (MapSurface(m_pPrimary, false) == PLAT_DD_OK) {
            m_nPrimaryPitch = m_nPitch;
            // The cursor is taken off its old place before it is drawn at the new one; in the
            // other order the restore would hit the fresh picture.
            RestoreUnderCursor(this);
            DrawEngineCursor(this);
            // Present reads this as the cursor's old place and covers it with its next copy.
            GetCursorRect(m_rcCursorOnPrimary);
            UnlockSurface(m_pPrimary);
        }
        m_nPitch = nPitch;
        m_nLockCount--;
    }
    m_mutex.Unlock();
    return m_nError;
}

// ---------------------------------------------------------------------------
// Presenting

int32_t CxDirectDrawScreen::PresentRect(const CxRect* pRect)
{
    if (!pRect || pRect->IsEmpty() || !m_pPrimary || !m_pSurface)
        return m_nError;
    CxRect r;
    // BltFast does not clip and refuses a rectangle that reaches outside a surface.
    if (!r.Intersect(*pRect, CxRect(0, 0, m_nWidth - 1, m_nHeight - 1)))
        return m_nError;
    // CxRect includes its right and bottom edges while the platform's rectangle excludes them: 0
    // to 639 becomes 0 to 640.
    const PlatRect src{r.left, r.top, r.right + 1, r.bottom + 1};
    PlatDDResult result = PlatDDSurfaceBltFast(m_pPrimary, r.left, r.top, m_pSurface, &src, PLAT_DDBLTFAST_NOCOLORKEY);
    while (result != PLAT_DD_OK) {
        if (result == PLAT_DDERR_SURFACELOST) {
            PlatDDSurfaceRestore(m_pSurface);
            // Once the primary is restored the loop ends without repeating the copy, since the
            // back surface has no valid picture to give; the flag makes Present queue a full
            // redraw instead.
            result = PlatDDSurfaceRestore(m_pPrimary);
            if (result == PLAT_DD_OK)
                m_bRestored.store(true); // both pictures are gone, not only this rectangle
        } else if (result == PLAT_DDERR_WASSTILLDRAWING) {
            // A busy device is simply asked again until it accepts the copy or reports something
            // else.
            result = PlatDDSurfaceBltFast(m_pPrimary, r.left, r.top, m_pSurface, &src, PLAT_DDBLTFAST_NOCOLORKEY);
        } else {
            break;
        }
    }
    return m_nError;
}

void CxDirectDrawScreen::QueueRedrawAfterRestore()
{
    if (TakeRestored())
        AddDirtyRect(CxRect(0, 0, m_nWidth - 1, m_nHeight - 1));
}

int32_t CxDirectDrawScreen::Present(const CxRect* pRect)
{
    if (!m_mutex.Lock(-1))
        return m_nError;
    if (!m_nError) {
        const CxRect r = PresentArea(pRect, m_nWidth, m_nHeight);
        if (!r.IsEmpty() || CursorNeedsRedraw()) {
            // The cursor is drawn before its rectangle is read and the copies are planned, and
            // taken out only after the last copy, so the primary shows it while the back surface
            // stays free of it.
            DrawEngineCursor(this);
            CxRect rcCursor;
            GetCursorRect(rcCursor);
            ST_CURSOR_PRESENT plan;
            PlanCursorPresent(r, rcCursor, m_rcCursorOnPrimary, plan);
            PresentRect(&plan.rcMain);
            for (int i = 0; i < plan.nExtra; i++)
                PresentRect(&plan.rcExtra[i]);
            RestoreUnderCursor(this);
            m_rcCursorOnPrimary = rcCursor;
        }
    }
    m_mutex.Unlock();
    QueueRedrawAfterRestore();
    // What this and the cursor thread put on the primary goes to the window.
    PlatDDShowPrimary();
    return m_nError;
}
