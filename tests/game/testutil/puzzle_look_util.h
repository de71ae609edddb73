// What a player sees of a puzzle on top: its sprites in the order they are
// drawn, and the checks made on the window's pixels read back after each
// move.
//  - Every piece, face, mark or pointer the puzzle shows (its sprites that
//    are neither the frame's nor a board under the play) shows most of its
//    own picture: little of it lies under an opaque sprite drawn later.
//  - Where a sprite of the puzzle is the top one, the screen shows its own
//    picture there (the read back pixels match the picture's), so nothing
//    else (no sprite of the scene below, no mode above) is drawn over it.
//  - The frame's instruction text shows: no opaque sprite is drawn over its
//    ink, and its ink is on the screen.
//  - The room below does not show through where the puzzle plays (the
//    area of its pieces' pixels): the puzzle's sprites (its board) cover
//    every point of it.
// Include "engine/testutil/sdl_test_util.h" first.
#ifndef TESTS_GAME_PUZZLE_LOOK_UTIL_H
#define TESTS_GAME_PUZZLE_LOOK_UTIL_H

#include "game/testutil/screen_look_util.h"
#include "game/testutil/screen_texts_util.h"

#include "engine/app/gameapp.h"
#include "engine/app/gamemode.h"
#include "engine/gfx/image.h"
#include "engine/gfx/sprite.h"
#include "engine/ui/control.h"
#include "engine/ui/label.h"
#include "game/launch/tavpmctabbed.h"
#include "game/launch/tavpzcustomizer.h"
#include "game/play/clockmanager.h"
#include "game/puzzles/pz-stickynote.h"
#include "game/puzzles/pz-tav-ho.h"
#include "ho/modes/puzzlemode.h"
#include "ho/puzzles/pz-jigsaw.h"
#include "ho/scene/ho-core.h"
#include "ho/scene/magglass.h"
#include "ho/scene/scopeeffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace puzzlelook {

using screenlook::Colour;
using screenlook::Shot;

// The sprites of the mode in the order the video driver draws them: its
// drawn layers by z, each in its own order; only those it draws (visible,
// with a picture).
inline std::vector<Sprite*> drawOrder(GameMode* pMode)
{
    std::vector<Sprite*> v;
    SpriteLayers const& lLayers = pMode->getSpriteLayers();
    for (int nLayer = 0; nLayer < lLayers.getLength(); ++nLayer) {
        SpriteLayer const* pLayer = lLayers.getAt(nLayer);
        for (int i = 0; i < pLayer->getLength(); ++i) {
            Sprite* pSprite = pLayer->getAtRef(i).getObject();
            if (pSprite->isVisible() && notNULL(pSprite->getDisplayImage()))
                v.push_back(pSprite);
        }
    }
    return v;
}

// The sprite's drawn pixel at the window point: its picture's colour
// (tinted) and its alpha with the sprite's and the picture's own alpha (0
// where it draws nothing).
struct Drawn {
    Colour colour;
    int nAlpha = 0;
};

inline Drawn drawnAt(Sprite* pSprite, Point const& at)
{
    Drawn d;
    ImagePtr pImage = pSprite->getDisplayImage();
    if (isNULL(pImage) || !pSprite->getBoundingRect().pointInside(at))
        return d;
    Point q = pSprite->screenToImage(at);
    int nX = (int)std::floor(q.x), nY = (int)std::floor(q.y);
    int nBlockX = 0, nBlockY = 0;
    pImage->getPhysOffset(&nBlockX, &nBlockY);
    if (nX < nBlockX || nY < nBlockY || nX >= nBlockX + pImage->getPhysWidth() ||
        nY >= nBlockY + pImage->getPhysHeight())
        return d;
    Color c = pImage->getPixel(nX, nY);
    Color t = pSprite->getTint();
    d.colour = Colour{c.r * t.r / 255, c.g * t.g / 255, c.b * t.b / 255};
    float fAlpha = (float)c.a * (float)t.a / 255.0f * pSprite->getAlpha() * (float)pImage->getSurfaceAlpha() / 255.0f;
    d.nAlpha = (int)std::max(0.0f, std::min(255.0f, fAlpha));
    return d;
}

