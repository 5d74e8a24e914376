// The playfield room without the application: a fixture that builds the room on the
// test clock with rules set in the test (three levels, no balls of their own, the
// shipped playfield rectangle of 396 x 420 at (176, 0) in a 640 x 480 room unless the
// test names another) and puts balls, clicks and the room's debris field within
// reach of a test.
#pragma once
#include "game/app/CDriftfallApp.h"
#include "game/data/GameRules.h"
#include "game/play/RockField.h"
#include "game/rooms/CGameRoom.h"
#include "platform/PlatTest.h"
#include "tests/support/AppFrameSupport.h"
#include "tests/support/SurfaceTestUtil.h"

#include <cstring>
#include <memory>

namespace roomtest {

// The room with its protected set-up steps reachable.
class TestRoom : public CGameRoom {
public:
    using CGameRoom::LoadSounds;
};

struct BallPlace {
    int32_t color;
    float x, y;
    int large;
    int frozen;
};

class GameRoomTest : public apptest::AppTest {
protected:
    void SetUp() override
    {
        apptest::AppTest::SetUp();
        SetModalPassFunc(nullptr); // dialogs end at once
        PlatSetTestClock(1, 10000);
        ResetGameRules();
        g_Rules.nFPS = 25;
        g_Rules.nLevels = 3;
        g_Rules.fTouchingTolerance = 2.0f;
        g_Rules.nBadClickPenalty = 20;
        g_Rules.nMaxPlayingBalls = 100;
        g_Rules.nClusterFreezeSize = 3;
        std::strcpy(g_Rules.szBreakEndBalls, "MANUAL");
        std::strcpy(g_Rules.szSnowArea, "NONE");
        for (int32_t level = 1; level <= 3; level++) {
            ST_LEVEL_SETTINGS& s = g_Rules.levels[level];
            s.nNumRandomStartBalls = 0;
            s.nNumEndBalls = 0;
            s.nMeterMax = 100;
            s.nBallDropRate = 0;
            s.nNumBallColors = 5;
            s.bEarthquakeBall = 0;
            s.bColorRemoveBalls = 0;
            s.szDialogHeader[0] = s.szDialogText[0] = 0;
            for (int32_t n = 0; n < DRIFT_SCORE_LENGTHS; n++)
                g_Rules.scores[level][n] = n * 10;
        }
        g_nGameMode = 0;
        m_room = std::make_unique<TestRoom>();
        kivtest::WriteBytes(m_folder / "polydata.ini", PlayfieldConsts());
        m_room->GetStructureReader().Open((m_folder / "polydata.ini").c_str());
        m_room->ReadPlayfieldRect();
    }
    // The structure file's playfield, without structures.
    virtual const char* PlayfieldConsts() const
    {
        return "[Consts]\nPlayFieldCoords=176, 0\nPlayFieldWidth=396\nPlayFieldHeight=420\nGapCenterX=198\n";
    }
    void TearDown() override
    {
        m_room.reset();
        ResetGameRules();
        g_nGameMode = 0;
        PlatSetTestClock(0, 0);
        apptest::AppTest::TearDown();
    }
    // A level started with the rules as the test left them, in play.
    void Start()
    {
        m_room->StartLevel(1);
        m_room->SetPlayState(DRIFT_PLAY_PLAYING);
    }
    // The room's own 640 x 480 picture and its effects: the meter, the texts and, unless
    // the breaking effect is "OFF", the debris field over the whole room, whose pieces
    // get 6 x 6 pictures (a piece without one has no size and leaves at its first step).
    void MakeEffects()
    {
        m_room->Create(0, 0, 640, 480, nullptr, 0);
        m_room->CreateEffects();
        if (RockField* field = m_room->GetRockField())
            for (int32_t i = 0; i < KIV_ROCK_PICTURES; i++) {
                field->GetPicture(i).m_nError = 0; // the missing file's
                field->GetPicture(i).CreateSurface(6, 6, 16, -1);
            }
    }
    ColoredBall* Put(const BallPlace& p)
    {
        ColoredBall* ball = new ColoredBall;
        ball->AttachTo(m_room.get());
        ball->Setup(p.x, p.y, 0.0f, 0.0f, 1, p.color, p.large);
        if (p.frozen)
            ball->SetFrozen(1);
        m_room->GetBalls().AddTail(ball);
        m_room->GetPhysics().m_Spheres.AddTail(&ball->GetBody());
        return ball;
    }
    void Click(const ColoredBall* ball)
    {
        const SphereBody& b = ball->GetBody();
        m_room->OnLButtonDown(0, CxPoint(static_cast<int32_t>(b.x), static_cast<int32_t>(b.y)));
    }
    bool OnField(const ColoredBall* ball) { return m_room->GetBalls().Find(const_cast<ColoredBall*>(ball)) != nullptr; }
    int32_t Rocks() const { return m_room->GetRockField() ? m_room->GetRockField()->GetRocks().GetCount() : 0; }

    std::unique_ptr<TestRoom> m_room;
    surftest::ErrorRecorder m_recorder;
};

} // namespace roomtest
