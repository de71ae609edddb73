/*
 * Cuts a surface into full tiles plus leftover strips rounded up to powers of two, and turns an
 * image, a rectangle of that surface, into textured quads. TileGrid picks the tile size and
 * numbers the tiles; Drv3DTileData keeps four corners per tile and OGLTileData adds the texture
 * names. A surface's tiles own their textures, while an image's tiles borrow the names, which
 * layoutImageTiles copies along with coordinates cut to the image. Owned textures are deleted only
 * under the context generation they are marked with, so they must go before that mark and the
 * count are reset.
 */
#include "engine/sdl/sdl_tiles.h"

#include "engine/sdl/sdl_glvideo.h"
#include "engine/sdl/sdl_video_base.h"
#include "kel/callstack.h"
#include "kel/error.h"

#include <GL/gl.h>
#include <stddef.h>

// ---- Tile geometry

int nextPow2(int n)
{
    // Zero gives 1, so a caller that wants no strip for an exact fit has to test the remainder
    // first.
    int p = 1;
    while (p < n)
        p *= 2;
    return p;
}

// Doubles the tile size from nMinimum while it fits in n and keeps the cheapest; on a tie the
// larger size wins, which means fewer tiles. With n = 300 and a minimum of 64, sizes 64, 128 and
// 256 each cost 256 + 64 = 320, so 256 is chosen if nMaximum allows it. An n below nMinimum skips
// the loop and returns nMinimum.
int chooseTileSize(int n, int nMinimum, int nMaximum)
{
    KEL_FUNC();
    // The texture length along the axis: full tiles plus the remainder
    // rounded up to a power of two.
    int nBest = nMinimum;
    int nBestCost = (n / nMinimum) * nMinimum + nextPow2(n % nMinimum);
    for (int t = 2 * nMinimum; t <= nMaximum && t <= n; t *= 2) {
        int nCost = (n / t) * t + nextPow2(n % t);
        if (nBestCost >= nCost) {
            nBestCost = nCost;
            nBest = t;
        }
    }
    return nBest;
}

TileGrid::TileGrid(int nWidth, int nHeight) : m_nWidth(nWidth), m_nHeight(nHeight)
{
    KEL_FUNC();
    m_nTileWidth = chooseTileSize(nWidth, MIN_TILE, MAX_TILE);
    m_nTileHeight = chooseTileSize(nHeight, MIN_TILE, MAX_TILE);
    // A side shorter than one tile gives 0 columns or rows; the strip then covers that side alone.
    m_nColumns = nWidth / m_nTileWidth;
    m_nRows = nHeight / m_nTileHeight;
    int nRestX = nWidth % m_nTileWidth;
    int nRestY = nHeight % m_nTileHeight;
    m_nStripWidth = nRestX > 0 ? nextPow2(nRestX) : 0;
    m_nStripHeight = nRestY > 0 ? nextPow2(nRestY) : 0;
    m_nCount = m_nColumns * m_nRows;
    if (m_nStripWidth > 0)
        m_nCount += m_nRows;
    if (m_nStripHeight > 0)
        m_nCount += m_nColumns;
    if (m_nStripWidth > 0 && m_nStripHeight > 0)
        m_nCount += 1;
}

// The index order is the grid row by row, the right strip downwards, the bottom strip rightwards,
// then the corner, and must agree with the constructor's count. With 2 columns, 3 rows and both
// strips, 0 to 5 are grid tiles, 6 to 8 the right strip, 9 and 10 the bottom strip and 11 the
// corner. Strip rectangles end at the surface's edge, not at the rounded texture size.
Rect TileGrid::getTileRect(int nIndex) const
{
    KEL_FUNC();
    KEL_ASSERT(nIndex >= 0 && nIndex < m_nCount);
    int nGrid = m_nColumns * m_nRows;
    // Without columns nGrid is 0, so the divisions below are not reached with a zero divisor.
    if (nIndex < nGrid) {
        int r = nIndex / m_nColumns;
        int c = nIndex % m_nColumns;
        int nRight = (c + 1) * m_nTileWidth;
        int nBottom = (r + 1) * m_nTileHeight;
        return Rect(c * m_nTileWidth, r * m_nTileHeight, nRight < m_nWidth ? nRight : m_nWidth,
                    nBottom < m_nHeight ? nBottom : m_nHeight);
    }
    nIndex -= nGrid;
    int nLeftX = m_nColumns * m_nTileWidth;
    int nTopY = m_nRows * m_nTileHeight;
    if (m_nStripWidth > 0) {
        if (nIndex < m_nRows)
            return Rect(nLeftX, nIndex * m_nTileHeight, m_nWidth, (nIndex + 1) * m_nTileHeight);
        nIndex -= m_nRows;
    }
    if (m_nStripHeight > 0) {
        if (nIndex < m_nColumns)
            return Rect(nIndex * m_nTileWidth, nTopY, (nIndex + 1) * m_nTileWidth, m_nHeight);
        nIndex -= m_nColumns;
    }
    // The corner.
    return Rect(nLeftX, nTopY, m_nWidth, m_nHeight);
}