// A sprite drawn as it is: normally blended, unmasked (a sprite drawn
// through the stencil, or added to what lies under it, is left out of the
// checks: where it shows is not its picture alone).
inline bool plainlyDrawn(Sprite* pSprite)
{
    return pSprite->getBlendMode() == Sprite::BLEND_NORMAL && !pSprite->isMasked() &&
           pSprite->getMaskMode() == Sprite::MASK_DRAW_COLOR;
}

// The sprites of the puzzle's frame: the left panel, its buttons and their
// overlays, the clock; the instruction text is looked at on its own.
inline std::set<Sprite*> frameSprites(PuzzleMode* pPuzzle)
{
    std::set<Sprite*> s;
    TAVPuzzleModeCustomizer* pFrame = dynamic_cast<TAVPuzzleModeCustomizer*>(pPuzzle->getCustomizer());
    if (!pFrame)
        return s;
    auto add = [&](Sprite* p) {
        if (p)
            s.insert(p);
    };
    add(pFrame->getPanelBackground().getObject());
    add(pFrame->getLeftTipLabel().getObject());
    add(pFrame->getMenuButton().getObject());
    add(pFrame->getSolveLaterButton().getObject());
    add(pFrame->getSkipButton().getObject());
    add(pFrame->getHintButton().getObject());
    add(pFrame->getSkipOverlay().getObject());
    add(pFrame->getHintOverlay().getObject());
    if (ClockManager* pClock = pFrame->getClock().getObject()) {
        add(pClock->getMinuteHand().getObject());
        add(pClock->getHourHand().getObject());
        add(pClock->getOverlay().getObject());
        for (int i = 0; i < 4; ++i)
            add(pClock->getDigit(i).getObject());
    }
    return s;
}

// How the puzzle on top looks in the window read back.
class Looker {
public:
    // Limits: the share of a piece's picture that may lie under opaque
    // sprites drawn after it (pieces of a heap, a mark on its wheel); the
    // share of the room that may show through the play area (its edges);
    // the share of a sprite's top pixels whose colour may differ from its
    // picture (edges smoothed when scaled or turned).
    double m_dMostCovered = 0.5;
    // The share of a piece that may lie under another of the same picture
    // (the tiles of a grid meet, they do not overlap).
    double m_dMostUnderKin = 0.02;
    double m_dMostRoom = 0.03;
    // The share of the room that may show through a point of the play
    // area (the frame's dim alone lets half through).
    double m_dMostThrough = 0.25;
    double m_dMostDiffering = 0.35;
    // A sprite whose box covers this share of the screen or more is a
    // board (the ground the play is on), not a piece.
    double m_dBoardShare = 0.2;

    Looker(PuzzleMode* pPuzzle, Shot const& shot) : m_pPuzzle(pPuzzle), m_shot(shot)
    {
        m_vDrawn = drawOrder(pPuzzle);
        m_frame = frameSprites(pPuzzle);
        GameApp* pApp = GameApp::getInstance();
        m_nWidth = pApp->getScreenWidth();
        m_nHeight = pApp->getScreenHeight();
        m_mouse = pApp->getMousePosition();
        TAVPuzzleModeCustomizer* pFrame = dynamic_cast<TAVPuzzleModeCustomizer*>(pPuzzle->getCustomizer());
        if (pFrame) {
            m_pLabel = pFrame->getLeftTipLabel().getObject();
            if (notNULL(pFrame->getPanelBackground()))
                m_panel = pFrame->getPanelBackground()->getBoundingRect();
        }
        for (Sprite* p : m_vDrawn)
            if (notNULL(p->getDisplayImage()))
                p->getDisplayImage()->prepareForPixelAccess();
        // A jigsaw's loose pieces lie in a heap, over each other and over
        // those already placed: the player moves the top ones away.
        if (PuzzleJigsaw* pJigsaw = dynamic_cast<PuzzleJigsaw*>(pPuzzle))
            for (int i = 0; i < pJigsaw->getPieceCount(); ++i)
                m_heap.insert(pJigsaw->getPiece(i)->getSprite().getObject());
        // A lens shows the board under it enlarged, in pieces that its rim
        // covers at their edges: they are the board's.
        if (HiddenObjectCore* pCore = dynamic_cast<HiddenObjectCore*>(pPuzzle))
            for (int i = 0; i < pCore->getScopeEffects().getLength(); ++i) {
                KEL::List<SpritePtr> const& lPieces = pCore->getScopeEffects().getAt(i)->getPieces();
                for (int j = 0; j < lPieces.getLength(); ++j)
                    m_lens.insert(lPieces.getAt(j).getObject());
            }
    }

