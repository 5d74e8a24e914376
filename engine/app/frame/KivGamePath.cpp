// Path macros: formatting, one pass of expansion and the installed-file key.
#include "app/frame/KivGamePath.h"
#include "app/frame/CxGameApp.h"
#include "foundation/Kivstr.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

struct Macro {
    const char* name;
    const CxString* folder;
};

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Every macro of the list replaced by its folder (exact case) in one pass over the
// text: the inserted folders are never searched, so a folder whose name holds a
// macro cannot expand again.  Then every backslash that follows a backslash is
// dropped, from the third character on (a leading "\\" stays).
CxString Expand(const char* pszText, const Macro* pMacros, int nMacros)
{
    CxString out;
    for (const char* p = pszText; *p;) {
        const Macro* hit = nullptr;
        for (int i = 0; i < nMacros && !hit; i++) {
            if (std::strncmp(p, pMacros[i].name, std::strlen(pMacros[i].name)) == 0)
                hit = &pMacros[i];
        }
        if (hit) {
            out += *hit->folder;
            p += std::strlen(hit->name);
        } else {
            out += *p++;
        }
    }
    CxString folded;
    for (int i = 0; i < out.GetLength(); i++) {
        const char c = out.GetAt(i);
        if (c == '\\' && i >= 2 && folded.GetLastChar() == '\\')
            continue;
        folded += c;
    }
    return folded;
}

} // namespace

CxString ExpandGamePath(const char* pszText)
{
    if (!pszText)
        return CxString();
    CxGameApp* app = CxGameApp::GetGameApp();
    if (!app)
        return CxString(pszText);
    if (StrIStr(pszText, "$GAMEPATH")) {
        // The install folder for a file found there at start, else the disc.
        const Macro install[] = {{"$GAMEPATH", &app->GetInstallPath()}};
        CxString path = Expand(pszText, install, 1);
        if (app->IsInstalledFile(path))
            return path;
        const Macro disc[] = {{"$GAMEPATH", &app->GetCDPath()}};
        return Expand(pszText, disc, 1);
    }
    const Macro both[] = {{"$CDPATH", &app->GetCDPath()}, {"$INSTALLPATH", &app->GetInstallPath()}};
    return Expand(pszText, both, 2);
}

CxString BuildGamePath(const char* pszFormat, ...)
{
    if (!pszFormat)
        return CxString();
    char text[CxString::kMaxFormatted + 1];
    va_list args;
    va_start(args, pszFormat);
    const int n = std::vsnprintf(text, sizeof text, pszFormat, args);
    va_end(args);
    if (n < 0)
        text[0] = '\0';
    return ExpandGamePath(text);
}

CxString InstalledFileKey(const char* pszPath)
{
    CxString key;
    if (!pszPath)
        return key;
    for (const char* p = pszPath; *p; p++) {
        if (IsSeparator(*p)) {
            if (key.GetLastChar() != '\\')
                key += '\\';
            continue;
        }
        key += KivToUpper(*p);
    }
    return key;
}

uint32_t HashFileName(const CxString& key) { return key.HashNoCase(); }
