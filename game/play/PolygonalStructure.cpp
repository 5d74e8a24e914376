// A structure's edges and picture.
#include "game/play/PolygonalStructure.h"

#include <cmath>

namespace {

// Whole pixels of a coordinate or size from the file: NaN gives 0, and values are held
// within +-2^24, far beyond any room, so places plus sizes stay inside 32 bits.
int32_t ToPixels(float v)
{
    const float kLimit = 16777216.0f;
    if (!(v == v))
        return 0;
    return static_cast<int32_t>(v < -kLimit ? -kLimit : v > kLimit ? kLimit : v);
}

} // namespace

PolygonalStructure::PolygonalStructure()
    : m_strName("Unknown"),
      m_fStartX(0.0f),
      m_fStartY(0.0f),
      m_fOffsetX(0.0f),
      m_fOffsetY(0.0f),
      m_nWidth(0),
      m_nHeight(0),
      m_nShownX(0),
      m_nShownY(0),
      m_fStartOffsetX(0.0f),
      m_fStartOffsetY(0.0f)
{
}

PolygonalStructure::~PolygonalStructure()
{
    for (CxListNode<RigidLineBody*>* n = m_Edges.GetHead(); n; n = n->m_pNext)
        delete n->m_Data;
    m_Edges.RemoveAll();
}

int32_t PolygonalStructure::Init(const char* pszImage, const ST_FLOAT_POINT& start, const ST_FLOAT_POINT& offsets,
                                 const ST_FLOAT_POINT& size, const ST_FLOAT_POINT* pVertices, int32_t nVertices)
{
    m_fStartX = start.x;
    m_fStartY = start.y;
    m_fOffsetX = offsets.x;
    m_fOffsetY = offsets.y;
    m_nWidth = ToPixels(size.x);
    m_nHeight = ToPixels(size.y);
    for (int32_t i = 0; i + 1 < nVertices; i++) {
        const ST_FLOAT_POINT& a = pVertices[i];
        const ST_FLOAT_POINT& b = pVertices[i + 1];
        const float length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
        if (!(length > 0.0f))
            continue; // a point, not an edge: it has no direction to push a ball along
        RigidLineBody* edge = new RigidLineBody;
        edge->x1 = a.x;
        edge->y1 = a.y;
        edge->x2 = b.x;
        edge->y2 = b.y;
        edge->length = length;
        m_Edges.AddTail(edge);
    }
    if (nVertices > 0) {
        m_fStartOffsetX = m_fStartX - pVertices[0].x;
        m_fStartOffsetY = m_fStartY - pVertices[0].y;
    }
    if (pszImage && pszImage[0])
        Load(pszImage, 1);
    m_Size = CxSize(m_nWidth, m_nHeight);
    return ShowAtStart();
}

int32_t PolygonalStructure::Show()
{
    CxListNode<RigidLineBody*>* first = m_Edges.GetHead();
    if (first) {
        m_fStartX = first->m_Data->x1 + m_fStartOffsetX;
        m_fStartY = first->m_Data->y1 + m_fStartOffsetY;
    }
    return ShowAtStart();
}

int32_t PolygonalStructure::ShowAtStart()
{
    m_nShownX = ToPixels(m_fStartX + m_fOffsetX);
    m_nShownY = ToPixels(m_fStartY + m_fOffsetY);
    return CxSprite::Show(m_nShownX, m_nShownY, KIV_ANCHOR_TOPLEFT);
}