    // Every fault seen, one a line; empty when the puzzle looks right.
    std::string faults()
    {
        m_faults.str("");
        m_vPieceBounds.clear();
        for (size_t i = 0; i < m_vDrawn.size(); ++i) {
            Sprite* p = m_vDrawn[i];
            if (!plainlyDrawn(p) || p->getAlpha() < 0.1f)
                continue;
            if (p == m_pLabel)
                lookAtText(i);
            else if (isPiece(p))
                lookAtPiece(i);
            else if (isBoard(p) && !m_frame.count(p))
                lookAtBoard(i);
        }
        lookAtPlayArea();
        return m_faults.str();
    }

    // A piece: a sprite of the puzzle that is neither the frame's nor a
    // board.
    bool isPiece(Sprite* p) const { return !m_frame.count(p) && !isBoard(p); }

    bool isBoard(Sprite* p) const
    {
        Rect r = p->getBoundingRect();
        return m_lens.count(p) || (double)r.getWidth() * r.getHeight() >= m_dBoardShare * m_nWidth * m_nHeight;
    }

private:
    std::string nameOf(Sprite* p) const
    {
        std::ostringstream s;
        s << "'" << (char const*)p->getDisplayImage()->getName() << "' z " << p->getZOrder() << " at "
          << screenlook::describe(p->getBoundingRect());
        return s.str();
    }
    // The sample points of the sprite's box on the screen (about nMost).
    std::vector<Point> samples(Sprite* p, int nMost) const
    {
        Rect r = p->getBoundingRect();
        int nLeft = std::max(0, r.left), nTop = std::max(0, r.top);
        int nRight = std::min(m_nWidth, r.right), nBottom = std::min(m_nHeight, r.bottom);
        std::vector<Point> v;
        if (nLeft >= nRight || nTop >= nBottom)
            return v;
        double dArea = (double)(nRight - nLeft) * (nBottom - nTop);
        int nStep = std::max(1, (int)std::sqrt(dArea / nMost));
        for (int y = nTop + nStep / 2; y < nBottom; y += nStep)
            for (int x = nLeft + nStep / 2; x < nRight; x += nStep)
                v.push_back(Point((float)x + 0.5f, (float)y + 0.5f));
        return v;
    }
    // The first sprite drawn after the one at index i that is opaque at the
    // point (null when none is); *pOver tells whether any drawn after it
    // lays some colour there.
    Sprite* coverAt(size_t i, Point const& at, bool* pOver) const
    {
        *pOver = false;
        bool bInHeap = m_heap.count(m_vDrawn[i]) > 0;
        for (size_t j = i + 1; j < m_vDrawn.size(); ++j) {
            Sprite* q = m_vDrawn[j];
            Drawn d = drawnAt(q, at);
            if (d.nAlpha > 8)
                *pOver = true;
            if (d.nAlpha >= 200 && plainlyDrawn(q) && !(bInHeap && m_heap.count(q)))
                return q;
        }
        return nullptr;
    }
    bool nearMouse(Point const& at) const
    {
        return std::fabs(at.x - m_mouse.x) < 40.0f && std::fabs(at.y - m_mouse.y) < 40.0f;
    }
    static bool alike(Colour const& a, Colour const& b, int nTolerance = 40)
    {
        return std::abs(a.r - b.r) <= nTolerance && std::abs(a.g - b.g) <= nTolerance &&
               std::abs(a.b - b.b) <= nTolerance;
    }

