// What a hint picture shows of its puzzle's solution is the puzzle's own,
// read from the picture's pixels: each puzzle is started from its
// definition as the game starts it, and at each place where its hint
// picture (as the game loads it) draws a piece, the pixels are held
// against the game's own pictures of every piece that could stand there
// (each position of a reel, each quarter turn of a wheel, each tube of
// the rack, each lamp of the folder): the one the pixels are nearest to
// must be the one the puzzle's solution wants there. Where the pieces lie
// in a hint picture is said once, in the table below.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/frame_test_util.h"

#include "game/puzzles/pz-groupswap.h"
#include "game/puzzles/pz-itemtoggle.h"
#include "game/puzzles/pz-rotationlock.h"
#include "ho/puzzles/pz-lock.h"
#include "ho/puzzles/pz-matchstick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ---- Reading pictures

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// A pixel of the picture's canvas; clear outside its stored block.
Rgba pixelAt(ImagePtr const& pImage, int nX, int nY)
{
    int nBlockX = 0, nBlockY = 0;
    pImage->getPhysOffset(&nBlockX, &nBlockY);
    if (nX < nBlockX || nY < nBlockY || nX >= nBlockX + pImage->getPhysWidth() ||
        nY >= nBlockY + pImage->getPhysHeight())
        return Rgba();
    Color c = pImage->getPixel(nX, nY);
    return Rgba{(float)c.r, (float)c.g, (float)c.b, (float)c.a};
}

// A box on a picture: left, top, width, height.
struct Box {
    float fX, fY, fW, fH;
};

// The stored block of a piece's picture: what the hint draws of it.
Box blockOf(ImagePtr const& pImage)
{
    int nX = 0, nY = 0;
    pImage->getPhysOffset(&nX, &nY);
    return Box{(float)nX, (float)nY, (float)pImage->getPhysWidth(), (float)pImage->getPhysHeight()};
}

// How far the hint's pixels in the box are from the piece's picture, its
// block stretched over the box and turned by quarter turns clockwise: the
// box is cut in a grid of cells, and each cell's mean colour over the
// points where the piece is opaque is compared (a point the hint leaves
// clear there counts as black); the mean of the cells' differences, 0 to
// 765.
float distance(ImagePtr const& pHint, Box const& at, ImagePtr const& pPiece, int nTurns = 0)
{
    // (4 points a cell keep the points off the pixels' edges, so that a
    // turned picture is read at the pixels a turn brings there)
    int const nCells = 8, nPoints = 4;
    Box const block = blockOf(pPiece);
    float fSum = 0;
    int nCounted = 0;
    for (int cy = 0; cy < nCells; ++cy)
        for (int cx = 0; cx < nCells; ++cx) {
            Rgba hint, piece;
            int n = 0;
            for (int py = 0; py < nPoints; ++py)
                for (int px = 0; px < nPoints; ++px) {
                    float u = (cx + (px + 0.5f) / nPoints) / nCells, v = (cy + (py + 0.5f) / nPoints) / nCells;
                    Rgba h = pixelAt(pHint, (int)std::floor(at.fX + u * at.fW), (int)std::floor(at.fY + v * at.fH));
                    // the point of the upright picture that a turn brings here
                    for (int t = 0; t < nTurns % 4; ++t) {
                        float w = u;
                        u = v;
                        v = 1.0f - w;
                    }
                    Rgba p = pixelAt(pPiece, (int)std::floor(block.fX + u * block.fW),
                                     (int)std::floor(block.fY + v * block.fH));
                    if (p.a < 128)
                        continue;
                    float fShown = h.a / 255.0f;
                    hint.r += h.r * fShown, hint.g += h.g * fShown, hint.b += h.b * fShown;
                    piece.r += p.r, piece.g += p.g, piece.b += p.b;
                    ++n;
                }
            if (!n)
                continue;
            fSum += (std::fabs(hint.r - piece.r) + std::fabs(hint.g - piece.g) + std::fabs(hint.b - piece.b)) / n;
            ++nCounted;
        }
    return nCounted ? fSum / nCounted : std::numeric_limits<float>::max();
}

