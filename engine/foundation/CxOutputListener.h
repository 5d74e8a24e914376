// CxOutputListener: the receiver of every trace line of ConsolePrintf (the command
// console installs itself as the one listener).
#pragma once

class CxOutputListener {
public:
    virtual ~CxOutputListener() {}
    virtual void OnOutput(const char* text) = 0;
};

// Null when nobody listens.
extern CxOutputListener* g_pOutputListener;