    // What of the sprite at index i shows: its opaque sample points, those
    // under an opaque sprite drawn later (and the first such sprite), and
    // of the rest those whose screen pixel was compared with its picture
    // and differs.
    struct Seen {
        int nOpaque = 0, nCovered = 0, nCompared = 0, nDiffering = 0;
        // Under another piece of the same picture (a tile of its grid).
        int nUnderKin = 0;
        Sprite* pCover = nullptr;
        Sprite* pKin = nullptr;
        // The bounds of the opaque sample points.
        int nLeft = 100000, nTop = 100000, nRight = -100000, nBottom = -100000;
        Point differsAt;
    };
    Seen see(size_t i, int nMostSamples) const
    {
        Seen seen;
        Sprite* p = m_vDrawn[i];
        for (Point const& at : samples(p, nMostSamples)) {
            Drawn d = drawnAt(p, at);
            if (d.nAlpha < 128)
                continue;
            ++seen.nOpaque;
            seen.nLeft = std::min(seen.nLeft, (int)at.x);
            seen.nTop = std::min(seen.nTop, (int)at.y);
            seen.nRight = std::max(seen.nRight, (int)at.x + 1);
            seen.nBottom = std::max(seen.nBottom, (int)at.y + 1);
            bool bOver = false;
            if (Sprite* q = coverAt(i, at, &bOver)) {
                ++seen.nCovered;
                if (!seen.pCover)
                    seen.pCover = q;
                if (q->getDisplayImage()->getName() == p->getDisplayImage()->getName() &&
                    p->getDisplayImage()->getName().getLength() > 0) {
                    ++seen.nUnderKin;
                    seen.pKin = q;
                }
                continue;
            }
            if (bOver || d.nAlpha < 250 || nearMouse(at))
                continue;
            ++seen.nCompared;
            if (!alike(m_shot.at((int)at.x, (int)at.y), d.colour)) {
                if (seen.nDiffering == 0)
                    seen.differsAt = at;
                ++seen.nDiffering;
            }
        }
        return seen;
    }
    void reportDiffering(Sprite* p, Seen const& seen, char const* psWhat)
    {
        if (seen.nCompared >= 12 && seen.nDiffering > m_dMostDiffering * seen.nCompared) {
            Colour c = m_shot.at((int)seen.differsAt.x, (int)seen.differsAt.y);
            m_faults << psWhat << " " << nameOf(p) << ": " << seen.nDiffering << " of " << seen.nCompared
                     << " pixels where it is on top differ from its picture (first at " << seen.differsAt.x << ","
                     << seen.differsAt.y << ": screen " << c.r << "," << c.g << "," << c.b << ")\n";
        }
    }

    void lookAtPiece(size_t i)
    {
        Sprite* p = m_vDrawn[i];
        Seen seen = see(i, 160);
        if (seen.nOpaque < 4)
            return;
        m_vPieceBounds.push_back(Rect(seen.nLeft, seen.nTop, seen.nRight, seen.nBottom));
        if (seen.nCovered > m_dMostCovered * seen.nOpaque)
            m_faults << "piece " << nameOf(p) << ": " << seen.nCovered << " of " << seen.nOpaque
                     << " of its pixels lie under " << nameOf(seen.pCover) << "\n";
        else if (seen.nUnderKin > m_dMostUnderKin * seen.nOpaque)
            m_faults << "piece " << nameOf(p) << ": " << seen.nUnderKin << " of " << seen.nOpaque
                     << " of its pixels lie under its neighbour " << nameOf(seen.pKin) << "\n";
        reportDiffering(p, seen, "piece");
    }
    void lookAtBoard(size_t i)
    {
        reportDiffering(m_vDrawn[i], see(i, 400), "board");
    }
    void lookAtText(size_t i)
    {
        Sprite* p = m_vDrawn[i];
        Seen seen = see(i, 1200);
        if (seen.nOpaque == 0)
            return; // no text (yet)
        if (seen.nCovered > 0)
            m_faults << "instruction text " << screenlook::describe(p->getBoundingRect()) << ": " << seen.nCovered
                     << " of " << seen.nOpaque << " of its ink pixels lie under " << nameOf(seen.pCover) << "\n";
        screenlook::TextLook look = screenlook::textLook(m_shot, p->getBoundingRect());
        if (!look.hasInk())
            m_faults << "instruction text " << screenlook::describe(p->getBoundingRect()) << ": no ink on the screen\n";
        reportDiffering(p, seen, "instruction text");
    }
    // The area of the pieces' drawn pixels (right of the frame's panel):
    // every sample point under an opaque sprite of the puzzle.
    void lookAtPlayArea()
    {
        Rect area;
        bool bAny = false;
        for (Rect r : m_vPieceBounds) {
            r.left = std::max(r.left, std::max(0, m_panel.right));
            r.right = std::min(r.right, m_nWidth);
            if (r.left >= r.right || r.top >= r.bottom)
                continue;
            if (!bAny)
                area = r;
            else
                area = Rect(std::min(area.left, r.left), std::min(area.top, r.top), std::max(area.right, r.right),
                            std::max(area.bottom, r.bottom));
            bAny = true;
        }
        if (!bAny)
            return;
        int nAll = 0, nRoom = 0;
        Point first;
        for (int y = area.top + 4; y < area.bottom; y += 8)
            for (int x = area.left + 4; x < area.right; x += 8) {
                Point at((float)x + 0.5f, (float)y + 0.5f);
                ++nAll;
                // The share of the room that the puzzle's sprites let
                // through (a board's soft line lets a little through).
                double dThrough = 1.0;
                for (Sprite* p : m_vDrawn)
                    if (plainlyDrawn(p))
                        dThrough *= 1.0 - drawnAt(p, at).nAlpha / 255.0;
                if (dThrough > m_dMostThrough && nRoom++ == 0)
                    first = at;
            }
        if (nRoom > m_dMostRoom * nAll)
            m_faults << "play area " << screenlook::describe(area) << ": the room shows through at " << nRoom << " of "
                     << nAll << " points (first at " << first.x << "," << first.y << ")\n";
    }