// ---- Drv3DTileData

int32_t Drv3DTileData::s_nSerial = 0;

Drv3DTileData::Drv3DTileData()
    : m_nStamp(-1), m_nGeneration(-1), m_nSerial(-1), m_nSourceSerial(-1), m_nCount(0), m_pS(nullptr), m_pT(nullptr),
      m_pX(nullptr), m_pY(nullptr), m_nTexWidth(0), m_nTexHeight(0)
{
}

Drv3DTileData::~Drv3DTileData()
{
    KEL_FUNC();
    Drv3DTileData::clear();
}

void Drv3DTileData::releaseArrays()
{
    delete[] m_pS;
    delete[] m_pT;
    delete[] m_pX;
    delete[] m_pY;
    m_pS = m_pT = m_pX = m_pY = nullptr;
}

void Drv3DTileData::alloc(int nCount)
{
    KEL_FUNC();
    KEL_ASSERT(nCount >= 0);
    releaseArrays();
    m_nCount = nCount;
    if (nCount > 0) {
        m_pS = new float[(size_t)nCount * 4];
        m_pT = new float[(size_t)nCount * 4];
        m_pX = new float[(size_t)nCount * 4];
        m_pY = new float[(size_t)nCount * 4];
    }
}

void Drv3DTileData::clear()
{
    KEL_FUNC();
    releaseArrays();
    m_nTexWidth = 0;
    m_nTexHeight = 0;
    m_nStamp = -1;
    m_nGeneration = -1;
    m_nCount = 0;
}

void Drv3DTileData::setCorner(int nVertex, float fX, float fY, float fS, float fT)
{
    m_pX[nVertex] = fX;
    m_pY[nVertex] = fY;
    m_pS[nVertex] = fS;
    m_pT[nVertex] = fT;
}

// Reads corners 0 and 2 as top left and bottom right, so it suits positions that are whole pixels
// and not mirrored.
Rect Drv3DTileData::getTileRect(int nTile) const
{
    int v = nTile * 4;
    return Rect((int)m_pX[v], (int)m_pY[v], (int)m_pX[v + 2], (int)m_pY[v + 2]);
}

// The first test keeps tiles still marked -1 from ever counting as current.
bool Drv3DTileData::isCurrentContext() const
{
    return m_nGeneration >= 0 && m_nGeneration == SDL3DVideoDriverBase::getContextGeneration();
}

int32_t Drv3DTileData::nextSerial()
{
    // Counting starts at 1, so the initial -1 of a tile set matches no serial handed out here.
    return ++s_nSerial;
}

// ---- OGLTileData

OGLTileData::OGLTileData(bool bOwnsTextures) : m_bOwnsTextures(bOwnsTextures), m_pnTextures(nullptr)
{
}

OGLTileData::~OGLTileData()
{
    KEL_FUNC();
    OGLTileData::deleteTextures();
}

void OGLTileData::alloc(int nCount)
{
    KEL_FUNC();
    Drv3DTileData::alloc(nCount);
    // Names still held here are only forgotten: the caller deletes owned
    // textures first.
    delete[] m_pnTextures;
    m_pnTextures = nullptr;
    if (nCount > 0) {
        m_pnTextures = new unsigned int[(size_t)nCount];
        for (int i = 0; i < nCount; ++i)
            m_pnTextures[i] = 0;
    }
}

void OGLTileData::clear()
{
    KEL_FUNC();
    // Must come first: the base clear resets the generation and the count that deleteTextures
    // relies on.
    deleteTextures();
    Drv3DTileData::clear();
}

void OGLTileData::deleteTextures()
{
    KEL_FUNC();
    // Names from an earlier context are just dropped, since the same numbers may denote other
    // textures in the current one.
    if (m_bOwnsTextures && m_pnTextures && isCurrentContext()) {
        // Names never made (a build that failed half-way) are 0, which
        // glDeleteTextures skips.
        glDeleteTextures((GLsizei)m_nCount, (GLuint const*)m_pnTextures);
        if (OGLVideoDriver::checkGLError()) {
            // The array goes before the throw, so a later clear or the destructor does not delete
            // the same names again.
            delete[] m_pnTextures;
            m_pnTextures = nullptr;
            KEL_THROW(FatalErrorException, "glDeleteTextures");
        }
    }
    delete[] m_pnTextures;
    m_pnTextures = nullptr;
}

