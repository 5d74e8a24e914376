// The playfield room: construction, entry, effects and the playfield rectangle.
#include "game/rooms/CGameRoom.h"
#include "game/app/CDriftfallApp.h"
#include "game/data/GameRules.h"
#include "game/data/ValueRange.h"
#include "game/app/CFader.h"
#include "game/play/RockField.h"
#include "game/play/SnowField.h"
#include "game/play/StructureLoader.h"
#include "app/frame/CxWindowApp.h"
#include "app/frame/CxGameApp.h"
#include "app/frame/KivGamePath.h"
#include "app/widgets/CxDialogBox.h"
#include "foundation/kivmisc.h"
#include "graphics/CxFont.h"

#include <cstdio>

namespace {

struct ButtonPlace {
    int32_t nButton;
    const char* pszImage;
    int32_t x, y;
};
// In construction order.
const ButtonPlace kButtons[] = {
    {DRIFT_BTN_PAUSE, "$INSTALLPATH\\RES\\pause.tga", 68, 425},
    {DRIFT_BTN_HELP, "$INSTALLPATH\\RES\\help.tga", 102, 424},
    {DRIFT_BTN_NEW_GAME, "$INSTALLPATH\\RES\\newgame.tga", 26, 377},
    {DRIFT_BTN_MENU, "$INSTALLPATH\\RES\\menubtn.tga", 32, 424},
};

// Indexed by the DRIFT_SND_ values in LoadSounds, so the order must match that enum. A missing
// entry at the end would leave a null name.
const char* const kSoundFiles[DRIFT_SND_COUNT] = {
    "Clear_a_Lot.wav", "Clear_Min1.wav", "Clear_Min2.wav",  "driftfall.wav", "cheer.wav",         "explode1.wav",
    "explode2.wav",    "freeze.wav",     "ballsfreeze.wav", "linked.wav",    "levelcomplete.wav", "rumbleloop.wav",
};

const int32_t kLoopForever = 9999999;
const uint32_t kTextFlags = 0x4C; // centred, with shadow, one line
const uint32_t kTopZ = 0x3FFFFFFF;

} // namespace

// The owned pointers start as null, so the destructor can run its deletes even if the room was
// never entered.
CGameRoom::CGameRoom()
    : m_pBigEndBall(nullptr),
      m_pEarthquakeBall(nullptr),
      m_GameOverDialog(CDriftfallApp::GetGameFontID()),
      m_EndLevelDialog(CDriftfallApp::GetGameFontID()),
      m_HelpDialog(CDriftfallApp::GetGameFontID()),
      m_IntroDialog(CDriftfallApp::GetGameFontID()),
      m_YesNoDialog(CDriftfallApp::GetGameFontID()),
      m_pSnowField(nullptr),
      m_pEndChain(nullptr),
      m_pRockField(nullptr),
      m_pOpenDialog(nullptr),
      m_nPlayState(DRIFT_PLAY_IDLE),
      m_nSavedState(DRIFT_PLAY_IDLE),
      m_bWon(0),
      m_nEndBallCount(0),
      m_nPlayTicks(0),
      m_nDropInterval(0),
      m_nLevelPoints(0),
      m_nCascadeCount(0),
      m_bEarthquakeBall(0),
      m_nEarthquakeStart(0),
      m_nEarthquakeStop(0),
      m_nSubSteps(PHYSICS_SUB_STEPS),
      m_fSpeedFactor(1.0f),
      m_fTimeScale(1.0f),
      m_anPoints{},
      m_nExtraRemoval(0),
      m_nCurrentLevel(1),
      m_nLevelCount(10),
      m_fRumbleStart(0.65f),
      m_anDropSchedule{},
      m_nEffectVolume(0),
      m_Playfield{213.0f, 700.0f, 0.0f, 560.0f, 487.0f, 560.0f, 300.0f, 300.0f}
{
    // ReadFiles turns this number into the names of the files to read, so another mode has to be
    // set after construction and before OnEnter.
    g_nGameMode = 0;
    for (const ButtonPlace& b : kButtons) {
        CxButton& button = GetButton(b.nButton);
        button.SetStateFrames(0, 1, 2, 1, 0);
        button.SetZ(0);
        button.Load(BuildGamePath("%s", b.pszImage), 3);
        button.AttachTo(this);
        button.Show(b.x, b.y, KIV_ANCHOR_TOPLEFT);
    }
    // With six digits a score of 1234567 is shown as 234567.
    m_Score.Setup(6, BuildGamePath("$INSTALLPATH\\res\\scorenums.tga"), 0, 1);
    m_Score.SetValue(0);
    m_Score.AttachTo(this);
    m_Score.Show(27, 127, KIV_ANCHOR_TOPLEFT);
}