    PuzzleMode* m_pPuzzle;
    Shot const& m_shot;
    std::vector<Sprite*> m_vDrawn;
    std::set<Sprite*> m_frame;
    std::set<Sprite*> m_heap;
    std::vector<Rect> m_vPieceBounds; // where the pieces' opaque pixels are
    std::set<Sprite*> m_lens;
    Sprite* m_pLabel = nullptr;
    Rect m_panel;
    int m_nWidth = 800, m_nHeight = 600;
    Point m_mouse;
    std::ostringstream m_faults;
};

// ---- The board the puzzle plays on, as the picture generators list it
// (data/boards_*.txt in the build folder: each board picture with its
// board's outer box and the box inside its frame, on the picture). The
// puzzle's board (the largest listed picture it draws) lies whole on the
// screen right of the frame's panel, with its frame drawn on all four
// sides; every piece, mark and picture of the puzzle lies inside the
// frame, and a counter either inside it or wholly beside the board. Left
// out: the frame's sprites (its dim over the whole screen, a tabbed
// frame's tabs and popup), texts, the pieces a lens shows, the lens's rim
// (it follows the pointer), a thing found flying to its list, and what
// lies wholly on the panel (the list of things to find).

// A board as listed: its picture's size, its outer box and the box inside
// its frame, on the picture.
struct BoardRecord {
    int nWidth = 0, nHeight = 0;
    Rect outer, inner;
};

// A picture's name as the generators list it: no folder, no extension.
inline std::string boardPictureName(Image* pImage)
{
    std::string sName = screentexts::fileNameOf(pImage);
    return sName.substr(0, sName.find('.'));
}

inline std::map<std::string, BoardRecord> const& boardRecords()
{
    static std::map<std::string, BoardRecord> boards;
    static bool bRead = false;
    if (bRead)
        return boards;
    bRead = true;
    for (std::string const& sLine : screenlook::generatorListLines("boards_")) {
        std::istringstream words(sLine);
        std::string sPicture;
        BoardRecord b;
        words >> sPicture >> b.nWidth >> b.nHeight >> b.outer.left >> b.outer.top >> b.outer.right >> b.outer.bottom >>
            b.inner.left >> b.inner.top >> b.inner.right >> b.inner.bottom;
        if (words)
            boards[sPicture] = b;
    }
    return boards;
}

// The screen box of a box on the sprite's picture.
inline Rect boxOnScreen(Sprite* pSprite, Rect const& r)
{
    Point a = pSprite->imageToScreen(Point((float)r.left, (float)r.top));
    Point b = pSprite->imageToScreen(Point((float)r.right, (float)r.bottom));
    return Rect((int)std::lround(std::min(a.x, b.x)), (int)std::lround(std::min(a.y, b.y)),
                (int)std::lround(std::max(a.x, b.x)), (int)std::lround(std::max(a.y, b.y)));
}