// Of the candidates (a name and its picture, turned), the one the hint's
// pixels in the box are nearest to, with the distances of all in a line
// for the failure's message.
struct Candidate {
    std::string sName;
    ImagePtr pImage;
    int nTurns;
};

std::string nearest(ImagePtr const& pHint, Box const& at, std::vector<Candidate> const& candidates,
                    std::string* pAll)
{
    std::string sBest;
    float fBest = std::numeric_limits<float>::max();
    std::ostringstream all;
    for (Candidate const& c : candidates) {
        float f = distance(pHint, at, c.pImage, c.nTurns);
        all << " " << c.sName << "=" << (int)f;
        if (f < fBest) {
            fBest = f;
            sBest = c.sName;
        }
    }
    *pAll = all.str();
    return sBest;
}

// ---- Where the hint pictures draw their pieces

// A row of pieces of a hint picture: piece k (of the reels, wheels, a
// group's places or the lamps that stay on, from the first) is its
// picture scaled by fScale with its top left corner (or its centre) at
// (fX + k * fStepX, fY). For wheels the step is the wheels' own spacing
// on the board, scaled.
struct Row {
    int nGroup; // a group of a group swap's, else 0
    int nCount; // the pieces drawn, or -1 for all of the row
    float fX, fY, fStepX, fScale;
    bool bCentred;
};

struct HintLayout {
    char const* psPicture;
    char const* psSpec;
    char const* psFile;
    std::vector<Row> rows;
};

void PrintTo(HintLayout const& layout, std::ostream* pOut)
{
    *pOut << layout.psPicture;
}

// The pictures that draw (some of) a solution; places a hint leaves open
// (the keeper's second and third reels, the buoys' bottom rows) are in no
// row.
std::vector<HintLayout> const& hintLayouts()
{
    static std::vector<HintLayout> const layouts = {
        {"lock_c01s03lock_hint", "lock", "c01_s03_lock.pzl", {{0, -1, 2, 36, 40, 0.75f, false}}},
        {"lock_c02s01lock_hint", "lock", "c02_s01_lock.pzl", {{0, 1, 6, 9, 0, 0.75f, false}}},
        {"lock_sample_hint", "lock", "sample_lock.pzl", {{0, -1, 7, 38, 37, 0.7f, false}}},
        {"rotationlock_c03s01door_hint", "rotationlock", "c03_s01_lock.pzl", {{0, 1, 60, 64, 0, 1.0f, true}}},
        // the plate shrunk to 0.29 at (2, 20), its first wheel at (80, 80) on it
        {"rotationlock_cabinet_hint", "rotationlock", "rotation_lock.pzl",
         {{0, -1, 2 + 0.29f * 80, 20 + 0.29f * 80, 0, 0.29f, true}}},
        {"testtubes_c02s12tubes_hint", "testtubes", "tt_sample.pzl", {{0, -1, 8, 22, 28, 0.7f, false}}},
        {"testtubes_c03s02bottles_hint", "testtubes", "c03_s02_bottles.pzl", {{0, -1, 16, 66, 29, 0.75f, true}}},
        {"buoys_c02s01buoys_hint", "buoys", "c02_s01_buoys.pzl", {{0, -1, 6, 34, 38, 0.66f, false}}},
        {"buoys_buoysswap_hint", "buoys", "by_sample.pzl", {{0, -1, 15, 36, 35, 0.6f, false}}},
        {"groupswap_c03s01jars_hint", "groupswap", "c03_s01_jars.pzl",
         {{0, -1, 20, 22, 40, 0.56f, true}, {1, -1, 20, 128, 40, 0.56f, true}}},
        {"itemtoggle_tabbed_c05s02lamps_hint", "itemtoggle%tabbed", "c05_s02_lamps.pzl",
         {{0, -1, 4, 44, 39, 0.34f, false}}},
        {"itemtoggle_tabbed_sample_hint", "itemtoggle%tabbed", "itemtoggle_folder.pzl",
         {{0, -1, 4, 44, 39, 0.34f, false}}},
    };
    return layouts;
}

