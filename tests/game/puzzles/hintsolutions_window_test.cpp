// What a hint picture shows of its puzzle's solution is the puzzle's own,
// read from the picture's pixels at every start: each puzzle (the
// developers' samples from the files their menu starts them from) is
// started ten times from its definition as the game starts it, each start
// with a seed of its own, and at each place where its hint picture (as the
// game loads it) draws a piece, the pixels are held against the game's own
// pictures of every piece that could stand there (each position of a reel,
// each quarter turn of a wheel, each tube of the rack, each lamp of the
// folder, each strip of a television's sets): the one the pixels are
// nearest to must be the one the puzzle's solution wants there, as that
// start dealt it. The rings, ticks and arrows the picture draws must be
// there, and nothing else may be: no pixel is drawn outside the pieces,
// their marks and the parts and panels the table names. Where the pieces
// and marks lie in a hint picture is said once, in the table below.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/frame_test_util.h"

#include "game/puzzles/pz-groupswap.h"
#include "game/puzzles/pz-itemtoggle.h"
#include "game/puzzles/pz-rotationlock.h"
#include "ho/puzzles/pz-klotski.h"
#include "ho/puzzles/pz-lock.h"
#include "ho/puzzles/pz-matchstick.h"
#include "ho/puzzles/pz-tv.h"
#include "kel/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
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
    // the box is the candidate's whole canvas, its block a part of it (a
    // knob's pointer on the knob), not its block
    bool bInCanvas = false;
};

// Where a candidate's block lies in the box of its place.
Box blockIn(Box const& at, Candidate const& c)
{
    if (!c.bInCanvas)
        return at;
    Box const block = blockOf(c.pImage);
    float const fX = at.fW / c.pImage->getWidth(), fY = at.fH / c.pImage->getHeight();
    return Box{at.fX + block.fX * fX, at.fY + block.fY * fY, block.fW * fX, block.fH * fY};
}

