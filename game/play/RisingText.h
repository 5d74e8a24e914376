// RisingText: a short text (points) that appears at a point of the playfield, rises
// at a steady speed and vanishes; every text is kept in one program-wide list so the
// room can pause, resume, collect and delete them together.
#pragma once
#include "app/display/CxAnimation.h"
#include "app/display/CxDrawText.h"
#include "foundation/CxLinkedList.h"

#include <cstdint>

class RisingText : public CxAnimation, public CxAnimationListener {
public:
    // An animation without actions and an empty text; Init starts it.
    RisingText();
    // Finishes the text (stops the animation, destroys the text sprite).
    ~RisingText() override;

    // Shows the text at (x, y) in the parent and starts its rise; -1 for the font
    // means the default font, -1 for rise or speed the program-wide default.  The
    // text goes to the head of the program-wide list, which owns it.
    void Init(const char* pszText, int32_t x, int32_t y, CxDisplayObject* pParent, int32_t nFontID, int32_t nColor,
              int32_t nRise, int32_t nSpeed);
    // The own animation's end finishes the text.
    void OnAnimationEvent(CxAnimation* pAnimation) override;

    int IsDone() const { return m_bDone; }
    CxDrawText& GetText() { return m_Text; }

private:
    void Finish();

    CxDrawText m_Text;
    int m_bDone;
};

// The program-wide rise distance (pixels) and speed (pixels per second) that -1 stands for.
extern int32_t g_nRisingTextDistance;
extern int32_t g_nRisingTextSpeed;
const int32_t KIV_RISING_TEXT_DISTANCE = 50;
const int32_t KIV_RISING_TEXT_SPEED = 70;

// The program-wide list; null while no text exists.
CxLinkedList<RisingText*>* GetRisingTexts();
// Pause count + 1 of every text (its animation paused when the count becomes 1).
void PauseRisingTexts();
// Pause count - 1 of every text (resumed when the count becomes 0).
void ResumeRisingTexts();
// Deletes every finished text; an emptied list is deleted too.
void CollectRisingTexts();
// Deletes every text and the list.
void DeleteRisingTexts();