// A piece's box on the hint picture: its block scaled, at its place.
Box placed(Row const& row, int k, ImagePtr const& pPiece)
{
    Box block = blockOf(pPiece);
    float fW = block.fW * row.fScale, fH = block.fH * row.fScale;
    float fX = row.fX + k * row.fStepX, fY = row.fY;
    return row.bCentred ? Box{fX - fW / 2, fY - fH / 2, fW, fH} : Box{fX, fY, fW, fH};
}

class HintSolutions : public frametest::FrameFixture, public ::testing::WithParamInterface<HintLayout> {
protected:
    // One place of a picture: its box, the pieces that could stand there
    // and the names of those the solution allows (one, or any of a set for
    // pieces the hint shows by their look, not by their place).
    struct Place {
        std::string sWhat;
        Box box;
        std::vector<Candidate> candidates;
        std::set<std::string> wanted;
        bool bOnce = false; // each of the wanted once in the row
    };

    static std::string imageName(ImagePtr const& pImage) { return (char const*)pImage->getName(); }

    std::vector<Place> placesOf(PuzzleMode* pPuzzle, HintLayout const& layout)
    {
        std::vector<Place> places;
        for (Row const& row : layout.rows) {
            if (PzLock* pLock = dynamic_cast<PzLock*>(pPuzzle)) {
                int nCount = row.nCount < 0 ? pLock->getReelCount() : row.nCount;
                for (int r = 0; r < nCount; ++r) {
                    Place place;
                    place.sWhat = "reel " + std::to_string(r);
                    // the resting pictures (each followed by its turning one)
                    for (int p = 0; p < pLock->getImagesPerReel(); p += 2) {
                        std::string sName = (char const*)pLock->getReelImageName(r, p);
                        place.candidates.push_back({sName, m_pApp->getImage(sName.c_str()), 0});
                    }
                    place.wanted.insert((char const*)pLock->getReelImageName(r, pLock->getSolution(r)));
                    place.box = placed(row, r, place.candidates.front().pImage);
                    places.push_back(place);
                }
            } else if (PzRotationLock* pWheels = dynamic_cast<PzRotationLock*>(pPuzzle)) {
                KEL::List<SpritePtr> const& wheels = pWheels->getWheels();
                int nCount = row.nCount < 0 ? wheels.getLength() : row.nCount;
                for (int w = 0; w < nCount; ++w) {
                    Place place;
                    place.sWhat = "wheel " + std::to_string(w);
                    ImagePtr pWheel = wheels.getAt(w)->getImage();
                    for (int t = 0; t < 4; ++t)
                        place.candidates.push_back({std::to_string(t) + " quarter turns", pWheel, t});
                    place.wanted.insert(std::to_string(pWheels->getSolution().getAt(w)) + " quarter turns");
                    // the wheels keep the board's spacing
                    Point at = wheels.getAt(w)->getPosition() - wheels.getAt(0)->getPosition();
                    Row shifted = row;
                    shifted.fX += at.x * row.fScale;
                    shifted.fY += at.y * row.fScale;
                    place.box = placed(shifted, 0, pWheel);
                    places.push_back(place);
                }
            } else if (PuzzleItemToggle* pToggle = dynamic_cast<PuzzleItemToggle*>(pPuzzle)) {
                // the lamps that stay on, by their look: any order
                std::vector<Candidate> lamps;
                for (int i = 0; i < pToggle->getItemCount(); ++i)
                    lamps.push_back({"item " + std::to_string(i) + " (" + imageName(pToggle->getItem(i)->m_pImageOn) +
                                         ")",
                                     pToggle->getItem(i)->m_pImageOn, 0});
                std::set<std::string> lit;
                for (int i = 0; i < pToggle->getSolution().getLength(); ++i)
                    lit.insert(lamps[pToggle->getSolution().getAt(i)].sName);
                for (int k = 0; k < pToggle->getSolution().getLength(); ++k) {
                    Place place{"lamp " + std::to_string(k) + " of the row",
                                placed(row, k, lamps.front().pImage), lamps, lit, true};
                    places.push_back(place);
                }
            } else if (PuzzleGroupSwap* pSwap = dynamic_cast<PuzzleGroupSwap*>(pPuzzle)) {
                SwapGroupPtr pGroup = pSwap->getGroups().getAt(row.nGroup);
                int nCount = row.nCount < 0 ? pGroup->m_lContainers.getLength() : row.nCount;
                // A group whose containers stand at shuffled places: its
                // containers by their look, in any order. Otherwise each
                // place shows the piece the solution puts there: the item
                // its container takes.
                std::vector<Candidate> containers, items;
                for (int c = 0; c < pGroup->m_lContainers.getLength(); ++c) {
                    ImagePtr pImage = pGroup->m_lContainers.getAt(c)->m_pSprite->getImage();
                    containers.push_back({imageName(pImage), pImage, 0});
                }
                for (int i = 0; i < pGroup->m_lItems.getLength(); ++i) {
                    ImagePtr pImage = pGroup->m_lItems.getAt(i)->m_pCorrectSprite->getImage();
                    items.push_back({imageName(pImage), pImage, 0});
                }
                bool const bJars = layout.psSpec == std::string("groupswap");
                for (int c = 0; c < nCount; ++c) {
                    Place place;
                    place.sWhat = "group " + std::to_string(row.nGroup) + ", place " + std::to_string(c);
                    if (bJars) {
                        // the jars: each drawn with its spice, told by the jar
                        place.candidates = containers;
                        if (pGroup->m_bRandomizeContainers) {
                            for (Candidate const& jar : containers)
                                place.wanted.insert(jar.sName);
                            place.bOnce = true;
                        } else {
                            place.wanted.insert(containers[c].sName);
                        }
                    } else {
                        place.candidates = items;
                        SwapContainerPtr pContainer = pGroup->m_lContainers.getAt(c);
                        for (int i = 0; i < pGroup->m_lItems.getLength(); ++i)
                            if (pGroup->m_lItems.getAt(i)->accepts(pContainer->m_sName)) {
                                place.wanted.insert(items[i].sName);
                                break;
                            }
                    }
                    place.box = placed(row, c, place.candidates.front().pImage);
                    places.push_back(place);
                }
            }
        }
        return places;
    }
};