// The screen box of the pixels the sprite draws with at least the alpha,
// read from its picture's stored pixels; a null box when it draws none.
inline Rect drawnBox(Sprite* pSprite, int nLeast = 64)
{
    ImagePtr pImage = pSprite->getDisplayImage();
    if (isNULL(pImage))
        return Rect();
    pImage->prepareForPixelAccess();
    int nBlockX = 0, nBlockY = 0;
    pImage->getPhysOffset(&nBlockX, &nBlockY);
    int nW = pImage->getPhysWidth(), nH = pImage->getPhysHeight();
    int nStep = std::max(1, (int)std::sqrt((double)nW * nH / 20000.0));
    float fAlpha =
        (float)pSprite->getTint().a / 255.0f * pSprite->getAlpha() * (float)pImage->getSurfaceAlpha() / 255.0f;
    float fLeft = 1e9f, fTop = 1e9f, fRight = -1e9f, fBottom = -1e9f;
    for (int y = nBlockY; y < nBlockY + nH; y += nStep)
        for (int x = nBlockX; x < nBlockX + nW; x += nStep) {
            if ((float)pImage->getPixel(x, y).a * fAlpha < (float)nLeast)
                continue;
            // The pixel's corners on the screen (the sprite may be turned).
            for (int nCorner = 0; nCorner < 4; ++nCorner) {
                Point at = pSprite->imageToScreen(Point((float)(x + nCorner % 2), (float)(y + nCorner / 2)));
                fLeft = std::min(fLeft, at.x);
                fTop = std::min(fTop, at.y);
                fRight = std::max(fRight, at.x);
                fBottom = std::max(fBottom, at.y);
            }
        }
    if (fRight < fLeft)
        return Rect();
    return Rect((int)std::floor(fLeft + 0.01f), (int)std::floor(fTop + 0.01f), (int)std::ceil(fRight - 0.01f),
                (int)std::ceil(fBottom - 0.01f));
}

inline bool boxInside(Rect const& inner, Rect const& r, int nSlack = 1)
{
    return r.left >= inner.left - nSlack && r.top >= inner.top - nSlack && r.right <= inner.right + nSlack &&
           r.bottom <= inner.bottom + nSlack;
}

