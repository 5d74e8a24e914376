// CStartGameDialog: set-up for a mode and the two buttons.
#include "game/dialogs/CStartGameDialog.h"
#include "game/app/CDriftfallApp.h"
#include "game/data/HighScoreFile.h"
#include "game/dialogs/COptionsDialog.h"
#include "app/frame/CxGameApp.h"
#include "app/frame/KivGamePath.h"
#include "foundation/CxOption.h"
#include "foundation/kivmisc.h"

namespace {

// One panel serves any game mode: Setup must run before the panel is used, and may run again to
// switch modes. It takes the mode's name and derives from it the header picture, the rules file
// and the score file. Start then publishes the stored mode and pushes the room, while Cancel only
// asks the parent to close the panel.
const int32_t kInstructionSize = 20;
const int32_t kTitleSize = 30;
const uint32_t kInstructionFlags = 0xCC; // word wrap, shadow, centred
const uint32_t kTitleFlags = 0x4C;       // shadow, centred
const int32_t kRowX = 24;
const int32_t kRowTop = 154;
const int32_t kRowOverlap = 10; // rows stand closer than their height

} // namespace

CStartGameDialog::CStartGameDialog(int32_t nFontID) : CommonDialog(nFontID), m_nMode(0)
{
    MakeButton(m_StartButton, "startbtn.tga", 163, 271);
    MakeButton(m_CancelButton, "cancelbtn.tga", 47, 271);
    m_StartSound.Load(BuildGamePath("$INSTALLPATH\\RES\\yodel.wav"));
}

CStartGameDialog::~CStartGameDialog() {}

void CStartGameDialog::OnNotify(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t nData)
{
    if (!IsButtonNotice(nType, pSender, nCode, nData))
        return;
    if (nCode != KIV_BN_CLICKED)
        return;
    if (pSender == &m_StartButton) {
        // The mode is published before the room is pushed, so it is already in place when the room
        // starts.
        g_nGameMode = m_nMode;
        if (CxGameApp* app = CxGameApp::GetGameApp())
            app->PushRoom(1);
        // The volume is read at the click, so a change saved in the options panel since this
        // dialog was built is heard.
        m_StartSound.SetVolume(COptionsDialog::ReadVolume("SoundEffectVolume"));
        m_StartSound.Play();
    } else if (pSender == &m_CancelButton) {
        if (m_pParent)
            m_pParent->Notify(DRIFT_NOTIFY_CLOSE_DIALOG, nullptr, 0, 0);
    }
}

void CStartGameDialog::Setup(int32_t nMode)
{
    m_nMode = nMode;
    const char* name = GetGameModeName(nMode);

    LoadPicture(m_Header, FormatString("hdr_%s.tga", name));
    m_Header.Show(50, 15, KIV_ANCHOR_TOPLEFT);

    {
        CxOptions rules;
        rules.Open(BuildGamePath("$INSTALLPATH\\CONFIG\\%s.ini", name));
        char text[256];
        rules.GetString("Driftfall", "InstructionText", text, "", sizeof(text));
        if (text[0]) {
            MakeText(m_Instructions, 24, 60, 231, 62, kInstructionFlags);
            m_Instructions.SetText(text);
            m_Instructions.SetTextSize(kInstructionSize);
            m_Instructions.SetTextColor(CDriftfallApp::GameColor(41, 36, 68));
            m_Instructions.Show();
        }
    }

    for (CHighScore& row : m_aRows)
        row.Destroy();
    m_TableTitle.Hide();

    // The table lives where the game keeps its scores (the data folder when the
    // install folder cannot be written, the install folder's table until then).
    HighScoreFile table;
    const int32_t error = table.LoadMode(name);
    if (!table.HasFile())
        return; // no file: no table

    MakeText(m_TableTitle, 0, 0, 200, 40, kTitleFlags);
    m_TableTitle.SetText("HIGH SCORES");
    m_TableTitle.SetTextSize(kTitleSize);
    m_TableTitle.Show(140, 125, KIV_ANCHOR_TOP);
    // A short file shows what it holds; one that cannot be opened shows no rows.
    if (error != 0 && error != KIV_ERR_READ)
        return;
    ShowRows(table);
}

void CStartGameDialog::ShowRows(const HighScoreFile& table)
{
    for (int32_t i = 0; i < kRows; i++) {
        CHighScore& row = m_aRows[i];
        row.SetEntry(i, table.GetName(i), table.GetScore(i));
        row.AttachTo(this);
        // For a row 34 high the step is 24, which puts the rows at 154, 178, 202, 226 and 250.
        row.Show(kRowX, kRowTop + i * (row.GetHeight() - kRowOverlap), KIV_ANCHOR_TOPLEFT);
    }
}