TEST_P(HintSolutions, EachPieceItsPictureDrawsIsTheOneTheSolutionWantsThere)
{
    HintLayout const& layout = GetParam();
    ImagePtr pHint = m_pApp->getImage(layout.psPicture);
    ASSERT_TRUE(notNULL(pHint)) << layout.psPicture;
    PuzzleMode* pPuzzle = startGame<PuzzleMode>(layout.psSpec, layout.psFile, "hint");
    ASSERT_NE(nullptr, pPuzzle);
    frame(0);
    std::vector<Place> places = placesOf(pPuzzle, layout);
    ASSERT_FALSE(places.empty()) << "a puzzle of no kind the table knows";
    std::multiset<std::string> seen;
    for (Place const& place : places) {
        std::string sAll;
        std::string sDrawn = nearest(pHint, place.box, place.candidates, &sAll);
        EXPECT_EQ(1u, place.wanted.count(sDrawn))
            << place.sWhat << " at (" << place.box.fX << ", " << place.box.fY << ") shows " << sDrawn
            << "; distances:" << sAll;
        if (place.bOnce)
            seen.insert(sDrawn);
    }
    for (std::string const& sName : seen)
        EXPECT_EQ(1u, seen.count(sName)) << sName << " is drawn more than once";
    pPuzzle->closeModesAbove();
    pPuzzle->end();
    frame(0);
}

// The matchstick hints: the board as the game lays it out at its start,
// shrunk. The box round the places' points has its top left corner at
// (5, 55) on the picture, every distance 0.44 of the board's; a stick is
// its picture shrunk so, centred on its place's point.
struct MatchBoard {
    char const* psPicture;
    char const* psFile;
};

void PrintTo(MatchBoard const& board, std::ostream* pOut)
{
    *pOut << board.psPicture;
}

class HintBoards : public frametest::FrameFixture, public ::testing::WithParamInterface<MatchBoard> {};

