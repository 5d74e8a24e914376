// The program entry: WinMain and what main does with it.
#include "app/frame/CxApp.h"
#include "foundation/kivmisc.h"

namespace {
// main's argument vector, which lives for the whole run.
int g_nArgc = 0;
char** g_ppArgv = nullptr;
} // namespace

void KivSetArgs(int argc, char** argv)
{
    g_nArgc = argv ? argc : 0;
    g_ppArgv = argv;
}

int WinMain(void* hInstance, void*, const char*, int)
{
    CxApp* pApp = g_pApp;
    if (!pApp || !IsMainThread())
        return -1;
    if (!pApp->CanRun())
        return pApp->m_nError;
    pApp->m_hInstance = hInstance;
    {
        CxLinkedList<CxString> args;
        for (int i = 0; i < g_nArgc; i++)
            if (g_ppArgv[i])
                args.AddTail(CxString(g_ppArgv[i]));
        pApp->ShowBanner();
        pApp->ParseCommandLine(args);
    }
    pApp->Run();
    return pApp->m_nError;
}

int KivMain(int argc, char** argv)
{
    KivSetArgs(argc, argv);
    CxString cmdLine;
    for (int i = 1; i < argc && argv; i++) {
        if (i > 1)
            cmdLine += ' ';
        cmdLine += argv[i];
    }
    try {
        return WinMain(nullptr, nullptr, cmdLine, 1);
    } catch (const char*) {
        // Run guards every phase; a text thrown outside them (by an override of
        // the command-line or banner step) ends the program here, normally.
        g_bReportingError = 0;
        return g_pApp ? g_pApp->m_nError : -1;
    }
}
