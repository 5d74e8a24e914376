// COptionsDialog: the main menu's options panel: music and effect volume bars that
// act on the menu's sounds at once and are saved only by OK, the full-screen check
// (a display restart that comes back to this panel), clearing the high scores after
// a question, and the credits.
#pragma once
#include "game/dialogs/CommonDialog.h"
#include "app/display/CxSprite.h"
#include "app/sound/CxWave.h"
#include "app/widgets/CxButton.h"
#include "app/widgets/CxCheckButton.h"
#include "app/widgets/CxHorizontalScrollBar.h"

#include <cstdint>

class COptionsDialog : public CommonDialog {
public:
    // Reads both volumes, then builds the buttons, the check, the bars, the
    // sounds and the header.
    explicit COptionsDialog(int32_t nFontID);
    ~COptionsDialog() override;

    // Puts the saved music and effect volumes back on the music and the wind
    // (undoing a preview), then hides.
    int32_t Close() override;
    void OnNotify(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t nData) override;
    // The menu's music and wind sounds (either may be null); the saved volumes
    // are read again and the bars show them.
    virtual void Setup(CxWave* pMusic, CxWave* pWind);

    // [Driftfall] key of a volume (default 100), kept within 0 to 127.
    static int32_t ReadVolume(const char* pszKey);

    // Shows the credits modally over the dialog's place.
    void ShowCredits();
    // Asks the question and, on yes, deletes the three high-score files and tells
    // the parent.
    void ClearHighScores();

    CxButton& GetOkButton() { return m_OkButton; }
    CxButton& GetCancelButton() { return m_CancelButton; }
    CxButton& GetCreditsButton() { return m_CreditsButton; }
    CxButton& GetClearButton() { return m_ClearButton; }
    CxCheckButton& GetFullScreenCheck() { return m_FullScreenCheck; }
    CxHorizontalScrollBar& GetMusicBar() { return m_MusicBar; }
    CxHorizontalScrollBar& GetEffectsBar() { return m_EffectsBar; }
    int32_t GetMusicVolume() const { return m_nMusicVolume; }
    int32_t GetEffectVolume() const { return m_nEffectVolume; }
    CxWave* GetMusic() const { return m_pMusic; }
    CxWave* GetWind() const { return m_pWind; }

private:
    void MakeBar(CxHorizontalScrollBar& bar, int32_t x, int32_t y, const char* pszThumb, int32_t nPos);
    void RestoreMusic();

    CxButton m_OkButton;
    CxButton m_CancelButton;
    CxButton m_CreditsButton;
    CxButton m_ClearButton;
    CxCheckButton m_FullScreenCheck;
    CxHorizontalScrollBar m_MusicBar;
    CxHorizontalScrollBar m_EffectsBar;
    CxWave* m_pMusic; // borrowed from the menu
    CxWave* m_pWind;  // borrowed from the menu's snowfall
    CxWave m_FreezeSound;
    CxWave m_ExplosionSound;
    CxSprite m_Header;
    int32_t m_nMusicVolume;
    int32_t m_nEffectVolume;
};