CGameRoom::~CGameRoom()
{
    // A room destroyed without leaving (the application's shut-down) still frees
    // what the play made.
    RemoveAllBalls();
    DeleteEndChain();
    DeleteEffectFields();
    m_Physics.RemoveAll();
    DeleteStructures();
}

void CGameRoom::DeleteEffectFields()
{
    // Deleting null does nothing, and the reset to null makes repeated calls harmless:
    // CreateEffects calls this before it makes new fields, and the destructor calls it again.
    delete m_pRockField;
    m_pRockField = nullptr;
    delete m_pSnowField;
    m_pSnowField = nullptr;
}

void CGameRoom::DeleteEndChain()
{
    // Frees the list and its nodes only; the balls in it are not deleted here.
    delete m_pEndChain;
    m_pEndChain = nullptr;
}

const ST_LEVEL_SETTINGS& CGameRoom::GetLevelSettings() const
{
    // A level outside the table falls back to slot 0, so the reference returned is valid for a
    // value such as -1 or DRIFT_LEVEL_SLOTS too.
    const int32_t n = m_nCurrentLevel >= 0 && m_nCurrentLevel < DRIFT_LEVEL_SLOTS ? m_nCurrentLevel : 0;
    return g_Rules.levels[n];
}

CxButton& CGameRoom::GetButton(int32_t i)
{
    // Any index other than the three named, even one out of range, gives the new-game button.
    switch (i) {
    case DRIFT_BTN_MENU:
        return m_MenuButton;
    case DRIFT_BTN_HELP:
        return m_HelpButton;
    case DRIFT_BTN_PAUSE:
        return m_PauseButton;
    default:
        return m_NewGameButton;
    }
}

void CGameRoom::OnQuit()
{
    if (m_pOpenDialog)
        m_pOpenDialog->EndModal();
}

void CGameRoom::ReadPlayfieldRect() { m_StructureReader.GetPlayfieldRect(&m_Playfield); }

void CGameRoom::LoadStructures()
{
    // Remembers where the list ended, so that only the structures appended below give their edges
    // to the physics. With three present and two added, the loop starts at the fourth; with an
    // empty list it starts at the head. Starting at the head every time would enter the older
    // edges twice.
    CxListNode<PolygonalStructure*>* last = m_Structures.GetTail();
    ::LoadStructures(m_StructureReader, GetGameModeName(g_nGameMode), m_Structures);
    for (CxListNode<PolygonalStructure*>* n = last ? last->m_pNext : m_Structures.GetHead(); n; n = n->m_pNext)
        AddEdges(n->m_Data);
    ReadPlayfieldRect();
}

void CGameRoom::AddEdges(PolygonalStructure* pStructure)
{
    // The physics list borrows these pointers and the structure keeps the edges, which is why
    // DeleteStructures takes them out of the physics before deleting.
    for (CxListNode<RigidLineBody*>* e = pStructure->GetEdges().GetHead(); e; e = e->m_pNext)
        m_Physics.m_Lines.AddTail(e->m_Data);
}

void CGameRoom::DeleteStructures()
{
    // A separate first pass: every edge leaves the physics world while all structures still exist,
    // so the world is never left with a pointer to a deleted line.
    for (CxListNode<PolygonalStructure*>* n = m_Structures.GetHead(); n; n = n->m_pNext) {
        for (CxListNode<RigidLineBody*>* e = n->m_Data->GetEdges().GetHead(); e; e = e->m_pNext)
            m_Physics.RemoveLine(e->m_Data);
    }
    for (CxListNode<PolygonalStructure*>* n = m_Structures.GetHead(); n; n = n->m_pNext)
        delete n->m_Data;
    // The nodes still hold pointers to deleted structures until this call.
    m_Structures.RemoveAll();
}

// The structure file is read first, and the rules file only if the structures were accepted. Both
// write to the same report, and a refusal by either becomes the return value.
int32_t CGameRoom::ReadFiles()
{
    // One report of what both files gave outside its range.
    CValueReport report;
    const char* mode = GetGameModeName(g_nGameMode);
    m_StructureReader.Open(BuildGamePath("$INSTALLPATH\\CONFIG\\polydata.ini"));
    // The origin and the playfield rectangle; a field too small to play in, or walls
    // that cannot be built, refuse the file.
    int32_t refused = ReadStructureFile(m_StructureReader, mode, &m_Playfield, &report);
    if (!refused) {
        m_RulesReader.Open(BuildGamePath("$INSTALLPATH\\CONFIG\\%s.ini", mode));
        char name[40];
        // The bare file name, without the folder, goes to ReadModeRules; longer names are cut at
        // 39 characters.
        std::snprintf(name, sizeof(name), "%s.ini", mode);
        refused = ReadModeRules(m_RulesReader, name, &report);
    }
    // Reached on success and on refusal alike, so values that were merely replaced are told as
    // well.
    report.Flush();
    return refused;
}