std::string nearest(ImagePtr const& pHint, Box const& at, std::vector<Candidate> const& candidates,
                    std::string* pAll)
{
    std::string sBest;
    float fBest = std::numeric_limits<float>::max();
    std::ostringstream all;
    for (Candidate const& c : candidates) {
        float f = distance(pHint, blockIn(at, c), c.pImage, c.nTurns);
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
// group's places, the lamps that stay on, a screen's strips or the knobs,
// from the first) is its picture scaled by fScale with its top left corner
// (or its centre) at (fX + k * fStepX, fY). For wheels the step is the
// wheels' own spacing on the board, scaled; a screen's strips stand one
// under the other, as on the set; bricks stand on the cells of their
// board, scaled, its corner at (fX, fY). A piece may have a gold ring round it
// (fRing away from its box) and a tick below it (fTickSide square, its top
// left corner at (fTickX + k * fStepX, fTickY)).
struct Row {
    int nGroup; // a group of a group swap's, a screen of a television's (from the left) or -1 for its knobs, else 0
    int nCount; // the pieces drawn, or -1 for all of the row
    float fX, fY, fStepX, fScale;
    bool bCentred;
    float fRing = 0;
    float fTickX = 0, fTickY = 0, fTickSide = 0;
};

// What a hint picture draws beside its rows' pieces: a gold mark (an
// arrow, the turn round a knob), a tick or cross, which must be there, a
// part drawn from other pictures than the pieces' (a plate, a rack's slots,
// the badges of an order), anything there, or a plain panel under the
// pieces, whose one colour (the colour most of it shows) must be all it
// shows outside the pieces and marks on it, fRim in from its edge.
struct Drawn {
    enum Kind { GOLD, TICK, PART, PANEL };
    Kind kind;
    Box box;
    float fRim = 0;
};

// A gold arrow from a television's knob (from the left) to a screen (from
// the left), its head in the box: the knob turns that screen's set at some
// start, and at every start the knob turns a set whose screen an arrow from
// it reaches.
struct Turn {
    int nKnob, nScreen;
    Box head;
};

struct HintLayout {
    char const* psPicture;
    char const* psSpec;
    char const* psFile;
    std::vector<Row> rows;
    std::vector<Drawn> drawn = {};
    std::vector<Turn> turns = {};
};

void PrintTo(HintLayout const& layout, std::ostream* pOut)
{
    *pOut << layout.psPicture;
}

Row ringedAndTicked(Row row, float fRing, float fTickX, float fTickY, float fTickSide)
{
    row.fRing = fRing;
    row.fTickX = fTickX, row.fTickY = fTickY, row.fTickSide = fTickSide;
    return row;
}

// The television pictures: the screens 52 wide at (6, 21) and (62, 21), the
// knobs' bodies 24 square at (20, 90) and (76, 90) on the set's panel, the
// left knob's turn under it and the fork from it to both screens.
HintLayout televisionLayout(char const* psPicture, char const* psFile)
{
    float const fScreen = 52.0f / 160.0f;
    return {psPicture,
            "tv",
            psFile,
            {{0, -1, 6, 21, 0, fScreen, false}, {1, -1, 62, 21, 0, fScreen, false}, {-1, -1, 20, 90, 56, 0.5f, false}},
            {{Drawn::PANEL, {0, 10, 120, 121}, 6}, {Drawn::GOLD, {10, 98, 44, 28}}, {Drawn::GOLD, {24, 58, 72, 34}}},
            {{0, 0, {26, 60, 12, 12}}, {0, 1, {82, 60, 12, 12}}}};
}

// The group-swap pictures: each group a row of its jars, each with the
// piece it takes, the shuffled row in the first row's order.
HintLayout jarsLayout(char const* psPicture, char const* psFile)
{
    return {psPicture, "groupswap", psFile, {{0, -1, 20, 22, 40, 0.56f, true}, {1, -1, 20, 128, 40, 0.56f, true}},
            {}, {}};
}

// The pictures that draw (some of) a solution; places a hint leaves open
// (the keeper's second and third reels, the buoys' bottom rows) are in no
// row but drawn parts. The developers' samples are read from the files
// their menu starts them from.
std::vector<HintLayout> const& hintLayouts()
{
    static std::vector<HintLayout> const layouts = {
        {"lock_c01s03lock_hint",
         "lock",
         "c01_s03_lock.pzl",
         {ringedAndTicked({0, -1, 2, 36, 40, 0.75f, false}, 0, 6, 90, 28)},
         {{Drawn::PANEL, {0, 30, 120, 59}, 5}}},
        {"lock_c02s01lock_hint",
         "lock",
         "c02_s01_lock.pzl",
         {ringedAndTicked({0, 1, 6, 9, 0, 0.75f, false}, 0, 12, 62, 22)},
         {{Drawn::PANEL, {0, 4, 120, 59}, 5}, {Drawn::PART, {43, 8, 76, 50}}, {Drawn::PART, {0, 92, 120, 58}}}},
        {"lock_sample_hint", "lock", "sample_lock.pzl", {{0, -1, 7, 38, 37, 0.7f, false}},
         {{Drawn::TICK, {40, 92, 40, 40}}}},
        {"rotationlock_c03s01door_hint", "rotationlock", "c03_s01_lock.pzl", {{0, 1, 60, 64, 0, 1.0f, true}},
         {{Drawn::PART, {2, 6, 116, 120}}, {Drawn::PART, {2, 128, 22, 22}}, {Drawn::TICK, {48, 126, 24, 24}}}},
        // the plate shrunk to 0.29 at (2, 20), its first wheel at (80, 80) on it
        {"rotationlock_cabinet_hint",
         "rotationlock",
         "rotation_lock.pzl",
         {{0, -1, 2 + 0.29f * 80, 20 + 0.29f * 80, 0, 0.29f, true}},
         {{Drawn::PART, {2, 20, 116, 50}}, {Drawn::GOLD, {50, 70, 20, 28}}, {Drawn::PART, {2, 100, 116, 50}}}},
        {"testtubes_c02s12tubes_hint",
         "testtubes",
         "tt_sample.pzl",
         {{0, -1, 8, 22, 28, 0.7f, false}},
         {{Drawn::PART, {0, 0, 120, 24}}, {Drawn::PART, {0, 96, 120, 28}}, {Drawn::GOLD, {6, 122, 110, 20}}}},
        {"testtubes_c03s02bottles_hint",
         "testtubes",
         "c03_s02_bottles.pzl",
         {{0, -1, 16, 66, 29, 0.75f, true}},
         {{Drawn::PART, {0, 0, 120, 26}}, {Drawn::PART, {0, 96, 120, 28}}, {Drawn::GOLD, {2, 124, 116, 24}}}},
        // the harbour's water under the buoys, its waves drawn on it
        {"buoys_c02s01buoys_hint", "buoys", "c02_s01_buoys.pzl", {{0, -1, 6, 34, 38, 0.66f, false}},
         {{Drawn::PART, {0, 8, 120, 140}}}},
        {"buoys_buoysswap_hint",
         "buoys",
         "by_sample.pzl",
         {{0, -1, 15, 36, 35, 0.6f, false}},
         {{Drawn::GOLD, {20, 4, 20, 32}}, {Drawn::PART, {10, 74, 110, 76}}}},
        jarsLayout("groupswap_c03s01jars_hint", "c03_s01_jars.pzl"),
        jarsLayout("groupswap_jewelry_hint", "classification_jewelry.txt"),
        jarsLayout("groupswap_seeds_hint", "classification_seedpacks.txt"),
        jarsLayout("groupswap_snapshot_hint", "c03_s08_snapshot.txt"),
        // each lamp ringed, its tick below it
        {"itemtoggle_tabbed_c05s02lamps_hint",
         "itemtoggle%tabbed",
         "c05_s02_lamps.pzl",
         {ringedAndTicked({0, -1, 4, 44, 39, 0.34f, false}, 2, 10, 91, 22)},
         {}},
        {"itemtoggle_tabbed_sample_hint",
         "itemtoggle%tabbed",
         "itemtoggle_folder.pzl",
         {ringedAndTicked({0, -1, 4, 44, 39, 0.34f, false}, 2, 10, 91, 22)},
         {}},
        // the board in cells of 14 at (4, 26), the badges of the moves' order
        // above and below it (the market's bricks lie under the arrows of
        // their moves, which its picture draws across them)
        {"klotski_bricks_fireplace_hint",
         "klotski%bricks",
         "c04_s19_klotski.txt",
         {{0, -1, 4, 26, 0, 14 / 64.0f, false}},
         {{Drawn::PART, {4, 26, 112, 84}}, {Drawn::GOLD, {0, 0, 120, 26}}, {Drawn::GOLD, {0, 110, 120, 40}}}},
        televisionLayout("tv_c02s02wireless_hint", "c02_s02_tv.pzl"),
        televisionLayout("tv_nolla_hint", "c04_s09_tv.txt"),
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

Box grown(Box const& box, float fBy)
{
    return Box{box.fX - fBy, box.fY - fBy, box.fW + 2 * fBy, box.fH + 2 * fBy};
}

bool inside(Box const& box, int nX, int nY)
{
    return nX + 0.5f >= box.fX && nY + 0.5f >= box.fY && nX + 0.5f < box.fX + box.fW && nY + 0.5f < box.fY + box.fH;
}

std::string text(Box const& box)
{
    std::ostringstream out;
    out << "(" << box.fX << ", " << box.fY << ", " << box.fW << " x " << box.fH << ")";
    return out.str();
}

// The marks' colours, as the generators draw them: the hints' gold, the
// ticks' green; a pixel counts where it is mostly opaque.
bool isGold(Rgba const& c)
{
    return c.a > 128 && c.r > 200 && c.g > 150 && c.b < 150 && c.r > c.b + 90;
}

bool isGreen(Rgba const& c)
{
    return c.a > 128 && c.g > 140 && c.g > c.r + 60 && c.g > c.b + 60;
}

int countIn(ImagePtr const& pHint, Box const& box, bool (*pIs)(Rgba const&))
{
    int n = 0;
    for (int y = (int)box.fY; y < box.fY + box.fH; ++y)
        for (int x = (int)box.fX; x < box.fX + box.fW; ++x)
            n += pIs(pixelAt(pHint, x, y));
    return n;
}

class HintSolutions : public frametest::FrameFixture, public ::testing::WithParamInterface<HintLayout> {
protected:
    // One place of a picture: its box, the pieces that could stand there
    // and the names of those the solution allows (one, or any of a set for
    // pieces the hint shows by their look, not by their place). A jar's
    // piece is the one its jar, drawn at place nJar, takes (by the jar's
    // name in takes).
    struct Place {
        std::string sWhat;
        Box box;
        std::vector<Candidate> candidates;
        std::set<std::string> wanted;
        bool bOnce = false; // each of the wanted once in the row
        int nJar = -1;
        std::map<std::string, std::string> takes;
        int nRow = -1, nIndex = -1; // a piece of a row, its ring and tick with it
        float fFar = 0; // when set, each unwanted candidate is no nearer (drawn over the wanted one)
    };

    static std::string imageName(ImagePtr const& pImage) { return (char const*)pImage->getName(); }

    // The sets of a television from the left, as their screens stand (the
    // game shuffles its list of them); its knobs likewise.
    static std::vector<PuzzleTVSet*> screensOf(PuzzleTV* pTV)
    {
        std::vector<PuzzleTVSet*> sets;
        for (int i = 0; i < pTV->getSetCount(); ++i)
            sets.push_back(pTV->getSet(i));
        std::sort(sets.begin(), sets.end(),
                  [](PuzzleTVSet* a, PuzzleTVSet* b) { return a->m_ptOrigin.x < b->m_ptOrigin.x; });
        return sets;
    }
    static std::vector<PuzzleTVKnob*> knobsOf(PuzzleTV* pTV)
    {
        std::vector<PuzzleTVKnob*> knobs;
        for (int i = 0; i < pTV->getSetCount(); ++i)
            knobs.push_back(pTV->getKnob(i));
        std::sort(knobs.begin(), knobs.end(), [](PuzzleTVKnob* a, PuzzleTVKnob* b) {
            return a->m_pSprite->getPosition().x < b->m_pSprite->getPosition().x;
        });
        return knobs;
    }

    // What the start dealt: where a folder's lamps stand, the order of a
    // group's shuffled jars, the screen each knob of a television turns;
    // empty for a puzzle that deals nothing the hints draw.
    static std::string dealOf(PuzzleMode* pPuzzle)
    {
        std::ostringstream deal;
        if (PuzzleItemToggle* pToggle = dynamic_cast<PuzzleItemToggle*>(pPuzzle)) {
            for (int i = 0; i < pToggle->getItemCount(); ++i) {
                Point at = pToggle->getItem(i)->m_pSprite->getPosition();
                deal << " (" << at.x << ", " << at.y << ")";
            }
        } else if (PuzzleGroupSwap* pSwap = dynamic_cast<PuzzleGroupSwap*>(pPuzzle)) {
            for (int g = 0; g < pSwap->getGroups().getLength(); ++g) {
                SwapGroupPtr pGroup = pSwap->getGroups().getAt(g);
                for (int c = 0; pGroup->m_bRandomizeContainers && c < pGroup->m_lContainers.getLength(); ++c)
                    deal << " " << (char const*)pGroup->m_lContainers.getAt(c)->m_sName;
            }
        } else if (PuzzleTV* pTV = dynamic_cast<PuzzleTV*>(pPuzzle)) {
            std::vector<PuzzleTVSet*> screens = screensOf(pTV);
            for (PuzzleTVKnob* pKnob : knobsOf(pTV))
                deal << " " << (std::find(screens.begin(), screens.end(), pKnob->m_pSet) - screens.begin());
        }
        return deal.str();
    }

    std::vector<Place> placesOf(PuzzleMode* pPuzzle, HintLayout const& layout)
    {
        std::vector<Place> places;
        for (size_t nRow = 0; nRow < layout.rows.size(); ++nRow) {
            size_t const nFirst = places.size();
            addRow(pPuzzle, layout, layout.rows[nRow], &places);
            int k = 0;
            for (size_t i = nFirst; i < places.size(); ++i)
                if (places[i].nJar < 0)
                    places[i].nRow = (int)nRow, places[i].nIndex = k++;
        }
        return places;
    }

    // The places of one row of the layout, after those of the rows before.
    void addRow(PuzzleMode* pPuzzle, HintLayout const& layout, Row const& row, std::vector<Place>* pPlaces)
    {
        std::vector<Place>& places = *pPlaces;
        {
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
                    Place place;
                    place.sWhat = "lamp " + std::to_string(k) + " of the row";
                    place.box = placed(row, k, lamps.front().pImage);
                    place.candidates = lamps;
                    place.wanted = lit;
                    place.bOnce = true;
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
                std::map<std::string, std::string> takes;
                for (int c = 0; c < pGroup->m_lContainers.getLength(); ++c) {
                    SwapContainerPtr pContainer = pGroup->m_lContainers.getAt(c);
                    ImagePtr pImage = pContainer->m_pSprite->getImage();
                    containers.push_back({imageName(pImage), pImage, 0});
                    for (int i = 0; i < pGroup->m_lItems.getLength(); ++i)
                        if (pGroup->m_lItems.getAt(i)->accepts(pContainer->m_sName))
                            takes[imageName(pImage)] =
                                imageName(pGroup->m_lItems.getAt(i)->m_pCorrectSprite->getImage());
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
                        // the jars: each drawn with its piece, told by the jar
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
                    if (!bJars)
                        continue;
                    // the jar's piece, where the board puts an item in its
                    // container: the item's place less the container's
                    Point offset = pGroup->m_lItemLocations.getAt(c) - pGroup->m_lContainerLocations.getAt(c);
                    ImagePtr pJar = place.candidates.front().pImage, pItem = items.front().pImage;
                    Box jar = blockOf(pJar), item = blockOf(pItem);
                    Place piece;
                    piece.sWhat = place.sWhat + ", its piece";
                    piece.box = Box{place.box.fX + (offset.x + item.fX - jar.fX) * row.fScale,
                                    place.box.fY + (offset.y + item.fY - jar.fY) * row.fScale,
                                    item.fW * row.fScale, item.fH * row.fScale};
                    piece.candidates = items;
                    piece.nJar = (int)places.size() - 1;
                    piece.takes = takes;
                    places.push_back(piece);
                }
            } else if (PuzzleKlotski* pBricks = dynamic_cast<PuzzleKlotski*>(pPuzzle)) {
                // each brick where the board starts it, its cell's corner at
                // the board's cell corner scaled
                std::vector<Candidate> bricks;
                for (int i = 0; i < pBricks->getPieceCount(); ++i) {
                    ImagePtr pImage = pBricks->getPiece(i)->m_pSprite->getImage();
                    bricks.push_back({imageName(pImage), pImage, 0});
                }
                float const fCell = pBricks->getBoard()->m_pGrid->cellWidth;
                for (int i = 0; i < pBricks->getPieceCount(); ++i) {
                    PuzzleKlotskiPiece* pPiece = pBricks->getPiece(i);
                    Place place;
                    place.sWhat = "brick " + bricks[i].sName;
                    place.candidates = bricks;
                    place.wanted.insert(bricks[i].sName);
                    Box block = blockOf(bricks[i].pImage);
                    place.box = Box{row.fX + (pPiece->m_nColumn * fCell + block.fX) * row.fScale,
                                    row.fY + (pPiece->m_nRow * fCell + block.fY) * row.fScale, block.fW * row.fScale,
                                    block.fH * row.fScale};
                    places.push_back(place);
                }
            } else if (PuzzleTV* pTV = dynamic_cast<PuzzleTV*>(pPuzzle)) {
                if (row.nGroup < 0) {
                    // the knobs' bodies, with no pointer: the start shows
                    // any of its pictures
                    std::vector<PuzzleTVKnob*> knobs = knobsOf(pTV);
                    for (size_t k = 0; k < knobs.size(); ++k) {
                        Place place;
                        place.sWhat = "knob " + std::to_string(k);
                        ImagePtr pBody = knobs[k]->m_pSprite->getImage();
                        place.candidates.push_back({"the body", pBody, 0, true});
                        for (int n = 0; n < knobs[k]->m_lStates.getLength(); ++n)
                            place.candidates.push_back({"pointer " + imageName(knobs[k]->m_lStates.getAt(n)),
                                                        knobs[k]->m_lStates.getAt(n), 0, true});
                        place.wanted.insert("the body");
                        place.fFar = 150;
                        place.box = Box{row.fX + k * row.fStepX, row.fY, pBody->getWidth() * row.fScale,
                                        pBody->getHeight() * row.fScale};
                        places.push_back(place);
                    }
                    return;
                }
                // a screen: its set's strips whole, each at its own slot,
                // the picture every start is to end at
                PuzzleTVSet* pSet = screensOf(pTV).at(row.nGroup);
                std::vector<Candidate> strips;
                for (int s = 0; s < pTV->getSetCount(); ++s)
                    for (int r = 0; r < pTV->getSet(s)->m_lRows.getLength(); ++r) {
                        PuzzleTVRow* pRow = pTV->getSet(s)->m_lRows.getAt(r);
                        strips.push_back({imageName(pRow->m_pNormal), pRow->m_pNormal, 0});
                        strips.push_back({imageName(pRow->m_pDull), pRow->m_pDull, 0});
                    }
                for (int r = 0; r < pSet->m_lRows.getLength(); ++r) {
                    Place place;
                    ImagePtr pStrip = pSet->m_lRows.getAt(r)->m_pNormal;
                    place.sWhat = "screen " + std::to_string(row.nGroup) + ", strip " + std::to_string(r);
                    place.candidates = strips;
                    place.wanted.insert(imageName(pStrip));
                    Box block = blockOf(pStrip);
                    place.box = Box{row.fX + block.fX * row.fScale, row.fY + block.fY * row.fScale,
                                    block.fW * row.fScale, block.fH * row.fScale};
                    places.push_back(place);
                }
            }
        }
    }

    // The pieces the picture draws, read against the puzzle as this start
    // dealt it; each failure names the deal.
    void readPieces(ImagePtr const& pHint, std::vector<Place> const& places, std::string const& sDeal)
    {
        std::vector<std::string> drawn;
        std::multiset<std::string> seen;
        for (Place const& place : places) {
            std::string sAll;
            drawn.push_back(nearest(pHint, place.box, place.candidates, &sAll));
            for (Candidate const& c : place.candidates) {
                if (place.fFar > 0 && !place.wanted.count(c.sName)) {
                    EXPECT_LE(place.fFar, distance(pHint, blockIn(place.box, c), c.pImage, c.nTurns))
                        << place.sWhat << " at " << text(place.box) << " shows " << c.sName
                        << " too; distances:" << sAll;
                }
            }
            std::set<std::string> wanted = place.wanted;
            if (place.nJar >= 0)
                wanted = {place.takes.count(drawn[place.nJar]) ? place.takes.at(drawn[place.nJar]) : "?"};
            EXPECT_EQ(1u, wanted.count(drawn.back()))
                << place.sWhat << " at " << text(place.box) << " shows " << drawn.back() << "; distances:" << sAll
                << "; deal:" << sDeal;
            if (place.bOnce)
                seen.insert(drawn.back());
        }
        for (std::string const& sName : seen)
            EXPECT_EQ(1u, seen.count(sName)) << sName << " is drawn more than once";
    }

    // Every ring, tick and mark the layout names is drawn, and nothing
    // else is: no pixel stands outside the pieces, their rings and ticks
    // and the layout's marks, parts and panels, and on a panel none but
    // the panel's colour.
    void readMarks(ImagePtr const& pHint, HintLayout const& layout, std::vector<Place> const& places)
    {
        std::vector<Box> covered;
        for (Place const& place : places)
            covered.push_back(grown(place.box, 2));
        for (Place const& place : places) {
            if (place.nRow < 0)
                continue;
            Row const& row = layout.rows[place.nRow];
            if (row.fRing > 0) {
                // the ring's line round the piece's box: a gold pixel near
                // each of its points
                float const fRx = place.box.fW / 2 + row.fRing, fRy = place.box.fH / 2 + row.fRing;
                float const fCx = place.box.fX + place.box.fW / 2, fCy = place.box.fY + place.box.fH / 2;
                int nOn = 0;
                std::ostringstream off;
                for (int a = 0; a < 24; ++a) {
                    float const fA = a * 3.14159265f / 12;
                    int const nX = (int)std::floor(fCx + fRx * std::cos(fA));
                    int const nY = (int)std::floor(fCy + fRy * std::sin(fA));
                    bool bOn = false;
                    for (int dy = -1; dy <= 1 && !bOn; ++dy)
                        for (int dx = -1; dx <= 1 && !bOn; ++dx)
                            bOn = isGold(pixelAt(pHint, nX + dx, nY + dy));
                    nOn += bOn;
                    if (!bOn)
                        off << " (" << nX << ", " << nY << ")";
                }
                EXPECT_LE(22, nOn) << place.sWhat << ": its gold ring is not round it; no gold at" << off.str();
                covered.push_back(grown(place.box, row.fRing + 4));
            }
            if (row.fTickSide > 0) {
                Box tick{row.fTickX + place.nIndex * row.fStepX, row.fTickY, row.fTickSide, row.fTickSide};
                EXPECT_LE(12, countIn(pHint, tick, isGreen)) << place.sWhat << ": no tick at " << text(tick);
                covered.push_back(grown(tick, 3));
            }
        }
        std::vector<Drawn const*> panels;
        for (Drawn const& d : layout.drawn) {
            if (d.kind == Drawn::GOLD) {
                EXPECT_LE(20, countIn(pHint, d.box, isGold)) << "no gold mark at " << text(d.box);
            } else if (d.kind == Drawn::TICK) {
                EXPECT_LE(12, countIn(pHint, d.box, isGreen)) << "no tick at " << text(d.box);
            }
            if (d.kind == Drawn::PANEL)
                panels.push_back(&d);
            else
                covered.push_back(grown(d.box, 1));
        }
        for (Turn const& turn : layout.turns)
            EXPECT_LE(10, countIn(pHint, turn.head, isGold))
                << "no arrow from knob " << turn.nKnob << " to screen " << turn.nScreen << " at " << text(turn.head);
        auto isCovered = [&](int nX, int nY) {
            for (Box const& box : covered)
                if (inside(box, nX, nY))
                    return true;
            return false;
        };
        // a panel's colour: the one most of it shows off the pieces and marks
        std::vector<Rgba> colours;
        for (Drawn const* pPanel : panels) {
            std::map<int, int> counts;
            Box const in = grown(pPanel->box, -pPanel->fRim);
            for (int y = (int)in.fY; y < in.fY + in.fH; ++y)
                for (int x = (int)in.fX; x < in.fX + in.fW; ++x)
                    if (!isCovered(x, y)) {
                        Rgba c = pixelAt(pHint, x, y);
                        ++counts[((int)c.r / 16) << 12 | ((int)c.g / 16) << 8 | ((int)c.b / 16) << 4 | ((int)c.a / 16)];
                    }
            int nKey = 0, nMost = -1;
            for (auto const& count : counts)
                if (count.second > nMost)
                    nKey = count.first, nMost = count.second;
            colours.push_back(Rgba{(float)((nKey >> 12 & 15) * 16 + 8), (float)((nKey >> 8 & 15) * 16 + 8),
                                   (float)((nKey >> 4 & 15) * 16 + 8), (float)((nKey & 15) * 16 + 8)});
        }
        int nStray = 0;
        Box stray{1e9f, 1e9f, 0, 0};
        float fRight = -1, fBottom = -1;
        for (int y = 0; y < pHint->getHeight(); ++y)
            for (int x = 0; x < pHint->getWidth(); ++x) {
                Rgba c = pixelAt(pHint, x, y);
                if (isCovered(x, y))
                    continue;
                bool bOk = c.a < 128;
                for (size_t p = 0; p < panels.size() && !bOk; ++p) {
                    if (!inside(panels[p]->box, x, y))
                        continue;
                    Rgba const& want = colours[p];
                    bOk = !inside(grown(panels[p]->box, -panels[p]->fRim), x, y) ||
                          std::fabs(c.r - want.r) + std::fabs(c.g - want.g) + std::fabs(c.b - want.b) +
                                  std::fabs(c.a - want.a) < 48;
                }
                if (bOk)
                    continue;
                ++nStray;
                stray.fX = std::min(stray.fX, (float)x), stray.fY = std::min(stray.fY, (float)y);
                fRight = std::max(fRight, (float)x), fBottom = std::max(fBottom, (float)y);
            }
        stray.fW = fRight - stray.fX + 1, stray.fH = fBottom - stray.fY + 1;
        EXPECT_EQ(0, nStray) << "pixels drawn where the layout names no piece, mark or part, within " << text(stray);
    }
};

TEST_P(HintSolutions, EachPieceItsPictureDrawsIsTheOneTheSolutionWantsThereAtEveryStart)
{
    HintLayout const& layout = GetParam();
    ImagePtr pHint = m_pApp->getImage(layout.psPicture);
    ASSERT_TRUE(notNULL(pHint)) << layout.psPicture;
    // Ten starts, each with its own seed: the generators a start builds
    // (a television's) take it; the first-call generators of the shuffles
    // and picks are built at the first start with the first seed and run
    // on from one start to the next, so the starts are the same on every
    // run of the test.
    std::set<std::string> deals;
    std::map<int, std::set<int> > turned; // the screens each knob turned
    for (uint32_t nSeed = 1; nSeed <= 10; ++nSeed) {
        SCOPED_TRACE("seed " + std::to_string(nSeed));
        KEL::Random::setFixedSeed(nSeed);
        PuzzleTV::random() = KEL::Random();
        PuzzleMode* pPuzzle = startGame<PuzzleMode>(layout.psSpec, layout.psFile, "hint");
        KEL::Random::clearFixedSeed();
        ASSERT_NE(nullptr, pPuzzle);
        frame(0);
        std::string const sDeal = dealOf(pPuzzle);
        deals.insert(sDeal);
        std::vector<Place> places = placesOf(pPuzzle, layout);
        ASSERT_FALSE(places.empty()) << "a puzzle of no kind the table knows";
        readPieces(pHint, places, sDeal);
        if (nSeed == 1)
            readMarks(pHint, layout, places);
        if (PuzzleTV* pTV = dynamic_cast<PuzzleTV*>(pPuzzle)) {
            std::vector<PuzzleTVSet*> screens = screensOf(pTV);
            std::vector<PuzzleTVKnob*> knobs = knobsOf(pTV);
            for (Turn const& turn : layout.turns) {
                int nScreen = (int)(std::find(screens.begin(), screens.end(), knobs.at(turn.nKnob)->m_pSet) -
                                    screens.begin());
                turned[turn.nKnob].insert(nScreen);
            }
        }
        pPuzzle->closeModesAbove();
        pPuzzle->end();
        frame(0);
    }
    if (!deals.begin()->empty()) {
        EXPECT_LT(1u, deals.size()) << "the ten starts dealt one way only:" << *deals.begin();
    }
    std::map<int, std::set<int> > drawn;
    for (Turn const& turn : layout.turns)
        drawn[turn.nKnob].insert(turn.nScreen);
    EXPECT_EQ(turned, drawn) << "the screens each knob's arrows reach are those it turns over the starts";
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
