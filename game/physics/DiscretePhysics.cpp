// DiscretePhysics: sphere and edge contacts, support-based resting and the sub-steps.
// Everything is single precision and evaluated in a fixed order, so every build of
// the game (normal or sanitizer, no contraction, no fast-math) steps the same bits.
#include "game/physics/DiscretePhysics.h"

#include <algorithm>
#include <cassert>
#include <cmath>

const ST_PHYSICS_PHASE g_PlayPhysics = {0.8f, 0.3f, 0.6f, 1, 1};
const ST_PHYSICS_PHASE g_DrainingPhysics = {0.6f, 0.0f, 1.0f, 0, 0};

namespace {

const float kContactMargin = 0.5f; // contacts count this close to touching
const float kTangentKeep = 0.99f;
const float kRestSpeed = 0.8f;    // below it a supported body may rest
const float kSettledSpeed = 1.6f; // below it a body counts as settled
const float kNoSupport = -999.0f;
const float kContactGravity = 0.7f;

// The broad phase.  A sphere's candidates come from a circle around it whose radius
// spans, past the contact reach, kMostDrift (no body lies farther from its place in
// the grid: the grid puts a body again where it is once it has moved farther),
// kRegatherSlack (the sphere is followed, and its candidates gathered again once it
// has moved farther) and kGridSlack for rounding.  The circle is the same size for
// every sphere of a size.  A reach beyond kFarReach tests every pair.
const float kMostDrift = 4.0f;
const float kRegatherSlack = 2.0f;
const float kGridSlack = 1.0f;
const float kFarReach = 1.0e5f;

bool Within(float v, float limit) { return v > -limit && v < limit; }

// Restitution first, then the dead zone: x - k above k, x * f within it, x + k below -k.
float DampNormal(const DiscretePhysics& w, float x)
{
    x = x * w.m_fRestitution;
    if (x > w.m_fDeadZone)
        return x - w.m_fDeadZone;
    if (x < -w.m_fDeadZone)
        return x + w.m_fDeadZone;
    return x * w.m_fDeadZoneFactor;
}

// A resting body stays at rest only when its new velocity is slow, and then stops.
void ApplyRestingRule(SphereBody& b)
{
    if (Within(b.vx, kRestSpeed) && Within(b.vy, kRestSpeed)) {
        b.vx = 0.0f;
        b.vy = 0.0f;
    } else {
        b.flags &= ~SPHERE_RESTING;
    }
}

// (dx, dy) / dist; at dist 0 the direction is up, so the tested body is pushed up
// and its contact normal points down.
void UnitFrom(float dx, float dy, float dist, float& ux, float& uy)
{
    if (dist > 0.0f) {
        ux = dx / dist;
        uy = dy / dist;
    } else {
        ux = 0.0f;
        uy = -1.0f;
    }
}

// Moves the centre to (nx, ny) unless the straight path crosses an edge; then it
// stops halfway to the first edge crossed, still on its own side, and the next edge
// test pushes it back out.  A ball pressed into an edge by others or kicked into it
// faster than its radius per sub-step so never passes the edge.
const float kJointSlack = 0.05f; // an edge's ends reach this far, so joints are closed

bool Crosses(const RigidLineBody& l, float ax, float ay, float bx, float by, float& t)
{
    const float L = l.length;
    if (!(L > 0.0f))
        return false;
    if (std::max(ax, bx) < std::min(l.x1, l.x2) - kJointSlack ||
        std::min(ax, bx) > std::max(l.x1, l.x2) + kJointSlack ||
        std::max(ay, by) < std::min(l.y1, l.y2) - kJointSlack || std::min(ay, by) > std::max(l.y1, l.y2) + kJointSlack)
        return false;
    const float dx = (l.x2 - l.x1) / L;
    const float dy = (l.y2 - l.y1) / L;
    const float nx = dy, ny = -dx;
    const float sa = (ax - l.x1) * nx + (ay - l.y1) * ny;
    const float sb = (bx - l.x1) * nx + (by - l.y1) * ny;
    if (!((sa > 0.0f && sb <= 0.0f) || (sa < 0.0f && sb >= 0.0f)))
        return false;
    t = sa / (sa - sb);
    const float cx = ax + t * (bx - ax) - l.x1;
    const float cy = ay + t * (by - ay) - l.y1;
    const float q = cx * dx + cy * dy;
    return q >= -kJointSlack && q <= L + kJointSlack;
}

// The smallest fraction of the path at which it crosses an edge; 1 when none.
float FirstCrossing(const DiscretePhysics& w, float ax, float ay, float bx, float by)
{
    float first = 1.0f;
    bool any = false;
    for (CxListNode<RigidLineBody*>* n = w.m_Lines.GetHead(); n; n = n->m_pNext) {
        float t;
        if (Crosses(*n->m_Data, ax, ay, bx, by, t) && (!any || t < first)) {
            first = t;
            any = true;
        }
    }
    return any ? first : 2.0f;
}

void MoveTo(const DiscretePhysics& w, SphereBody& b, float nx, float ny)
{
    const float t = FirstCrossing(w, b.x, b.y, nx, ny);
    if (t > 1.0f) {
        b.x = nx;
        b.y = ny;
        return;
    }
    const float h = 0.5f * t;
    const float hx = b.x + h * (nx - b.x);
    const float hy = b.y + h * (ny - b.y);
    if (FirstCrossing(w, b.x, b.y, hx, hy) > 1.0f) {
        b.x = hx;
        b.y = hy;
    } // else: too close to the edge to move safely; the centre stays
}

// On one axis: the centre cannot reach the segment's extent.
bool OutOfReach(float c, float reach, float p1, float p2)
{
    if (c >= p1)
        return c - reach > std::max(p1, p2);
    return c + reach < std::min(p1, p2);
}

// The sphere against a fixed point of radius 0 (an end of a segment).
int CollidePoint(const DiscretePhysics& w, SphereBody& a, float ex, float ey, CxVector& normal)
{
    const float reach = a.radius + kContactMargin;
    const float dx = a.x - ex;
    const float dy = a.y - ey;
    const float d2 = dx * dx + dy * dy;
    if (d2 > reach * reach)
        return 0;
    const float dist = std::sqrt(d2);
    float ux, uy;
    UnitFrom(dx, dy, dist, ux, uy);
    if (dist <= a.radius) {
        SphereBody point; // not simulated: the sphere always yields to it
        point.x = ex;
        point.y = ey;
        point.mass = 0.0f;
        if (ShouldYield(w, a, point)) {
            const float p = a.radius - dist;
            MoveTo(w, a, a.x + p * ux, a.y + p * uy);
        }
        const float vn = a.vx * ux + a.vy * uy;
        if (vn <= 0.0f) {
            const float tx = -uy, ty = ux;
            const float vt = a.vx * tx + a.vy * ty;
            const float vn2 = -DampNormal(w, vn);
            const float vt2 = vt * kTangentKeep;
            a.vx = vn2 * ux + vt2 * tx;
            a.vy = vn2 * uy + vt2 * ty;
        }
        if (w.m_bResting && a.IsResting())
            ApplyRestingRule(a);
    }
    normal = CxVector(-ux, -uy, 0.0f);
    return 1;
}

} // namespace

