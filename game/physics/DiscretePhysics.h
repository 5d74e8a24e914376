// DiscretePhysics: the playfield's simulation of circular bodies among fixed edges.
// The world is plain data (two borrowed body lists and the contact constants); the
// collision steps are free functions over it, so a test steps bodies without sprites.
// A grid (SphereGrid) keeps sphere pairs that cannot touch from the pair tests.
#pragma once
#include "foundation/CxLinkedList.h"
#include "foundation/CxVector.h"
#include "game/physics/RigidLineBody.h"
#include "game/physics/SphereBody.h"
#include "game/physics/SphereGrid.h"

#include <cstdint>
#include <vector>

// The contact constants that change with the phase of play.
struct ST_PHYSICS_PHASE {
    float fRestitution;    // e
    float fDeadZone;       // k
    float fDeadZoneFactor; // f
    int bResting;          // support-based resting
    int bContactGravity;   // touching bodies fall at 0.7 of gravity
};

// Construction and play; a won field draining out.
extern const ST_PHYSICS_PHASE g_PlayPhysics;
extern const ST_PHYSICS_PHASE g_DrainingPhysics;

// Sub-steps per tick from the level start and while draining.
const int32_t PHYSICS_SUB_STEPS = 2;
// Speed cap until the room sets its own.
const float PHYSICS_NO_SPEED_CAP = 99999.0f;

class DiscretePhysics {
public:
    DiscretePhysics();
    // Empties both lists; the bodies belong to others.
    virtual ~DiscretePhysics();

    void SetPhase(const ST_PHYSICS_PHASE& phase);

    // 1 when the body's circle overlaps one of the sphere list (touching circles
    // do not overlap); the body itself is skipped.
    int Overlaps(const SphereBody& body) const;
    // Removes the body's node, when it has one.
    void RemoveSphere(SphereBody* pBody);
    void RemoveLine(RigidLineBody* pLine);
    // Both lists emptied.
    void RemoveAll();

    // One tick: sub-steps of dt = timeScale / subSteps; nothing at a time scale of 0.
    void Step(float fTimeScale, int32_t nSubSteps);

    CxLinkedList<SphereBody*> m_Spheres;  // borrowed
    CxLinkedList<RigidLineBody*> m_Lines; // borrowed
    float m_fSpeedCap;
    float m_fGravity;
    float m_fRestitution;    // e
    float m_fDamping;        // D, 1.0: damping has no effect
    float m_fDeadZone;       // k
    float m_fDeadZoneFactor; // f
    int m_bResting;
    int m_bContactGravity;
    int m_bHigherYields; // the higher body is moved out of an overlap
    int m_bBoxTest;      // edges out of reach by their bounding box are skipped
    int m_bOneSided;     // an edge answers only a body moving into it
    int m_bMassImpulse;  // sphere pairs exchange momentum by mass
    // Sphere pairs that cannot touch are skipped by a grid; 0 tests every pair.  The
    // pairs that are tested come in the same order, so the results are the same bits.
    int m_bBroadPhase;

private:
    // The highest contact normal on each side; a body rests only with support below
    // it on both sides.
    struct Support {
        float left, right;
        void Offer(const CxVector& normal);
    };
    // Tests one sphere (index self of the step's bodies, or -1 without the broad
    // phase) against every edge and sphere, then its resting state.
    void TestContacts(SphereBody& s, int32_t self);
    // The sphere against the spheres the grid finds near it, in list order.
    void TestNearSpheres(SphereBody& s, int32_t self, Support& support);
    // One pair: a contact sets s touching and, when t is settled, offers support.
    bool TouchSphere(SphereBody& s, SphereBody& t, Support& support);
    // The same for a t that is not s.
    bool TouchOther(SphereBody& s, SphereBody& t, Support& support);
    // The grid from the centres now.
    void BuildGrid();
    // A body moved: the grid follows it once it strays from its place.
    void NoteMove(int32_t index);
    void Integrate(float dt);

    SphereGrid m_Grid;
    std::vector<SphereBody*> m_Bodies; // the sphere list of this step, by index
    std::vector<int32_t> m_Near;       // the candidates of one sphere (room for every body)
};

// Contact tests.  Each returns 1 within 0.5 pixel of touching and gives the unit
// normal from a towards what it touches; overlap and velocities are resolved.
// Coincident centres (or a centre on an end point) give the normal (0, 1).
// a must be simulated.
int CollideSpheres(const DiscretePhysics& world, SphereBody& a, SphereBody& b, CxVector& normal);
// The segment has rounded ends; a zero-length edge acts as its end point.
int CollideLine(const DiscretePhysics& world, SphereBody& a, const RigidLineBody& line, CxVector& normal);

// 1 when the body rests or both velocity components lie strictly within 1.6.
int IsSettled(const SphereBody& body);
// 1 when a is the body to move out of an overlap with other.
int ShouldYield(const DiscretePhysics& world, const SphereBody& a, const SphereBody& other);
