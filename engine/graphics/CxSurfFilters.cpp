// Image filters: load and save functions registered by file extension, and
// CxDrawSurface::Load / Save through them; the movie filter table of the same
// shape, which nothing fills in this system.
#include "graphics/CxSurf.h"

#include "foundation/Kivstr.h"
#include "foundation/kivmisc.h"

#include <cstring>

namespace {
ST_IMAGE_FILTER s_aImageFilters[KIV_MAX_IMAGE_FILTERS];
ST_MOVIE_FILTER s_aMovieFilters[KIV_MAX_MOVIE_FILTERS];

// The first entry whose extension ends the path, regardless of case.
template <typename Entry, int N>
Entry* FindByEnding(Entry (&table)[N], const char* pszPath)
{
    for (Entry& e : table)
        if (e.szExt[0] && HasExtension(pszPath, e.szExt))
            return &e;
    return nullptr;
}

// Extensions compare without regard to case.
bool EqualNoCase(const char* a, const char* b)
{
    for (; *a && *b; a++, b++)
        if (KivToLower(*a) != KivToLower(*b))
            return false;
    return *a == *b;
}
} // namespace

int32_t RegisterImageFilter(const char* pszExt, PFN_IMAGE_LOAD pfnLoad, PFN_IMAGE_SAVE pfnSave)
{
    if (!pszExt || pszExt[0] != '.') {
        ReportError(KIV_ERR_ARGUMENT, "Extension MUST include the period as in '.pcx'");
        return KIV_ERR_ARGUMENT;
    }
    // A longer extension would be cut and then match other files.
    if (std::strlen(pszExt) >= sizeof(s_aImageFilters[0].szExt)) {
        ReportError(KIV_ERR_ARGUMENT, "Extension '%s' is longer than 7 characters", pszExt);
        return KIV_ERR_ARGUMENT;
    }
    for (ST_IMAGE_FILTER& e : s_aImageFilters) {
        if (e.szExt[0])
            continue;
        std::strcpy(e.szExt, pszExt);
        e.pfnLoad = pfnLoad;
        e.pfnSave = pfnSave;
        return 0;
    }
    return 0; // a full table ignores the registration
}

int32_t UnregisterImageFilter(const char* pszPattern)
{
    if (!pszPattern)
        return 0;
    for (ST_IMAGE_FILTER& e : s_aImageFilters) {
        if (!e.szExt[0] || !StrMatchWildcard(pszPattern, e.szExt))
            continue;
        e.szExt[0] = '\0';
        e.pfnLoad = nullptr;
        e.pfnSave = nullptr;
    }
    return 0;
}

int32_t CxDrawSurface::Load(const char* pszPath, int32_t nArg)
{
    const char* path = pszPath ? pszPath : "";
    ST_IMAGE_FILTER* pFilter = FindByEnding(s_aImageFilters, path);
    if (!pFilter) {
        SetError(this, KIV_ERR_UNKNOWN, "No image filter registered for '%s'", path);
        return m_nError;
    }
    if (!pFilter->pfnLoad) {
        SetError(this, KIV_ERR_ARGUMENT, "No Load function registered for '%s'", pFilter->szExt);
        return m_nError;
    }
    // The filter has reported its own failure; its result becomes this surface's code.
    m_nError = pFilter->pfnLoad(this, path, nArg);
    if (m_nError == 0) {
        SetName(CxString(path));
        if (m_nBpp == 16 && g_nScreenPixelFormat && g_nScreenPixelFormat != m_nPixelFormat)
            ConvertPixelFormat(g_nScreenPixelFormat);
    }
    return m_nError;
}

int32_t CxDrawSurface::Save(const char* pszPath, int32_t nArg)
{
    const char* path = pszPath ? pszPath : "";
    // The extension's first occurrence in the path must be the path's end.
    for (ST_IMAGE_FILTER& e : s_aImageFilters) {
        if (!e.szExt[0])
            continue;
        const char* found = StrIStr(path, e.szExt);
        if (!found || !EqualNoCase(found, e.szExt))
            continue;
        if (!e.pfnSave) {
            SetError(this, KIV_ERR_ARGUMENT, "No Save function registered for '%s'", e.szExt);
            return m_nError;
        }
        m_nError = e.pfnSave(this, path, nArg);
        return m_nError;
    }
    SetError(this, KIV_ERR_UNKNOWN, "No image filter registered for '%s'", path);
    return m_nError;
}

CxDrawSurface* LoadImageSurface(const char* pszPath)
{
    CxDrawSurface* pSurface = new CxDrawSurface();
    if (pSurface)
        pSurface->Load(pszPath, 0);
    return pSurface;
}

int IsMovieFile(const char* pszPath) { return FindByEnding(s_aMovieFilters, pszPath ? pszPath : "") ? 1 : 0; }

void* LoadMovieFile(const char* pszPath, int32_t nArg)
{
    const char* path = pszPath ? pszPath : "";
    ST_MOVIE_FILTER* pFilter = FindByEnding(s_aMovieFilters, path);
    void* pResult = nullptr;
    if (pFilter && !pFilter->pfnLoad)
        ReportError(KIV_ERR_ARGUMENT, "No Load function registered for '%s'", path);
    else if (pFilter)
        pResult = pFilter->pfnLoad(path, nArg);
    if (!pResult)
        ReportError(KIV_ERR_UNKNOWN, "No movie filter registered for '%s'", path);
    return pResult;
}