void OGLTileData::copyTexture(int nIndex, Drv3DTileData* pSource, int nSourceIndex)
{
    // Shares the name without taking ownership; pSource must really be an OGLTileData, and alloc
    // must have made room for nIndex.
    OGLTileData* pFrom = static_cast<OGLTileData*>(pSource);
    m_pnTextures[nIndex] = pFrom->m_pnTextures[nSourceIndex];
}

// ---- Driver data

OGLSurfaceData::OGLSurfaceData()
{
    m_pTiles = new OGLTileData(true);
}

OGLSurfaceData::~OGLSurfaceData()
{
    KEL_FUNC();
    delete m_pTiles;
    m_pTiles = nullptr;
}

OGLImageData::OGLImageData()
{
    m_pTiles = new OGLTileData(false);
}

OGLImageData::~OGLImageData()
{
    KEL_FUNC();
    delete m_pTiles;
    m_pTiles = nullptr;
}

// ---- Image quads

void layoutImageTiles(Drv3DTileData* pImageTiles, Drv3DTileData* pSurfaceTiles, Rect const& imageRect, bool bHFlip,
                      bool bVFlip, float fPixelScale)
{
    KEL_FUNC();
    int nCount = 0;
    for (int i = 0; i < pSurfaceTiles->m_nCount; ++i)
        if (pSurfaceTiles->getTileRect(i).intersects(imageRect))
            ++nCount;
    pImageTiles->deleteTextures();
    pImageTiles->alloc(nCount);

    int nSX = imageRect.left;
    int nSY = imageRect.top;
    float fW = (float)imageRect.getWidth();
    float fH = (float)imageRect.getHeight();
    int j = 0;
    for (int i = 0; i < pSurfaceTiles->m_nCount; ++i) {
        Rect tile = pSurfaceTiles->getTileRect(i);
        if (!tile.intersects(imageRect))
            continue;
        Rect part = tile.intersect(imageRect);
        pImageTiles->copyTexture(j, pSurfaceTiles, i);
        int v = i * 4;
        float fS0 = pSurfaceTiles->m_pS[v];
        float fT0 = pSurfaceTiles->m_pT[v];
        float fS2 = pSurfaceTiles->m_pS[v + 2];
        float fT2 = pSurfaceTiles->m_pT[v + 2];
        float fTileW = (float)tile.getWidth();
        float fTileH = (float)tile.getHeight();
        // Interpolates the tile's texture coordinates at the cut edges. For a tile spanning x 0 to
        // 64 with s 0 to 1 and an image spanning 16 to 48, s runs from 0.25 to 0.75 and the quad
        // from x 0 to 32.
        float fLeftS = fS0 + (fS2 - fS0) * (float)(part.left - tile.left) / fTileW;
        float fTopT = fT0 + (fT2 - fT0) * (float)(part.top - tile.top) / fTileH;
        float fRightS = fLeftS + (float)part.getWidth() * (fS2 - fS0) / fTileW;
        float fBottomT = fTopT + (float)part.getHeight() * (fT2 - fT0) / fTileH;
        part.move(-nSX, -nSY);
        int w = j * 4;
        pImageTiles->setCorner(w, (float)part.left, (float)part.top, fLeftS, fTopT);
        pImageTiles->setCorner(w + 1, (float)part.right, (float)part.top, fRightS, fTopT);
        pImageTiles->setCorner(w + 2, (float)part.right, (float)part.bottom, fRightS, fBottomT);
        pImageTiles->setCorner(w + 3, (float)part.left, (float)part.bottom, fLeftS, fBottomT);
        ++j;
    }
    int nVertices = nCount * 4;
    // The texture coordinates stay: the quads show the pixels mirrored.
    if (bHFlip)
        for (int v = 0; v < nVertices; ++v)
            pImageTiles->m_pX[v] = fW - pImageTiles->m_pX[v];
    if (bVFlip)
        for (int v = 0; v < nVertices; ++v)
            pImageTiles->m_pY[v] = fH - pImageTiles->m_pY[v];
    // Scaling has to follow the mirroring, because fW and fH are in unscaled pixels: with a width
    // of 100 and a scale of 2, x = 10 mirrors to 90 and ends at 45.
    if (fPixelScale != 1.0f) {
        for (int v = 0; v < nVertices; ++v) {
            pImageTiles->m_pX[v] /= fPixelScale;
            pImageTiles->m_pY[v] /= fPixelScale;
        }
    }
    // Ties the quads to the surface tiles they were cut from; the borrowed names hold only for
    // that serial.
    pImageTiles->m_nSourceSerial = pSurfaceTiles->m_nSerial;
}