int IsSettled(const SphereBody& body)
{
    return body.IsResting() || (Within(body.vx, kSettledSpeed) && Within(body.vy, kSettledSpeed)) ? 1 : 0;
}

int ShouldYield(const DiscretePhysics& world, const SphereBody& a, const SphereBody& other)
{
    if (!a.IsSimulated())
        return 0;
    if (!other.IsSimulated())
        return 1;
    if (world.m_bResting) {
        if (a.IsResting() && other.IsResting())
            return 0;
        if (a.IsResting() != other.IsResting())
            return a.IsResting() ? 0 : 1;
    }
    if (world.m_bHigherYields)
        return a.y < other.y ? 1 : 0;
    return a.y > other.y ? 1 : 0;
}

int CollideSpheres(const DiscretePhysics& world, SphereBody& a, SphereBody& b, CxVector& normal)
{
    assert(a.IsSimulated());
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float R = a.radius + b.radius;
    const float reach = R + kContactMargin;
    const float d2 = dx * dx + dy * dy;
    if (d2 > reach * reach)
        return 0;

    const float dist = std::sqrt(d2);
    float ux, uy; // from b to a
    UnitFrom(dx, dy, dist, ux, uy);
    const float tx = -uy, ty = ux;
    normal = CxVector(-ux, -uy, 0.0f);
    if (dist > R || (world.m_bResting && a.IsResting() && b.IsResting()))
        return 1;

    const float an = a.vx * ux + a.vy * uy;
    const float bn = b.vx * ux + b.vy * uy;
    const float at = a.vx * tx + a.vy * ty;
    const float bt = b.vx * tx + b.vy * ty;
    const float p = R - dist;

    if (ShouldYield(world, a, b))
        MoveTo(world, a, a.x + p * ux, a.y + p * uy);
    else
        MoveTo(world, b, b.x - p * ux, b.y - p * uy);

    if (an <= bn) {
        float an2 = DampNormal(world, an);
        float bn2 = DampNormal(world, bn);
        const float at2 = at * kTangentKeep;
        const float bt2 = bt * kTangentKeep;
        if (b.IsSimulated()) {
            if (world.m_bMassImpulse) {
                // J = 2 (a_n - b_n) m_a m_b / (m_a + m_b)
                const float J = 2.0f * (an2 - bn2) * a.mass * b.mass / (a.mass + b.mass);
                an2 = an2 - J / a.mass;
                bn2 = bn2 + J / b.mass;
            } else {
                std::swap(an2, bn2);
            }
            b.vx = bn2 * ux + bt2 * tx;
            b.vy = bn2 * uy + bt2 * ty;
        } else {
            an2 = -an2;
            b.vx = 0.0f;
            b.vy = 0.0f;
        }
        a.vx = an2 * ux + at2 * tx;
        a.vy = an2 * uy + at2 * ty;
    }

    if (world.m_bResting) {
        if (a.IsResting())
            ApplyRestingRule(a);
        else if (b.IsResting())
            ApplyRestingRule(b);
    }
    return 1;
}