void CGameRoom::PaintBackdrop()
{
    Create(0, 0, 640, 480, nullptr, 0);
    // Without an image the entry still goes on; CreateEffects then takes its text colour from
    // GameColor.
    if (CreateImage(640, 480, 16) != 0 || !m_pImage)
        return;
    char background[DRIFT_TEXT_SIZE];
    // Needs the rules file that ReadFiles opened. The section is "Level1" whatever the current
    // level, and the default name serves when the key is absent.
    m_RulesReader.GetString("Level1", "Background", background, g_Rules.defaults.szBackground, sizeof(background));
    struct Layer {
        CxString path;
        int32_t x, y;
    };
    // Painted in this order, so a later picture covers an earlier one where they overlap.
    const Layer layers[] = {
        {BuildGamePath("$INSTALLPATH\\RES\\gamemenu.tga"), 0, 0},
        {BuildGamePath("$INSTALLPATH\\RES\\%s.tga", GetGameModeName(g_nGameMode)), 60, 47},
        {BuildGamePath("$INSTALLPATH\\RES\\%s", background), 160, 0},
    };
    for (const Layer& layer : layers) {
        CxDrawSurface picture;
        // A picture that fails to load leaves out its own layer only.
        if (picture.Load(layer.path, 0) == 0 && picture.IsCreated())
            picture.BltTo(m_pImage, layer.x, layer.y, nullptr, -1, nullptr);
    }
}

void CGameRoom::LoadSounds()
{
    // Set beforehand so that the volume is defined even when there is no application object to
    // ask.
    m_nEffectVolume = KIV_DEFAULT_VOLUME;
    if (g_pApp)
        g_pApp->GetInt("Driftfall", "SoundEffectVolume", &m_nEffectVolume, KIV_DEFAULT_VOLUME);
    for (int32_t i = 0; i < DRIFT_SND_COUNT; i++) {
        CxWave& sound = m_aSounds[i];
        sound.Load(BuildGamePath("$INSTALLPATH\\RES\\%s", kSoundFiles[i]));
        // Only the rumble repeats among the effects; it gets both the device loop flag and the
        // endless count.
        if (i == DRIFT_SND_RUMBLE) {
            sound.m_nPlayFlags |= KIV_SOUND_DEVICE_LOOPS;
            sound.m_nLoopCount = kLoopForever;
        }
        sound.SetVolume(m_nEffectVolume);
    }
    int32_t musicVolume = KIV_DEFAULT_VOLUME;
    if (g_pApp)
        g_pApp->GetInt("Driftfall", "MusicVolume", &musicVolume, KIV_DEFAULT_VOLUME);
    m_Music.Load(BuildGamePath("$INSTALLPATH\\RES\\music0.wav"));
    m_Music.SetVolume(musicVolume);
    // The count is set before Play so that the music starts out as a loop.
    m_Music.m_nLoopCount = kLoopForever;
    m_Music.Play();
}

int32_t CGameRoom::OnEnter()
{
    m_nError = 0; // a refusal at the last entry does not count against this one
    m_nPlayState = DRIFT_PLAY_IDLE;
    m_nExtraRemoval = 0;
    const int32_t refused = ReadFiles();
    if (refused) {
        // Nothing of this entry has been made yet: backdrop, sounds, effects and update timer all
        // come after this point.
        if (CxGameApp* app = CxGameApp::GetGameApp())
            app->PopRoom();
        m_nError = refused;
        return m_nError;
    }
    m_Physics.m_fGravity = g_Rules.fGravity;
    // The file gives a factor, not a speed: 1.5 makes a cap of 30.
    m_Physics.m_fSpeedCap = g_Rules.fSpeedCapFactor * 20.0f;
    m_fRumbleStart = g_Rules.fRumbleStartPercent;
    m_nLevelCount = g_Rules.nLevels;
    m_nCurrentLevel = 1;
    // Comes before CreateEffects, which takes the pixel format from the backdrop image and the
    // debris field's size from the window created here.
    PaintBackdrop();
    AttachTo(nullptr);
    Show(0, 0, KIV_ANCHOR_TOPLEFT);
    LoadSounds();
    CreateEffects();
    const CxWindowApp* app = CxWindowApp::GetWindowApp();
    if (app && (app->GetState() & KIV_STATE_DDRAWLIVE))
        FadeIn(0xFFFFFF, this);
    // The period is in whole milliseconds with the fraction dropped: 40 updates per second give 25
    // ms, 60 give 16 ms. The rate must not be 0.
    m_UpdateTimer.Start(static_cast<uint32_t>(1000 / g_Rules.nFPS));
    // Last, since the game starts on the rules, sounds and effects prepared above.
    NewGame();
    return m_nError;
}

