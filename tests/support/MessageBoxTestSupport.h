// Answers the in-game message box of an application test with synthetic input on
// the headless window: a per-pass callback looks for an open box (the focus
// object), records what it shows and, one pass later (the box is on the window
// by then), pushes a click on one of its buttons or a key press.
#pragma once
#include "app/widgets/CxCommonMessageBox.h"
#include "app/widgets/CxCommonPushButton.h"
#include "app/display/CxDrawText.h"
#include "app/frame/CxWindowApp.h"
#include "platform/PlatTest.h"

#include <deque>
#include <string>
#include <vector>

namespace boxtest {

// What one box showed.
struct SeenBox {
    CxRect rect; // screen coordinates
    std::string title, text;
    uint32_t titleFlags = 0, textFlags = 0;
    std::vector<std::string> labels;
    std::vector<CxPoint> centres; // of the buttons, in the box's coordinates
    std::vector<uint32_t> frame;  // the window's picture while the box was open
    int32_t frameWidth = 0;
};

// kKey answers with Escape; other values click the button with that index.
const int kKey = -1;

struct State {
    std::deque<int> answers;
    std::vector<SeenBox> seen;
    const CxCommonMessageBox* pending = nullptr; // recorded, answer not pushed yet
    const CxCommonMessageBox* answered = nullptr;
};

inline State& G()
{
    static State state;
    return state;
}

inline void Reset() { G() = State(); }

inline void Queue(int answer) { G().answers.push_back(answer); }
inline const std::vector<SeenBox>& Seen() { return G().seen; }

inline SeenBox Record(const CxCommonMessageBox& box)
{
    SeenBox seen;
    box.GetRect(seen.rect);
    for (CxDisplayObject* child = box.GetFirstChild(); child; child = child->GetNextSibling()) {
        if (auto* button = dynamic_cast<CxCommonPushButton*>(child)) {
            seen.labels.push_back(static_cast<const char*>(button->GetText()));
            CxRect r;
            button->GetRect(r);
            seen.centres.push_back(CxPoint((r.left + r.right + 1) / 2, (r.top + r.bottom + 1) / 2));
        } else if (auto* text = dynamic_cast<CxDrawText*>(child)) {
            const bool title = text->GetPosition().y < 40;
            (title ? seen.title : seen.text) = static_cast<const char*>(text->GetText());
            (title ? seen.titleFlags : seen.textFlags) = text->GetTextFlags();
        }
    }
    return seen;
}

inline void PushAnswer(void* hwnd, const CxCommonMessageBox& box, int answer)
{
    if (answer == kKey || answer >= int(G().seen.back().centres.size())) {
        PlatTestPushKey(hwnd, "Escape", 1, 0, 0);
        PlatTestPushKey(hwnd, "Escape", 0, 0, 0);
        return;
    }
    CxPoint pt = G().seen.back().centres[size_t(answer)];
    box.ClientToScreen(pt);
    PlatTestPushMouseMotion(hwnd, pt.x, pt.y, 0);
    PlatTestPushMouseButton(hwnd, 1, 1, 1, pt.x, pt.y);
    PlatTestPushMouseButton(hwnd, 1, 0, 1, pt.x, pt.y);
}

// The per-pass callback.
inline void AnswerPass()
{
    State& s = G();
    const auto* box = dynamic_cast<const CxCommonMessageBox*>(g_pFocusObject);
    CxWindowApp* app = CxWindowApp::GetWindowApp();
    if (!box || !app) {
        s.pending = s.answered = nullptr;
        return;
    }
    if (box == s.answered)
        return;
    if (box != s.pending) {
        s.seen.push_back(Record(*box));
        s.pending = box;
        return;
    }
    SeenBox& seen = s.seen.back();
    seen.frame.resize(640 * 480);
    int32_t h = 0;
    PlatTestReadFrame(app->GetHandle(), seen.frame.data(), seen.frame.size(), &seen.frameWidth, &h);
    int answer = kKey;
    if (!s.answers.empty()) {
        answer = s.answers.front();
        s.answers.pop_front();
    }
    PushAnswer(app->GetHandle(), *box, answer);
    s.answered = box;
    s.pending = nullptr;
}

// Answers boxes while it lives.
class Answerer {
public:
    explicit Answerer(CxApp& app) : m_app(app)
    {
        Reset();
        m_app.AddLoopCallback(AnswerPass);
    }
    ~Answerer()
    {
        m_app.RemoveLoopCallback(AnswerPass);
        Reset();
    }
    // A new box at the same address as an answered one is answered again.
    void Next() { G().pending = G().answered = nullptr; }

private:
    CxApp& m_app;
};

} // namespace boxtest