// Every fault of the puzzle's board seen, one a line; empty when its board
// lies right.
inline std::string boardFaults(PuzzleMode* pPuzzle)
{
    std::ostringstream faults;
    std::vector<Sprite*> vDrawn = drawOrder(pPuzzle);
    std::set<Sprite*> frame = frameSprites(pPuzzle);
    // A tabbed frame's tabs stand out of the board's edge; its popup shows
    // over the board at the end.
    if (TAVPMCTabbed* pTabbed = dynamic_cast<TAVPMCTabbed*>(pPuzzle->getCustomizer())) {
        for (int i = 0; i < TAVPMCTabbed::TAB_COUNT; ++i) {
            frame.insert(pTabbed->getActiveTab(i).getObject());
            frame.insert(pTabbed->getHotSpot(i).getObject());
        }
        frame.insert(pTabbed->getPopup().getObject());
    }
    GameApp* pApp = GameApp::getInstance();
    Rect screen(0, 0, pApp->getScreenWidth(), pApp->getScreenHeight());
    Rect panel;
    if (TAVPuzzleModeCustomizer* pFrame = dynamic_cast<TAVPuzzleModeCustomizer*>(pPuzzle->getCustomizer()))
        if (notNULL(pFrame->getPanelBackground()))
            panel = pFrame->getPanelBackground()->getBoundingRect();
    // What a lens shows and its rim.
    std::set<Sprite*> lens;
    if (HiddenObjectCore* pCore = dynamic_cast<HiddenObjectCore*>(pPuzzle))
        for (int i = 0; i < pCore->getScopeEffects().getLength(); ++i) {
            ScopeEffect* pEffect = pCore->getScopeEffects().getAt(i);
            for (int j = 0; j < pEffect->getPieces().getLength(); ++j)
                lens.insert(pEffect->getPieces().getAt(j).getObject());
            if (MagnifyingGlass* pGlass = dynamic_cast<MagnifyingGlass*>(pEffect))
                lens.insert(pGlass->getFrame().getObject());
        }
    std::set<Sprite*> counters;
    if (PuzzleStickyNote* pNotes = dynamic_cast<PuzzleStickyNote*>(pPuzzle))
        for (int i = 0; i < pNotes->getCounterSprites().getLength(); ++i)
            counters.insert(pNotes->getCounterSprites().getAt(i).getObject());
    auto name = [](Sprite* p) { return "'" + std::string(p->getDisplayImage()->getName()) + "'"; };

    // The board: the largest listed picture drawn.
    Sprite* pBoard = nullptr;
    BoardRecord board;
    Rect outer, inner;
    for (Sprite* p : vDrawn) {
        auto it = boardRecords().find(boardPictureName(p->getDisplayImage().getObject()));
        if (it == boardRecords().end() || frame.count(p) || lens.count(p) || p->getAlpha() < 0.1f)
            continue;
        Rect r = boxOnScreen(p, it->second.outer);
        if (!pBoard || (double)r.getWidth() * r.getHeight() > (double)outer.getWidth() * outer.getHeight()) {
            pBoard = p;
            board = it->second;
            outer = r;
            inner = boxOnScreen(p, it->second.inner);
        }
    }
    if (!pBoard)
        return "no board: none of the puzzle's pictures is a board listed in data/boards_*.txt\n";
    std::string sBoard = "board " + name(pBoard) + " " + screenlook::describe(outer);
    ImagePtr pBoardImage = pBoard->getDisplayImage();
    if (pBoardImage->getWidth() != board.nWidth || pBoardImage->getHeight() != board.nHeight)
        faults << sBoard << ": its picture is " << pBoardImage->getWidth() << " x " << pBoardImage->getHeight()
               << ", listed as " << board.nWidth << " x " << board.nHeight << "\n";
    if (outer.left < std::max(0, panel.right))
        faults << sBoard << ": reaches under the frame's panel (to x " << panel.right << ")\n";
    if (!boxInside(screen, outer, 0))
        faults << sBoard << ": reaches out of the screen\n";

    // Its frame on every side: a band at least 3 pixels wide where the
    // board's picture is drawn opaque along its middle.
    struct Side {
        char const* psName;
        int nWidth;
        bool bAcross; // the band runs along x
        float fAt;    // the band's middle
    };
    Side const sides[] = {{"left", inner.left - outer.left, false, (outer.left + inner.left) / 2.0f},
                          {"right", outer.right - inner.right, false, (outer.right + inner.right) / 2.0f},
                          {"top", inner.top - outer.top, true, (outer.top + inner.top) / 2.0f},
                          {"bottom", outer.bottom - inner.bottom, true, (outer.bottom + inner.bottom) / 2.0f}};
    for (Side const& side : sides) {
        if (side.nWidth < 3) {
            faults << sBoard << ": no frame on its " << side.psName << " side (" << side.nWidth << " pixels)\n";
            continue;
        }
        int nAll = 0, nClear = 0;
        int nFrom = side.bAcross ? inner.left : inner.top, nTo = side.bAcross ? inner.right : inner.bottom;
        for (int n = nFrom + 2; n < nTo; n += 6) {
            Point at = side.bAcross ? Point((float)n + 0.5f, side.fAt) : Point(side.fAt, (float)n + 0.5f);
            ++nAll;
            if (drawnAt(pBoard, at).nAlpha < 200)
                ++nClear;
        }
        if (nClear > nAll / 20)
            faults << sBoard << ": its frame's " << side.psName << " side is not drawn at " << nClear << " of " << nAll
                   << " points\n";
    }

    // The puzzle's pictures inside the frame (a thing found flies to its
    // list on the panel).
    bool bFinds = dynamic_cast<TAVPzHo*>(pPuzzle) != nullptr;
    for (Sprite* p : vDrawn) {
        if (p == pBoard || frame.count(p) || lens.count(p) || dynamic_cast<Label*>(p) || p->getAlpha() < 0.1f ||
            (bFinds && p->getZOrder() == TAVPzHo::FLIGHT_Z))
            continue;
        // (The frame's dim covers the whole screen.)
        Rect r = drawnBox(p);
        if (r.right <= r.left || r.bottom <= r.top || boxInside(panel, r, 0) || boxInside(r, screen, 0))
            continue;
        if (counters.count(p)) {
            if (!boxInside(inner, r) && r.intersects(outer))
                faults << "counter " << name(p) << " " << screenlook::describe(r) << ": lies over the frame of the "
                       << sBoard << " (inside " << screenlook::describe(inner) << ")\n";
        } else if (!boxInside(inner, r)) {
            faults << "piece " << name(p) << " " << screenlook::describe(r) << ": lies outside the inside of the "
                   << sBoard << " (" << screenlook::describe(inner) << ")\n";
        }
    }
    return faults.str();
}

