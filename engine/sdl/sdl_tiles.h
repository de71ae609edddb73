// Textured tiles: OpenGL may only make textures with power-of-two sides,
// so the driver cuts every pixel surface into a grid of tiles, each tile
// its own texture padded up to a power of two, and gives every image (a
// rectangle of a surface, perhaps flipped or scaled) a list of quads that
// draw with those textures.
//
// A tile set (Drv3DTileData) holds, per tile, its four corners in the
// order top-left, top-right, bottom-right, bottom-left: texture
// coordinates s, t and positions x, y. A surface's tiles own their
// textures and their positions are surface pixels; an image's tiles only
// copy texture names from its surface's tiles and their positions are the
// image's own pixels.
//
// When a set is current: textures belong to one video context, and every
// mode change makes a new one. Each context has a generation number
// (SDL3DVideoDriverBase::getContextGeneration), which grows with every
// successful mode change and whenever the context goes away; a set records
// the generation it was built in and is current only while the numbers are
// equal. Besides, a set records the frame of its build, which the frame
// stamp of a change of pixels or layout is compared with, and a build
// serial: an image's quads remember the serial of the surface tiles they
// copied, so they are rebuilt whenever the surface's textures were, by
// whichever image caused it.
#ifndef ENGINE_SDL_SDL_TILES_H
#define ENGINE_SDL_SDL_TILES_H

#include "engine/gfx/rect.h"
#include "engine/sdl/sdl_image.h"
#include "engine/sdl/sdl_surface.h"

#include <stdint.h>

// The smallest power of two not below n (1 for 0 and 1).
int nextPow2(int n);

// The tile length along one axis of n pixels that wastes the least texture:
// from nMinimum up to nMaximum (powers of two, doubling, never above n),
// the one for which the full tiles plus the remainder rounded up to a
// power of two are shortest; a tie goes to the longer tile.
int chooseTileSize(int n, int nMinimum, int nMaximum);

// How a surface of width x height is cut: tiles of tileWidth x tileHeight
// (64 to 512 on each axis), then a right strip and a bottom strip of the
// remainders and their corner. Tiles are numbered in upload order: the
// full grid row by row from the top, the right strip top to bottom, the
// bottom strip left to right, the corner.
class TileGrid {
public:
    enum { MIN_TILE = 64, MAX_TILE = 512 };

    TileGrid(int nWidth, int nHeight);

    int getCount() const { return m_nCount; }
    // A tile's rectangle in surface pixels; 0 <= index < count.
    Rect getTileRect(int nIndex) const;

    int getTileWidth() const { return m_nTileWidth; }
    int getTileHeight() const { return m_nTileHeight; }
    // Full tiles across and down.
    int getColumns() const { return m_nColumns; }
    int getRows() const { return m_nRows; }
    // The power-of-two widths of the right strip and heights of the bottom
    // strip (0 when there is none).
    int getStripWidth() const { return m_nStripWidth; }
    int getStripHeight() const { return m_nStripHeight; }
    // The padded size of the whole tiled area.
    int getTexWidth() const { return m_nColumns * m_nTileWidth + m_nStripWidth; }
    int getTexHeight() const { return m_nRows * m_nTileHeight + m_nStripHeight; }

private:
    int32_t m_nWidth;
    int32_t m_nHeight;
    int32_t m_nTileWidth;
    int32_t m_nTileHeight;
    int32_t m_nColumns;
    int32_t m_nRows;
    int32_t m_nStripWidth;
    int32_t m_nStripHeight;
    int32_t m_nCount;
};

// One set of tiles, the driver's texture objects left to subclasses.
class Drv3DTileData {
public:
    Drv3DTileData();
    // Clears first.
    virtual ~Drv3DTileData();

    // count tiles of four corners each; earlier arrays are released.
    virtual void alloc(int nCount);
    // Releases the arrays; stamp and generation -1, count and sizes 0.
    virtual void clear();
    // Deletes what textures the set owns in the current context and
    // forgets its texture names.
    virtual void deleteTextures() = 0;
    // Tile nIndex draws with the source's texture nSourceIndex.
    virtual void copyTexture(int nIndex, Drv3DTileData* pSource, int nSourceIndex) = 0;

    // Corner nVertex (4 x tile + 0..3).
    void setCorner(int nVertex, float fX, float fY, float fS, float fT);
    // The rectangle from a tile's corners 0 and 2, truncated to ints.
    Rect getTileRect(int nTile) const;
    // Built in the current video context.
    bool isCurrentContext() const;

    // A new build serial, never given out before.
    static int32_t nextSerial();

    int32_t m_nStamp;       // the frame of the last build, -1 before
    int32_t m_nGeneration;  // the video context of the last build, -1 before
    int32_t m_nSerial;      // a surface's tiles: this build's serial
    int32_t m_nSourceSerial; // an image's tiles: the serial of the surface tiles copied
    int32_t m_nCount;
    float* m_pS;
    float* m_pT;
    float* m_pX;
    float* m_pY;
    int32_t m_nTexWidth;
    int32_t m_nTexHeight;

private:
    void releaseArrays();

    static int32_t s_nSerial;

    Drv3DTileData(Drv3DTileData const&) = delete;
    Drv3DTileData& operator=(Drv3DTileData const&) = delete;
};

// Tiles with OpenGL texture names.
class OGLTileData : public Drv3DTileData {
public:
    // bOwnsTextures: a surface's tiles (which delete their textures), not
    // an image's.
    explicit OGLTileData(bool bOwnsTextures);
    virtual ~OGLTileData();

    virtual void alloc(int nCount);
    // deleteTextures, then the base's clear.
    virtual void clear();
    // Textures owned and made in the current context are deleted
    // (KEL::FatalErrorException "glDeleteTextures" on an OpenGL error);
    // textures of a lost context no longer exist and are only forgotten.
    virtual void deleteTextures();
    virtual void copyTexture(int nIndex, Drv3DTileData* pSource, int nSourceIndex);

    bool ownsTextures() const { return m_bOwnsTextures; }
    // Null until allocated.
    unsigned int* getTextures() const { return m_pnTextures; }

private:
    bool m_bOwnsTextures;
    unsigned int* m_pnTextures;
};

// The OpenGL driver's data of a surface and of an image: they make their
// tiles and delete them with themselves.
class OGLSurfaceData : public DrvSurfaceData {
public:
    OGLSurfaceData();
    virtual ~OGLSurfaceData();
};

class OGLImageData : public DrvImageData {
public:
    OGLImageData();
    virtual ~OGLImageData();
};

// Lays out an image's quads over its surface's tiles: one quad for every
// surface tile that overlaps the image rectangle (surface pixels; tiles
// that only touch its edge are left out), with the part of the tile's
// texture range that the overlap covers, placed in the image's own pixels;
// pending flips mirror the positions inside the image's width or height,
// and a pixel scale other than 1 divides them. Texture names are copied.
void layoutImageTiles(Drv3DTileData* pImageTiles, Drv3DTileData* pSurfaceTiles, Rect const& imageRect, bool bHFlip,
                      bool bVFlip, float fPixelScale);

#endif // ENGINE_SDL_SDL_TILES_H
