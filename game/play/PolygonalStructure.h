// PolygonalStructure: one fixed wall, floor or peg of the playfield, a chain of
// rigid edges (owned; the physics world borrows them) with an optional picture.
#pragma once
#include "app/display/CxSprite.h"
#include "foundation/CxLinkedList.h"
#include "foundation/CxString.h"
#include "game/physics/RigidLineBody.h"

#include <cstdint>

struct ST_FLOAT_POINT {
    float x;
    float y;
};

class PolygonalStructure : public CxSprite {
public:
    PolygonalStructure();
    // Deletes every edge.
    ~PolygonalStructure() override;

    // Stores the places, makes one edge per pair of consecutive vertices (the chain
    // is not closed; edges of length 0 are dropped), loads the picture when named
    // and shows it at the start point plus the offsets.
    int32_t Init(const char* pszImage, const ST_FLOAT_POINT& start, const ST_FLOAT_POINT& offsets,
                 const ST_FLOAT_POINT& size, const ST_FLOAT_POINT* pVertices, int32_t nVertices);
    void SetName(const char* pszName) { m_strName = pszName; }
    const CxString& GetName() const { return m_strName; }
    // Shows the picture at the first edge's first point plus the start and sprite offsets.
    using CxSprite::Show;
    int32_t Show() override;

    CxLinkedList<RigidLineBody*>& GetEdges() { return m_Edges; }
    ST_FLOAT_POINT GetStart() const { return {m_fStartX, m_fStartY}; }
    CxPoint GetShownPosition() const { return CxPoint(m_nShownX, m_nShownY); }

protected:
    int32_t ShowAtStart();

    CxLinkedList<RigidLineBody*> m_Edges;
    CxString m_strName;
    float m_fStartX, m_fStartY;
    float m_fOffsetX, m_fOffsetY;
    int32_t m_nWidth, m_nHeight;
    int32_t m_nShownX, m_nShownY;
    float m_fStartOffsetX, m_fStartOffsetY;
};

// The name of the structure whose edges go when a won field drains.
#define DRIFT_CLICK_PEGS "ClickPegs"