// ---- The puzzle's texts clear of its pieces ----
// Every text the puzzle shows (its labels and counters, its buttons' and
// the frame's captions, the texts written into its pictures, in the
// language given: "en", "de") lies clear of the pieces, targets and marks
// of the puzzle: no opaque pixel of one lies in the box of the text's ink
// on the screen, whichever of the two is drawn over the other. Those are
// the puzzle's sprites that are neither the frame's, nor a label, nor its
// ground (a board that its picture covers for the most part): a sprite of
// a board's size that is mostly clear (the marks of the targets, a piece
// stored on the board's canvas) holds pieces or marks.
inline bool mostlyClear(Sprite* pSprite)
{
    Rect r = pSprite->getBoundingRect();
    int nAll = 0, nOpaque = 0;
    int nStep = std::max(1, (int)std::sqrt((double)r.getWidth() * r.getHeight() / 600.0));
    for (int y = r.top + nStep / 2; y < r.bottom; y += nStep)
        for (int x = r.left + nStep / 2; x < r.right; x += nStep) {
            ++nAll;
            nOpaque += drawnAt(pSprite, Point((float)x + 0.5f, (float)y + 0.5f)).nAlpha >= 128;
        }
    return nAll > 0 && nOpaque * 2 < nAll;
}

// The bounds of the text's stroke pixels (empty when it has none).
inline Rect inkBox(screentexts::ShownText const& text)
{
    screenlook::Bounds ink;
    for (int y = text.box.top; y < text.box.bottom; ++y)
        for (int x = text.box.left; x < text.box.right; ++x)
            if (text.stroke(x, y))
                ink.add(x, y);
    return ink.box;
}

// Every text over a piece, target or mark, one a line; empty when none
// is.
inline std::string textsOverPieces(PuzzleMode* pPuzzle, Shot const& shot, std::string const& sLanguage)
{
    Looker looker(pPuzzle, shot);
    std::set<Sprite*> frame = frameSprites(pPuzzle);
    std::vector<Sprite*> vPieces;
    for (Sprite* p : drawOrder(pPuzzle))
        if (plainlyDrawn(p) && p->getAlpha() >= 0.1f && !frame.count(p) && !dynamic_cast<Label*>(p) &&
            (!looker.isBoard(p) || mostlyClear(p)))
            vPieces.push_back(p);
    std::vector<screentexts::ShownText> texts;
    screentexts::textsOfMode(pPuzzle, shot, texts, sLanguage);
    std::ostringstream faults;
    for (screentexts::ShownText const& text : texts) {
        Rect ink = inkBox(text);
        if (ink.getWidth() <= 0)
            continue;
        for (Sprite* p : vPieces) {
            if (p == text.pOwner || !screenlook::overlap(p->getBoundingRect(), ink))
                continue;
            int nOver = 0;
            screenlook::Bounds over;
            for (int y = ink.top; y < ink.bottom; ++y)
                for (int x = ink.left; x < ink.right; ++x)
                    if (drawnAt(p, Point((float)x + 0.5f, (float)y + 0.5f)).nAlpha >= 128) {
                        ++nOver;
                        over.add(x, y);
                    }
            if (nOver > 0)
                faults << "text \"" << text.sText << "\" " << screenlook::describe(ink) << " lies over '"
                       << (char const*)p->getDisplayImage()->getName() << "' z " << p->getZOrder() << ": "
                       << nOver << " of its opaque pixels in " << screenlook::describe(over.box) << "\n";
        }
    }
    return faults.str();
}

} // namespace puzzlelook

#endif // TESTS_GAME_PUZZLE_LOOK_UTIL_H
