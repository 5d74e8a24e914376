// Helpers of the application-layer tests: a fixture that gives each test a clean
// display root, dirty list, focus and capture (reported errors go to the surface
// tests' recorder), a display object that records the events it gets, and the
// dirty list as a vector.
#pragma once
#include "app/display/CxDisplayObject.h"
#include "app/display/CxInput.h"
#include "foundation/kivmisc.h"
#include "tests/support/SurfaceTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace apptest {

using surftest::Reports;

inline void ResetInputState()
{
    g_pFocusObject = nullptr;
    g_pCaptureObject = nullptr;
    g_CaptureStack.RemoveAll();
}

// No root, an empty dirty list, no focus, no capture; the error count is restored.
class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedErrorCount = g_nErrorCount;
        ResetInputState();
        DestroyRootDisplayObject();
        ClearDirtyRects();
    }
    void TearDown() override
    {
        DestroyRootDisplayObject();
        ClearDirtyRects();
        ResetInputState();
        g_nErrorCount = m_savedErrorCount;
    }

    // A shown root of that size, with the dirty list emptied again.
    CxDisplayObject* MakeRoot(int32_t w, int32_t h)
    {
        g_pRootObject = new CxDisplayObject;
        g_pRootObject->SetSize(w, h);
        g_pRootObject->Show(0, 0, KIV_ANCHOR_TOPLEFT);
        ClearDirtyRects();
        return g_pRootObject;
    }

private:
    surftest::ErrorRecorder m_recorder; // reports are recorded, not shown
    int32_t m_savedErrorCount = 0;
};

inline std::vector<CxRect> DirtyRects()
{
    std::vector<CxRect> out;
    for (CxListNode<CxRect>* n = g_DirtyRects.GetHead(); n; n = n->m_pNext)
        out.push_back(n->m_Data);
    return out;
}

inline std::string RectText(const CxRect& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

inline std::string DirtyText()
{
    std::string s;
    for (const CxRect& r : DirtyRects())
        s += RectText(r);
    return s;
}

// One event a recording object received.
struct Event {
    std::string what;
    const CxDisplayObject* object;
    CxPoint pt;
};

inline std::vector<Event>& Events()
{
    static std::vector<Event> events;
    return events;
}

// A display object that records its events; with `handles` set its button and
// key handlers stop the event and return its id, otherwise the base passes it up.
class Recorder : public CxDisplayObject {
public:
    explicit Recorder(bool handles = false) : m_bHandles(handles) {}

    void OnKeyDown(int32_t nKey, int32_t nRepeat) override
    {
        Events().push_back({"key" + std::to_string(nKey), this, CxPoint()});
        if (!m_bHandles)
            CxDisplayObject::OnKeyDown(nKey, nRepeat);
    }
    int32_t OnLButtonDown(uint32_t nFlags, const CxPoint& pt) override
    {
        Events().push_back({"ldown", this, pt});
        return m_bHandles ? GetId() : CxDisplayObject::OnLButtonDown(nFlags, pt);
    }
    int32_t OnRButtonUp(uint32_t nFlags, const CxPoint& pt) override
    {
        Events().push_back({"rup", this, pt});
        return m_bHandles ? GetId() : CxDisplayObject::OnRButtonUp(nFlags, pt);
    }
    int32_t OnMouseWheel(uint32_t nFlags, const CxPoint& pt, int32_t nSteps) override
    {
        Events().push_back({"wheel" + std::to_string(nSteps), this, pt});
        return m_bHandles ? GetId() : CxDisplayObject::OnMouseWheel(nFlags, pt, nSteps);
    }
    void OnSetFocus() override { Events().push_back({"setfocus", this, CxPoint()}); }
    void OnKillFocus() override { Events().push_back({"killfocus", this, CxPoint()}); }
    void OnNotify(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t nData) override
    {
        Events().push_back({"notify" + std::to_string(nType) + ":" + std::to_string(nCode), this, CxPoint()});
        if (!m_bHandles)
            CxDisplayObject::OnNotify(nType, pSender, nCode, nData);
    }

    bool m_bHandles;
};

} // namespace apptest
