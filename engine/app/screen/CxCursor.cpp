// The engine-drawn cursor: its images, the hide count, the save-under surface and
// the drawing into a screen surface, or the system cursor when it is off.
#include "app/screen/CxCursor.h"

#include "app/screen/CxCursorImage.h"
#include "app/frame/CxWindowApp.h"
#include "foundation/CxLinkedList.h"
#include "foundation/CxMutex.h"
#include "foundation/kivmisc.h"
#include "graphics/CxSurf.h"
#include "graphics/CxSurfaceLock.h"
#include "platform/PlatDesktop.h"
#include "platform/PlatWindow.h"

#include <atomic>

namespace {

// The module's one set of state.  Enabled, initialised and the hide count are
// read by a cursor thread outside the mutex, hence atomic.
struct CursorGlobals {
    std::atomic<int> bEnabled{0};
    std::atomic<int> bInitialized{0};
    std::atomic<int32_t> nHideCount{1};
    bool bSystemHidden = false; // InitCursors hid the system cursor
    int32_t nDepth = 8;
    int32_t nPixelFormat = 0;
    int32_t nDefaultType = KIV_CURSOR_ARROW;
    CxLinkedList<CxCursorImage*> images;
    CxCursorImage* pCurrent = nullptr;
    uint32_t nSystemCursor = 0;
    CxDrawSurface* pSaveUnder = nullptr;
    CxRect rcSaved;
    int bSaved = 0;
    CxPoint ptLast;
};

// Made on first use, after the allocator is up, so its nodes never outlive it.
CursorGlobals& G()
{
    static CursorGlobals g;
    return g;
}

// The cursor mutex, opened for one use and released by the destructor.
class CursorMutexLock {
public:
    CursorMutexLock() : m_mutex(KIV_CURSOR_MUTEX_NAME, 0), m_bTaken(m_mutex.Lock(-1) != 0) {}
    ~CursorMutexLock()
    {
        if (m_bTaken)
            m_mutex.Unlock();
    }
    CursorMutexLock(const CursorMutexLock&) = delete;
    CursorMutexLock& operator=(const CursorMutexLock&) = delete;
    bool Taken() const { return m_bTaken; }

private:
    CxMutex m_mutex;
    bool m_bTaken;
};

uint32_t SystemCursorOf(int32_t nType)
{
    switch (nType) {
    case KIV_CURSOR_WAIT:
        return PLAT_IDC_WAIT;
    case KIV_CURSOR_IBEAM:
        return PLAT_IDC_IBEAM;
    case KIV_CURSOR_NO:
        return PLAT_IDC_NO;
    default:
        return PLAT_IDC_ARROW;
    }
}

// The format code as a surface of the depth stores it (code 0 = the depth's default).
int32_t ResolvedFormat(int32_t nDepth, int32_t nFormat)
{
    CxDrawSurface probe;
    probe.SetBitsPerPixel(nDepth);
    probe.SetPixelFormat(nFormat);
    return probe.GetPixelFormat();
}

// The mouse in client coordinates of the application's window: the window's
// client origin on the screen is subtracted, so a frame around it never shifts
// the cursor.  Without a window the screen position is taken as it is.
CxPoint MouseInClient()
{
    ST_POINT mouse;
    GetMousePosition(&mouse);
    CxWindowApp* pApp = CxWindowApp::GetWindowApp();
    int32_t ox = 0, oy = 0;
    if (pApp && pApp->GetHandle())
        PlatClientToScreen(pApp->GetHandle(), &ox, &oy);
    return CxPoint(mouse.x - ox, mouse.y - oy);
}

// Makes the save-under surface hold a frame of w x h, keeping its pixels.
int32_t GrowSaveUnder(int32_t w, int32_t h)
{
    CursorGlobals& g = G();
    CxDrawSurface* pOld = g.pSaveUnder;
    if (pOld && pOld->GetWidth() >= w && pOld->GetHeight() >= h)
        return 0;
    if (pOld) {
        w = pOld->GetWidth() > w ? pOld->GetWidth() : w;
        h = pOld->GetHeight() > h ? pOld->GetHeight() : h;
    }
    CxDrawSurface* pNew = new CxDrawSurface();
    if (!pNew || pNew->CreateSurface(w, h, g.nDepth, -1) != 0) {
        delete pNew;
        ReportError(KIV_ERR_NOMEMORY, "Could not create the cursor save-under surface (%ld x %ld)",
                    static_cast<long>(w), static_cast<long>(h));
        return KIV_ERR_NOMEMORY;
    }
    if (pOld) {
        pOld->BltTo(pNew, 0, 0, nullptr, KIV_NO_KEY, nullptr);
        delete pOld;
    }
    g.pSaveUnder = pNew;
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------
// Set-up and images

int32_t InitCursors(int bEnabled, int32_t nDepth, int32_t nPixelFormat)
{
    CursorGlobals& g = G();
    g.bEnabled = bEnabled ? 1 : 0;
    g.nDepth = nDepth;
    g.nPixelFormat = nPixelFormat;
    if (bEnabled) {
        if (!g.bSystemHidden)
            HideSystemCursor();
        g.bSystemHidden = true;
        for (int32_t id = KIV_CURSOR_ARROW; id <= KIV_CURSOR_NO; id++) {
            CxPoint hot;
            CxDrawSurface* pSurface = CreateBuiltinCursorSurface(id, hot);
            if (!pSurface)
                ReportError(KIV_ERR_NOMEMORY, "Could not create the built-in cursor %ld", static_cast<long>(id));
            else
                AddCursorImage(pSurface, id, hot.x, hot.y);
            if (id == KIV_CURSOR_ARROW) {
                g.nDefaultType = KIV_CURSOR_ARROW;
                SetCursorType(KIV_CURSOR_ARROW);
            }
        }
    }
    g.nHideCount = 0;
    g.bInitialized = 1;
    return 0;
}

int32_t ShutdownCursors()
{
    CursorGlobals& g = G();
    {
        // A cursor thread checks the state again once it holds the mutex, so it
        // never draws with an image or save-under surface freed here.
        CursorMutexLock lock;
        g.bInitialized = 0;
        g.nHideCount = 1;
        delete g.pSaveUnder;
        g.pSaveUnder = nullptr;
        g.bSaved = 0;
        FreeCursorImages();
    }
    // Only the hide of InitCursors is undone: an unmatched show would leave the
    // system cursor's count too high for every later hide.
    if (g.bSystemHidden)
        ShowSystemCursor();
    g.bSystemHidden = false;
    return 0;
}

void FreeCursorImages()
{
    CursorGlobals& g = G();
    while (!g.images.IsEmpty())
        delete g.images.RemoveHead();
    g.pCurrent = nullptr;
}

int32_t AddCursorImage(CxDrawSurface* pSurface, int32_t nId, int32_t nHotX, int32_t nHotY)
{
    CursorGlobals& g = G();
    if (!pSurface)
        return RegisterCursorImage(nullptr);
    // Remember where a key pixel is, so the key follows the pixels into the new format.
    int32_t kx = 0, ky = 0;
    bool bKeyFound = false;
    if (pSurface->GetColorKey() != KIV_NO_KEY) {
        CxSurfaceLock lock(*pSurface);
        bKeyFound = lock.Ok() && pSurface->FindColor(uint32_t(pSurface->GetColorKey()), &kx, &ky) != 0;
    }
    if (pSurface->GetBitsPerPixel() != g.nDepth ||
        pSurface->GetPixelFormat() != ResolvedFormat(g.nDepth, g.nPixelFormat)) {
        pSurface->ConvertDepth(g.nDepth, g.nPixelFormat);
        if (bKeyFound)
            pSurface->SetColorKey(static_cast<int32_t>(pSurface->GetPixel(kx, ky)));
    }
    CxCursorImage* pImage = new CxCursorImage(pSurface, nId);
    if (!pImage) {
        delete pSurface;
        ReportError(KIV_ERR_NOMEMORY, "Could not allocate a new CxCursorImage");
        return KIV_ERR_NOMEMORY;
    }
    pImage->m_ptHotSpot = CxPoint(nHotX, nHotY);
    return RegisterCursorImage(pImage);
}

int32_t RegisterCursorImage(CxCursorImage* pImage)
{
    CursorGlobals& g = G();
    if (!pImage) {
        ReportError(KIV_ERR_ARGUMENT, "No cursor image to register");
        return KIV_ERR_ARGUMENT;
    }
    if (!g.images.AddTail(pImage)) {
        delete pImage;
        ReportError(KIV_ERR_NOMEMORY, "Could not add the cursor image");
        return KIV_ERR_NOMEMORY;
    }
    CursorMutexLock lock;
    if (!lock.Taken())
        return 0;
    return GrowSaveUnder(pImage->GetFrameWidth(), pImage->GetHeight());
}

// ---------------------------------------------------------------------------
// Types and visibility

int32_t SetCursorType(int32_t nType)
{
    CursorGlobals& g = G();
    if (!g.bEnabled) {
        uint32_t id = SystemCursorOf(nType);
        if (id != g.nSystemCursor) {
            g.nSystemCursor = id;
            PlatSetCursor(PlatLoadCursor(id));
        }
        return 0;
    }
    if (g.pCurrent && g.pCurrent->m_nId == nType)
        return 0;
    CxCursorImage* pFound = nullptr;
    for (auto* node = g.images.GetHead(); node && !pFound; node = node->m_pNext)
        if (node->m_Data->m_nId == nType)
            pFound = node->m_Data;
    if (!pFound)
        return 0;
    CursorMutexLock lock;
    if (!lock.Taken())
        return 0;
    g.pCurrent = pFound;
    if (CxWindowApp* pApp = CxWindowApp::GetWindowApp())
        pApp->UpdateCursor();
    return 0;
}

int32_t GetCursorType()
{
    CursorGlobals& g = G();
    return g.pCurrent ? g.pCurrent->m_nId : g.nDefaultType;
}

int32_t GetDefaultCursorType() { return G().nDefaultType; }
void SetDefaultCursorType(int32_t nType) { G().nDefaultType = nType; }

void HideMouseCursor()
{
    CursorGlobals& g = G();
    g.nHideCount++;
    if (!g.bEnabled)
        PlatShowCursor(0);
}

void ShowMouseCursor()
{
    CursorGlobals& g = G();
    g.nHideCount--;
    if (!g.bEnabled)
        PlatShowCursor(1);
}

int32_t GetCursorHideCount() { return G().nHideCount; }
int IsEngineCursorEnabled() { return G().bEnabled; }
int AreCursorsInitialized() { return G().bInitialized; }
int IsEngineCursorActive() { return G().bEnabled && G().bInitialized; }
int32_t GetCursorDepth() { return G().nDepth; }
int32_t GetCursorPixelFormat() { return G().nPixelFormat; }

CxCursorImage* GetCurrentCursorImage() { return G().pCurrent; }
CxDrawSurface* GetCursorSaveUnder() { return G().pSaveUnder; }
CxPoint GetCursorLastDrawPosition() { return G().ptLast; }

// ---------------------------------------------------------------------------
// Drawing

bool GetCursorDrawPosition(CxPoint& out)
{
    CxCursorImage* pImage = G().pCurrent;
    if (!pImage)
        return false;
    CxPoint mouse = MouseInClient();
    out = CxPoint(mouse.x - pImage->m_ptHotSpot.x, mouse.y - pImage->m_ptHotSpot.y);
    return true;
}

void DrawEngineCursor(CxDrawSurface* pSurface)
{
    CursorGlobals& g = G();
    if (!g.bEnabled)
        return;
    if (g.nHideCount > 0) {
        g.bSaved = 0;
        return;
    }
    CxCursorImage* pImage = g.pCurrent;
    CxPoint pos;
    if (!pImage || !pSurface || !GetCursorDrawPosition(pos))
        return;
    g.ptLast = pos;
    if (g.pSaveUnder) {
        const int32_t w = pImage->GetFrameWidth(), h = pImage->GetHeight();
        CxRect src(pos.x, pos.y, pos.x + w - 1, pos.y + h - 1);
        CxRect dest(0, 0, w - 1, h - 1);
        pSurface->Blt(g.pSaveUnder, &dest, &src, KIV_NO_KEY, nullptr);
        g.rcSaved = dest;
        g.bSaved = 1;
    }
    pImage->Draw(pSurface, pos.x, pos.y);
}

void RestoreUnderCursor(CxDrawSurface* pSurface)
{
    CursorGlobals& g = G();
    if (!g.bEnabled || g.nHideCount > 0 || !g.pSaveUnder || !pSurface || !g.bSaved)
        return;
    g.pSaveUnder->BltTo(pSurface, g.ptLast.x, g.ptLast.y, &g.rcSaved, KIV_NO_KEY, nullptr);
}

bool CursorNeedsRedraw()
{
    CxCursorImage* pImage = G().pCurrent;
    if (!pImage)
        return false;
    if (pImage->m_fFramesPerSecond > 0.0f)
        return true;
    CxPoint pos;
    GetCursorDrawPosition(pos);
    const CxPoint last = G().ptLast;
    return pos.x != last.x || pos.y != last.y;
}

void GetCursorRect(CxRect& out)
{
    CxCursorImage* pImage = G().pCurrent;
    if (!pImage || !pImage->m_pSurface)
        return;
    const CxPoint p = G().ptLast;
    out = CxRect(p.x, p.y, p.x + pImage->GetFrameWidth(), p.y + pImage->GetHeight());
}