TEST_P(HintBoards, TheMatchstickHintDrawsEveryStickWhereAndHowTheBoardStartsIt)
{
    float const fScale = 0.44f;
    Point const origin(5, 55);
    ImagePtr pHint = m_pApp->getImage(GetParam().psPicture);
    ASSERT_TRUE(notNULL(pHint));
    PuzzleMatchstick* pBoard = startGame<PuzzleMatchstick>("matchstick", GetParam().psFile, "hint");
    ASSERT_NE(nullptr, pBoard);
    frame(0);
    Point least(1e9f, 1e9f);
    for (int i = 0; i < pBoard->getPlaceCount(); ++i) {
        least.x = std::min(least.x, pBoard->getPlace(i)->ptPos.x);
        least.y = std::min(least.y, pBoard->getPlace(i)->ptPos.y);
    }
    std::string const sBase = (char const*)pBoard->getStick(0)->m_sImageBase;
    int nLoose = 0;
    for (int i = 0; i < pBoard->getPlaceCount(); ++i) {
        PuzzlePlace* pPlace = pBoard->getPlace(i);
        SCOPED_TRACE("place " + std::string((char const*)pPlace->sName));
        // The stick's picture on that place (or the one a stick would take
        // there), read along its length: the hint shows that colour at each
        // point of its length where a stick starts there, and no more than
        // one where none does.
        bool const bHeld = pPlace->pStick != nullptr;
        ImagePtr pStick = bHeld ? pPlace->pStick->getSprite()->getImage()
                                : m_pApp->getImage((sBase + (char const*)pPlace->sImageSuffix).c_str());
        ASSERT_TRUE(notNULL(pStick));
        bool const bLying = pStick->getWidth() > pStick->getHeight();
        Point const centre = origin + (pPlace->ptPos - least) * fScale;
        int nShown = 0;
        std::ostringstream seen;
        for (float f : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
            float fX = bLying ? f * pStick->getWidth() : pStick->getWidth() / 2.0f;
            float fY = bLying ? pStick->getHeight() / 2.0f : f * pStick->getHeight();
            Rgba want = pixelAt(pStick, (int)fX, (int)fY);
            Point at = centre + Point(fX - pStick->getWidth() / 2.0f, fY - pStick->getHeight() / 2.0f) * fScale;
            bool bNear = false;
            for (int dy = -1; dy <= 1 && !bNear; ++dy)
                for (int dx = -1; dx <= 1 && !bNear; ++dx) {
                    Rgba got = pixelAt(pHint, (int)std::floor(at.x) + dx, (int)std::floor(at.y) + dy);
                    bNear = got.a > 200 && std::fabs(got.r - want.r) + std::fabs(got.g - want.g) +
                                                   std::fabs(got.b - want.b) < 60;
                }
            nShown += bNear;
            seen << " (" << (int)at.x << ", " << (int)at.y << ")" << (bNear ? "+" : "-");
        }
        if (bHeld)
            EXPECT_EQ(5, nShown) << "a stick " << (bLying ? "lying" : "upright") << " along" << seen.str();
        else
            EXPECT_GE(1, nShown) << "no stick along" << seen.str();
        bool bInFigure = false;
        for (int f = 0; f < pBoard->getFigureCount(); ++f)
            bInFigure = bInFigure || pBoard->getFigure(f)->lPlaces.indexOf(i) >= 0;
        nLoose += bHeld && !bInFigure;
    }
    EXPECT_EQ(1, nLoose) << "the board starts with one loose stick";
    pBoard->closeModesAbove();
    pBoard->end();
    frame(0);
}

// the keeper's, and the developers' sample's
INSTANTIATE_TEST_SUITE_P(Matchsticks, HintBoards,
                         ::testing::Values(MatchBoard{"matchstick_c02s02matchstick_hint", "c02_s02_matchstick.pzl"},
                                           MatchBoard{"matchstick_c02s15matchstick_hint", "c02_s15_matchstick.txt"}),
                         [](::testing::TestParamInfo<MatchBoard> const& info) {
                             return std::string(info.param.psPicture);
                         });

INSTANTIATE_TEST_SUITE_P(Pictures, HintSolutions, ::testing::ValuesIn(hintLayouts()),
                         [](::testing::TestParamInfo<HintLayout> const& info) {
                             return std::string(info.param.psPicture);
                         });

} // namespace