int CollideLine(const DiscretePhysics& world, SphereBody& a, const RigidLineBody& line, CxVector& normal)
{
    const float reach = a.radius + kContactMargin;
    if (world.m_bBoxTest && (OutOfReach(a.x, reach, line.x1, line.x2) || OutOfReach(a.y, reach, line.y1, line.y2)))
        return 0;
    const float L = line.length;
    if (!(L > 0.0f))
        return CollidePoint(world, a, line.x1, line.y1, normal); // no direction to divide by

    const float dx = (line.x2 - line.x1) / L;
    const float dy = (line.y2 - line.y1) / L;
    float nx = dy, ny = -dx;
    const float cx = a.x - line.x1;
    const float cy = a.y - line.y1;
    float s = cx * nx + cy * ny;
    if (s < 0.0f) {
        nx = -nx;
        ny = -ny;
        s = -s;
    }
    const float q = cx * dx + cy * dy;
    if (s > reach)
        return 0;

    if (q >= 0.0f && q <= L) {
        if (s <= a.radius) {
            const float p = a.radius - s;
            MoveTo(world, a, a.x + p * nx, a.y + p * ny);
            const float vn = a.vx * nx + a.vy * ny;
            if (!(world.m_bOneSided && vn > 0.0f)) {
                const float vd = a.vx * dx + a.vy * dy;
                const float vn2 = (vn >= -world.m_fDeadZone ? vn * world.m_fDeadZoneFactor : vn + world.m_fDeadZone) *
                                  world.m_fRestitution;
                a.vx = kTangentKeep * vd * dx - vn2 * nx;
                a.vy = kTangentKeep * vd * dy - vn2 * ny;
            }
        }
        normal = CxVector(-nx, -ny, 0.0f);
        return 1;
    }
    if (q < 0.0f && q > -reach)
        return CollidePoint(world, a, line.x1, line.y1, normal);
    if (q > L && q < L + reach)
        return CollidePoint(world, a, line.x2, line.y2, normal);
    return 0;
}

