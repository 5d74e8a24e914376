// CxTimerListener: what a CxTimerCallBack calls when it fires; the timer carries
// its id and user value.
#pragma once

class CxTimerCallBack;

class CxTimerListener {
public:
    virtual ~CxTimerListener() {}
    virtual void OnTimer(CxTimerCallBack* pTimer) = 0;
};
