// CommonDialog: the base of the game's dialogs.  Every dialog shows the one frame
// picture, loaded when the first dialog is made and freed with the last; texts use
// the game's font with a white shadow; Alt+Q, Alt+q and Alt+F4 end the dialog.
#pragma once
#include "app/widgets/CxDialogBox.h"

#include <cstdint>

class CxButton;
class CxDrawSurface;
class CxDrawText;

// Alt+Q, Alt+q and Alt+F4 (the engine's quit hotkeys).
const int32_t DRIFT_KEY_QUIT_UPPER = 0x10000051;
const int32_t DRIFT_KEY_QUIT_LOWER = 0x10000071;
const int32_t DRIFT_KEY_QUIT_F4 = 0x10000104;
const int32_t DRIFT_KEY_ENTER = 13;
const int32_t DRIFT_KEY_ESCAPE = 27;

// The pictures in RES that every dialog needs: its frame and the OK button.
const char* const DRIFT_DIALOG_FRAME_PICTURE = "commondialog.tga";
const char* const DRIFT_OK_BUTTON_PICTURE = "okbtn.tga";

class CommonDialog : public CxDialogBox {
public:
    // nFontID: the game's text font (-1 is the engine's default font).
    explicit CommonDialog(int32_t nFontID);
    ~CommonDialog() override;

    // The quit keys end the dialog; every other key goes to the parent.
    void OnKeyDown(int32_t nKey, int32_t nRepeat) override;

    static bool IsQuitKey(int32_t nKey);
    // The shared frame picture (null while no dialog lives) and the live dialogs.
    static CxDrawSurface* GetFramePicture() { return s_pFrame; }
    static int32_t GetLiveCount() { return s_nLive; }
    int32_t GetFontID() const { return m_nFontID; }

    // A picture button of the dialogs: "$INSTALLPATH\RES\<picture>", three frames,
    // attached to the dialog and shown at (x, y).
    int32_t MakeButton(CxButton& button, const char* pszPicture, int32_t x, int32_t y);
    // A dialog text created at (x, y), w x h inside the parent (null: the dialog):
    // the game font at size 24, RGB (95, 78, 170) with a white shadow, with the
    // drawing flags.
    void MakeText(CxDrawText& text, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, uint32_t dwFlags,
                  CxDisplayObject* pParent = nullptr);
    // A picture "$INSTALLPATH\RES\<picture>" (one frame) attached to the dialog.
    int32_t LoadPicture(CxSprite& sprite, const char* pszPicture);
    // The height of one line of the game font at the dialogs' text size.
    int32_t LineHeight() const;

    static const int32_t kTextSize = 24;

protected:
    // A notification that is not a button's goes up to the parent as the base
    // handler does; true for a button's, which the dialog handles itself.
    bool IsButtonNotice(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t nData);

    int32_t m_nFontID;

private:
    static CxDrawSurface* s_pFrame;
    static int32_t s_nLive;
};