DiscretePhysics::DiscretePhysics()
    : m_fSpeedCap(PHYSICS_NO_SPEED_CAP),
      m_fGravity(1.0f),
      m_fRestitution(0.0f),
      m_fDamping(1.0f),
      m_fDeadZone(0.0f),
      m_fDeadZoneFactor(0.0f),
      m_bResting(0),
      m_bContactGravity(0),
      m_bHigherYields(1),
      m_bBoxTest(1),
      m_bOneSided(1),
      m_bMassImpulse(1),
      m_bBroadPhase(1)
{
    SetPhase(g_PlayPhysics);
}

DiscretePhysics::~DiscretePhysics() { RemoveAll(); }

void DiscretePhysics::SetPhase(const ST_PHYSICS_PHASE& phase)
{
    m_fRestitution = phase.fRestitution;
    m_fDeadZone = phase.fDeadZone;
    m_fDeadZoneFactor = phase.fDeadZoneFactor;
    m_bResting = phase.bResting;
    m_bContactGravity = phase.bContactGravity;
}

int DiscretePhysics::Overlaps(const SphereBody& body) const
{
    for (CxListNode<SphereBody*>* n = m_Spheres.GetHead(); n; n = n->m_pNext) {
        const SphereBody* other = n->m_Data;
        if (other == &body)
            continue;
        const float dx = body.x - other->x;
        const float dy = body.y - other->y;
        const float R = body.radius + other->radius;
        if (R * R > dx * dx + dy * dy)
            return 1;
    }
    return 0;
}

void DiscretePhysics::RemoveSphere(SphereBody* pBody)
{
    if (CxListNode<SphereBody*>* n = m_Spheres.Find(pBody))
        m_Spheres.Remove(n);
}

void DiscretePhysics::RemoveLine(RigidLineBody* pLine)
{
    if (CxListNode<RigidLineBody*>* n = m_Lines.Find(pLine))
        m_Lines.Remove(n);
}

void DiscretePhysics::RemoveAll()
{
    m_Spheres.RemoveAll();
    m_Lines.RemoveAll();
}

void DiscretePhysics::Step(float fTimeScale, int32_t nSubSteps)
{
    if (fTimeScale == 0.0f)
        return;
    m_Bodies.clear();
    if (m_bBroadPhase) {
        for (CxListNode<SphereBody*>* n = m_Spheres.GetHead(); n; n = n->m_pNext)
            m_Bodies.push_back(n->m_Data);
    }
    for (int32_t i = 0; i < nSubSteps; i++) {
        const float dt = fTimeScale / static_cast<float>(nSubSteps);
        if (m_bBroadPhase) {
            BuildGrid();
            for (size_t k = 0; k < m_Bodies.size(); k++) {
                if (m_Bodies[k]->IsSimulated())
                    TestContacts(*m_Bodies[k], static_cast<int32_t>(k));
            }
        } else {
            for (CxListNode<SphereBody*>* n = m_Spheres.GetHead(); n; n = n->m_pNext) {
                if (n->m_Data->IsSimulated())
                    TestContacts(*n->m_Data, -1);
            }
        }
        Integrate(dt);
    }
}

void DiscretePhysics::Support::Offer(const CxVector& normal)
{
    // Both sides worked out and one kept: no branch on the side.
    const bool onLeft = normal.x < 0.0f;
    const float l = std::max(left, normal.y), r = std::max(right, normal.y);
    left = onLeft ? l : left;
    right = onLeft ? right : r;
}

void DiscretePhysics::TestContacts(SphereBody& s, int32_t self)
{
    Support support{kNoSupport, kNoSupport};
    CxVector normal;
    for (CxListNode<RigidLineBody*>* n = m_Lines.GetHead(); n; n = n->m_pNext) {
        if (!CollideLine(*this, s, *n->m_Data, normal))
            continue;
        s.flags |= SPHERE_TOUCHING;
        if (m_bResting)
            support.Offer(normal);
    }
    if (self >= 0) {
        TestNearSpheres(s, self, support);
    } else {
        for (CxListNode<SphereBody*>* n = m_Spheres.GetHead(); n; n = n->m_pNext)
            TouchSphere(s, *n->m_Data, support);
    }
    if (!m_bResting)
        return;
    s.flags &= ~SPHERE_RESTING;
    if (support.left != 0.0f && support.right != 0.0f && Within(s.vx, kRestSpeed) && Within(s.vy, kRestSpeed) &&
        support.left + support.right > 0.0f) {
        s.flags |= SPHERE_RESTING;
        s.vx = 0.0f;
        s.vy = 0.0f;
    }
}