void CGameRoom::CreateEffects()
{
    // The meter: the full picture, an image of its size filled with its key.
    m_Meter.GetFullPicture().Load(BuildGamePath("$INSTALLPATH\\RES\\meterfull.tga"), 0);
    CxDrawSurface& full = m_Meter.GetFullPicture();
    // The meter draws into an image of its own, as large as the full picture. Filling it with the
    // colour key makes it wholly transparent, which is the empty meter.
    if (full.IsCreated() && m_Meter.CreateImage(full.GetWidth(), full.GetHeight(), 16) == 0 && m_Meter.GetImage()) {
        m_Meter.SetColorKey(static_cast<int32_t>(full.GetPixel(0, 0)));
        m_Meter.GetImage()->FillRect(nullptr, static_cast<uint32_t>(m_Meter.GetColorKey()));
    }
    // The maximum goes first because SetValue limits the value to it.
    m_Meter.SetMax(100);
    m_Meter.SetValue(0);
    m_Meter.AttachTo(this);
    m_Meter.Show(584, 50, KIV_ANCHOR_TOPLEFT);

    const int32_t font = CDriftfallApp::GetGameFontID();
    m_LevelText.Create(0, 0, 100, 80, nullptr, 0);
    m_LevelText.SetFont(font);
    m_LevelText.SetTextSize(60);
    m_LevelText.SetTextColor(CDriftfallApp::GameColor(179, 11, 11));
    m_LevelText.SetTextFlags(kTextFlags);
    m_LevelText.SetShadowColor(0);
    m_LevelText.AttachTo(this);
    m_LevelText.SetText(FormatString("%d", m_nCurrentLevel));
    m_LevelText.Show(84, 232, KIV_ANCHOR_TOP);

    // The colour is converted to the pixel format of the backdrop when there is one.
    const int32_t textColor =
        m_pImage ? static_cast<int32_t>(m_pImage->RGBToPixel(166, 202, 240)) : CDriftfallApp::GameColor(166, 202, 240);
    m_CenterText.Create(0, 0, 100, 40, this, 0);
    m_CenterText.SetFont(font);
    m_CenterText.SetTextFlags(m_CenterText.GetTextFlags() | kTextFlags);
    m_CenterText.SetTextSize(32);
    m_CenterText.SetTextColor(textColor);
    m_CenterText.SetShadowColor(0);
    m_CenterText.SetZ(kTopZ);
    // Centre of the playfield, cut to whole pixels: left 213 and width 487 give 456.5, so x is
    // 456. The text is only placed here, without a call to Show.
    m_CenterText.SetPosition(static_cast<int32_t>(m_Playfield.left + m_Playfield.width * 0.5f),
                             static_cast<int32_t>(m_Playfield.top + m_Playfield.height * 0.5f), KIV_ANCHOR_CENTER);

    m_BannerText.Create(0, 0, 200, 60, this, 0);
    m_BannerText.SetFont(font);
    m_BannerText.SetTextFlags(m_BannerText.GetTextFlags() | kTextFlags);
    m_BannerText.SetTextSize(48);
    m_BannerText.SetTextColor(textColor);
    m_BannerText.SetShadowColor(0);
    m_BannerText.SetZ(0);
    m_BannerText.SetPosition(static_cast<int32_t>(m_Playfield.left + m_Playfield.width * 0.5f), 100, KIV_ANCHOR_CENTER);
    m_BannerText.SetRerenderAlways(true);

    // The room is entered once per game, so fields left from an earlier entry must go before the
    // pointers are overwritten.
    DeleteEffectFields();
    // With "OFF", in any case of letters, m_pRockField stays null, so code that uses the field has
    // to test it.
    if (m_strBreakingEffect.CompareNoCase("OFF") != 0) {
        m_pRockField = new RockField;
        m_pRockField->Create(0, 0, GetWidth(), GetHeight(), nullptr, 0);
        m_pRockField->SetZ(kTopZ);
        m_pRockField->AttachTo(this);
        m_pRockField->Show(0, 0, KIV_ANCHOR_TOPLEFT);
    }
    if (CxString(g_Rules.szSnowArea).CompareNoCase("NONE") != 0) {
        // Snow is placed relative to the debris field if there is one; otherwise it takes the top
        // z itself.
        m_pSnowField = new SnowField;
        if (m_pRockField)
            m_pSnowField->PlaceAbove(m_pRockField);
        else
            m_pSnowField->SetZ(kTopZ);
        // Attached but not running: a new SnowField is stopped until Start, which uses the size
        // the field has at that time.
        m_pSnowField->AttachTo(this);
    }
}