bool DiscretePhysics::TouchSphere(SphereBody& s, SphereBody& t, Support& support)
{
    return &t != &s && TouchOther(s, t, support);
}

bool DiscretePhysics::TouchOther(SphereBody& s, SphereBody& t, Support& support)
{
    CxVector normal;
    if (!CollideSpheres(*this, s, t, normal))
        return false;
    s.flags |= SPHERE_TOUCHING;
    if (m_bResting && IsSettled(t))
        support.Offer(normal);
    return true;
}

void DiscretePhysics::TestNearSpheres(SphereBody& s, int32_t self, Support& support)
{
    // Every index below next has been tested against s.  Only s and the body it
    // touches move in a test, and the grid follows every body touched, so every body
    // stays within kMostDrift of its place; s itself is followed here, and its
    // candidates gathered again once it strays.
    const int32_t count = m_Grid.Size();
    const float reach = s.radius + m_Grid.GridRadius() + kContactMargin + kMostDrift + kRegatherSlack + kGridSlack;
    int32_t next = 0;
    bool again = true;
    while (again) {
        again = false;
        const float ax = s.x, ay = s.y;
        if (!SphereGrid::Placeable(ax, ay) || !(reach <= kFarReach)) {
            for (; next < count; next++) {
                if (TouchSphere(s, *m_Bodies[static_cast<size_t>(next)], support))
                    NoteMove(next);
            }
            break;
        }
        const int32_t found = m_Grid.Gather(ax, ay, reach, next, self, m_Near.data());
        for (int32_t f = 0; f < found; f++) {
            const int32_t index = m_Near[static_cast<size_t>(f)];
            next = index + 1;
            if (!TouchOther(s, *m_Bodies[static_cast<size_t>(index)], support))
                continue;
            NoteMove(index);
            const float dx = s.x - ax, dy = s.y - ay;
            if (!(dx * dx + dy * dy <= kRegatherSlack * kRegatherSlack)) {
                again = true;
                break;
            }
        }
    }
    NoteMove(self);
}

void DiscretePhysics::BuildGrid()
{
    m_Grid.Build(m_Bodies);
    if (m_Near.size() < m_Bodies.size())
        m_Near.resize(m_Bodies.size());
}

void DiscretePhysics::NoteMove(int32_t index)
{
    m_Grid.Follow(index, *m_Bodies[static_cast<size_t>(index)], kMostDrift);
}

void DiscretePhysics::Integrate(float dt)
{
    const float g = std::pow(m_fDamping, 1.0f / dt);
    const float cap2 = m_fSpeedCap * m_fSpeedCap;
    for (CxListNode<SphereBody*>* n = m_Spheres.GetHead(); n; n = n->m_pNext) {
        SphereBody& s = *n->m_Data;
        if (!s.IsSimulated() || (m_bResting && s.IsResting()))
            continue;
        MoveTo(*this, s, s.x + dt * s.vx, s.y + dt * s.vy);
        if (m_bContactGravity && (s.flags & SPHERE_TOUCHING)) {
            s.vy = s.vy + kContactGravity * m_fGravity * dt;
            s.flags &= ~SPHERE_TOUCHING;
        } else {
            s.vy = s.vy + m_fGravity * dt;
        }
        const float speed2 = s.vx * s.vx + s.vy * s.vy;
        if (speed2 > cap2) {
            const float factor = cap2 / speed2; // cap² / |v|²: a speed above the cap ends below it
            s.vx = s.vx * factor;
            s.vy = s.vy * factor;
        }
        s.vx = s.vx * g;
        s.vy = s.vy * g;
    }
}
