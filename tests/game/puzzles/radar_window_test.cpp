// The radar puzzle in a real window with real X input: the sample played to
// its win (ships dragged from the tray onto their places, decoys flying
// back, the count label, 501 heard once, the timer frozen by the ending),
// the snap distance and the fly-back speed, a time-out in relaxed and in
// timed play (the talk dialog, another layout, a new timer when it closes)
// and the errors of a definition file.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/game_puzzle_util.h"
#include "kel/testutil/table_rows.h"

#include "game/puzzles/pz-radar.h"
#include "game/story/talkdialog.h"

#include <gtest/gtest.h>

#include <math.h>

using puzzletest::CountingSound;

namespace {

// The real puzzle with its three sounds swapped for counting ones and its solved reports tallied,
// so that a test can check how often each happened as well as the state that results.
class Radar : public PuzzleRadar {
public:
    Radar(char const* psName, KEL::List<KEL::String> const& lFiles) : PuzzleRadar(psName, lFiles) {}
    void onInit() override
    {
        // The base runs first, so that what it sets up for the sounds is replaced by the counting
        // ones below and not the other way round. Each counter is held twice, by the puzzle as its
        // sound and here under its own type, which gives the tests m_nPlays.
        PuzzleRadar::onInit();
        m_pSfxSnap = m_pSnap = new CountingSound("snap");
        m_pSfxRelease = m_pRelease = new CountingSound("release");
        m_pSfxOutOfTime = m_pOut = new CountingSound("out");
    }
    void onCallback(int nId, void* pData) override
    {
        // Adds one for a solved report and nothing for any other id, then hands every callback on,
        // so the puzzle behaves as it would without the count.
        m_nSolvedSent += nId == CB_SOLVED;
        PuzzleRadar::onCallback(nId, pData);
    }
    KEL::SmartPtr<CountingSound> m_pSnap, m_pRelease, m_pOut;
    int m_nSolvedSent = 0;
};

class RadarPuzzle : public gamepuzzle::GamePuzzleFixture {
protected:
    // The centre of the placed picture's contents. The tests measure their drop offsets from this
    // point, so an offset of (40, 0) means a drop 40 pixels away from the ship's place.
    static Point target(Ship* pShip) { return pShip->placedSprite->getContentsBoundingRect().getCenter(); }
    // Presses on the ship in the tray (on its pivot), drags it to the point
    // in steps and, unless bHold, drops it there.
    bool drag(Radar* pRadar, Ship* pShip, Point to, bool bHold = false)
    {
        Point from = pShip->traySprite->getPosition();
        if (!moveTo((int)from.x, (int)from.y) || !press())
            return false;
        // The press travels through the window system and takes effect some time after press()
        // returns. Moving before the dragger has taken the ship would leave the ship in the tray.
        if (!until([&] { return pRadar->getRadarDragger()->isDragging(); }))
            return false;
        // Four equal steps, the last one on the point itself: from (100, 100) to (300, 200) the
        // pointer passes (150, 125), (200, 150) and (250, 175).
        for (int i = 1; i <= 4; ++i) {
            Point step = from + Point((to.x - from.x) * (float)i / 4.0f, (to.y - from.y) * (float)i / 4.0f);
            if (!moveTo((int)step.x, (int)step.y))
                return false;
        }
        // The pointer knows whole pixels only, so the target is cut the same way before comparing:
        // (412.5, 300) is awaited as (412, 300). The ship was grabbed on its pivot, so its
        // position has to equal the pointer's. Releasing before this holds would drop it short of
        // the point.
        if (!until([&] { return pShip->traySprite->getPosition() == Point((float)(int)to.x, (float)(int)to.y); }))
            return false;
        // With bHold the button is still down on return, and the caller has to release it.
        return bHold || release();
    }
    std::string count(Radar* pRadar) { return (char const*)pRadar->getCountLabel()->getText(); }
    // Clicks the talk dialog on top through its pages until it has gone.
    bool closeDialog()
    {
        // At most six clicks, so a dialog that never closes makes the helper return false instead
        // of hanging the test.
        for (int nPage = 0; nPage < 6; ++nPage) {
            TalkDialog* pDialog = dynamic_cast<TalkDialog*>(m_pApp->getTopMode());
            if (!pDialog)
                return true;
            if (!framesUntil([&] { return notNULL(pDialog->getButton()); }, 60) ||
                !clickFrameButton(pDialog->getButton()))
                return false;
            // The result is ignored on purpose: if the click only turned a page, the same dialog
            // is still on top after the wait and the next round clicks again.
            framesUntil([&] { return m_pApp->getTopMode() != pDialog; }, 60);
        }
        return dynamic_cast<TalkDialog*>(m_pApp->getTopMode()) == nullptr;
    }
};

TEST_F(RadarPuzzle, TheSampleIsPlayedToItsWinWithRealDrags)
{
    Radar* pRadar = launch<Radar>("radar", "rdr_sample.pzl", "harbour");
    ASSERT_NE(nullptr, pRadar);
    ASSERT_EQ(2, pRadar->getInstances().getLength());
    PuzzleRadarInstance* pInstance = pRadar->getCurrentInstance();
    ASSERT_NE(nullptr, pInstance);
    EXPECT_EQ(pInstance->name, pRadar->getInstanceName());
    EXPECT_TRUE(pRadar->hasSprite(pInstance->buoys));
    EXPECT_TRUE(pRadar->hasSprite(pInstance->radar));
    EXPECT_EQ("Ships placed: 0 of 2", count(pRadar));
    SpritePtr pTimer = pRadar->getTimerSprite();
    ASSERT_TRUE(notNULL(pTimer));
    // The one controller is what runs the timer down. The same count is read again at the end,
    // where zero means that the timer stands still.
    EXPECT_EQ(1, pTimer->getControllerCount());
    frame();

    // The decoy: never snaps, flies back, is never counted.
    Ship* pDecoy = pInstance->ships.getAt(2);
    ASSERT_EQ(Ship::STATE_DECOY, pDecoy->state);
    // The decoy is held exactly over a real ship's place, at distance zero, so that only its being
    // a decoy can keep it from snapping.
    ASSERT_TRUE(drag(pRadar, pDecoy, target(pInstance->ships.getAt(0)), true));
    EXPECT_EQ(pDecoy->heldImage, pDecoy->traySprite->getImage()) << "held, it shows its held picture";
    EXPECT_EQ(PuzzleRadar::DRAG_Z, pDecoy->traySprite->getZOrder());
    ASSERT_TRUE(release());
    EXPECT_EQ(1, pRadar->m_pRelease->m_nPlays);
    ASSERT_TRUE(framesUntil([&] { return pDecoy->traySprite->getPosition() == pDecoy->homePosition; }, 200));
    // Waited for separately, because the tray picture may return a few frames after the ship has
    // reached its home position.
    ASSERT_TRUE(framesUntil([&] { return pDecoy->traySprite->getImage() == pDecoy->trayImage; }, 10));
    EXPECT_EQ(Ship::STATE_DECOY, pDecoy->state);
    EXPECT_EQ("Ships placed: 0 of 2", count(pRadar));

    // Both ships onto their places.
    for (int i = 0; i < 2; ++i) {
        Ship* pShip = pInstance->ships.getAt(i);
        ASSERT_EQ(Ship::STATE_TO_PLACE, pShip->state);
        // The offset (3, -2) is about 3.6 pixels long: not a perfect drop, but far inside the snap
        // distance.
        ASSERT_TRUE(drag(pRadar, pShip, target(pShip) + Point(3, -2)));
        EXPECT_EQ(Ship::STATE_PLACED, pShip->state);
        EXPECT_FALSE(pRadar->hasSprite(pShip->traySprite));
        EXPECT_TRUE(pRadar->hasSprite(pShip->placedSprite));
        EXPECT_EQ(i + 1, pRadar->m_pSnap->m_nPlays);
        if (i == 0) {
            EXPECT_EQ("Ships placed: 1 of 2", count(pRadar));
            EXPECT_EQ(0, pRadar->m_nSolvedSent);
            // A placed ship cannot be picked up again.
            Point place = target(pShip);
            ASSERT_TRUE(moveTo((int)place.x, (int)place.y) && press());
            // A drag that must not begin gives no event to wait for, so a few frames are run to
            // give a wrong one time to show.
            for (int k = 0; k < 3; ++k)
                frame();
            EXPECT_FALSE(pRadar->getRadarDragger()->isDragging());
            ASSERT_TRUE(release());
        }
    }
    EXPECT_EQ("Ships placed: 2 of 2", count(pRadar));
    EXPECT_EQ(1, pRadar->m_nSolvedSent);
    frame();
    EXPECT_TRUE(pRadar->isEnding());
    EXPECT_EQ(0, pTimer->getControllerCount()) << "the timer stops with the ending";
    EXPECT_EQ(0, pRadar->m_pOut->m_nPlays);
    GameMode* pAsMode = pRadar; // taken while the puzzle lives
    ASSERT_TRUE(framesUntil([&] { return !onStack(pAsMode); }, 300));
    // The tally in the puzzle counts what it sent; this counts what was heard outside it, after it
    // has left the mode stack.
    EXPECT_EQ(1, heard(PuzzleMode::CB_SOLVED));
}

TEST_F(RadarPuzzle, ADropWithinFortyPixelsSnapsAndFartherFliesBackAtFiveHundred)
{
    Radar* pRadar = launch<Radar>("radar", "rdr_sample.pzl");
    ASSERT_NE(nullptr, pRadar);
    frame();
    PuzzleRadarInstance* pInstance = pRadar->getCurrentInstance();
    Ship* pShip = pInstance->ships.getAt(0);

    // 40.1 pixels away: the release sound and the flight home.
    ASSERT_TRUE(drag(pRadar, pShip, target(pShip) + Point(40, 0), true));
    // The mouse cannot stand on a fraction of a pixel, so the held ship is set by hand just beyond
    // the limit. This relies on the drop being judged by where the sprite stands, with no further
    // mouse move before the release.
    pShip->traySprite->setPosition(target(pShip) + Point(40.1f, 0.0f));
    ASSERT_TRUE(release());
    EXPECT_EQ(Ship::STATE_TO_PLACE, pShip->state);
    EXPECT_EQ(1, pRadar->m_pRelease->m_nPlays);
    Point home = pShip->homePosition;
    // Measured after the release and before the next frame, so that the difference below is the
    // flight of one single frame: 500 pixels a second times 0.05 s is 25 pixels.
    float fStart = (pShip->traySprite->getPosition() - home).getLength();
    frame(50);
    float fAfter = (pShip->traySprite->getPosition() - home).getLength();
    EXPECT_NEAR(25.0f, fStart - fAfter, 1.0f) << "500 pixels a second, 50 ms a frame";
    ASSERT_TRUE(framesUntil([&] { return pShip->traySprite->getPosition() == home; }, 300));
    // Reaching home and ending the flight are two conditions. The next drag needs the dragger to
    // be free again, not just the ship to be in place.
    ASSERT_TRUE(framesUntil([&] { return !pRadar->getRadarDragger()->isFlyingBack(); }, 10));

    // Exactly 40 pixels: it snaps.
    ASSERT_TRUE(drag(pRadar, pShip, target(pShip) + Point(0, 40)));
    EXPECT_EQ(Ship::STATE_PLACED, pShip->state);
    EXPECT_EQ(1, pRadar->m_pSnap->m_nPlays);
    // Twenty frames of 50 ms are one second, enough for a mistaken flight to cover 500 pixels and
    // be noticed.
    for (int i = 0; i < 20; ++i)
        frame(50);
    EXPECT_EQ(Ship::STATE_PLACED, pShip->state) << "nothing flies back";
    EXPECT_FALSE(pRadar->hasSprite(pShip->traySprite));
}

TEST_F(RadarPuzzle, ATimeOutBringsATalkDialogAnotherLayoutAndANewTimer)
{
    // The last two Timer numbers are the seconds for relaxed and for timed play, here 2 and 1.
    // With exactly two layouts the time-out has only one other to change to, so the outcome does
    // not depend on chance.
    script("quick.pzl", "Background rdr_sea\nTimer rdr_timer 760 20 2 1\nDialog DLG_LETTER\nUseInventory no\n"
                        "Instance one\nBuoys rdr_buoys_a\nRadar rdr_sweep.anim\n"
                        "Ship rdr_ship_a1_tray rdr_held rdr_ship_a1_place\n"
                        "Ship rdr_ship_a2_tray rdr_held rdr_ship_a2_place\n"
                        "Instance two\nBuoys rdr_buoys_b\nRadar rdr_sweep.anim\n"
                        "Ship rdr_ship_b1_tray rdr_held rdr_ship_b1_place\n"
                        "Ship rdr_ship_b2_tray rdr_held rdr_ship_b2_place\n");
    struct Case {
        bool bTimed;
        int nFrames; // frames of 50 ms the wipe lasts
    };
    testrows::eachRow({Case{false, 40}, Case{true, 20}}, [&](Case const& c) {
        SCOPED_TRACE(c.bTimed ? "timed" : "relaxed");
        // Set before the launch, so that the puzzle finds the kind of play in the profile when it
        // makes its timer.
        m_pProfile->m_bTimed = c.bTimed;
        Radar* pRadar = launch<Radar>("radar", "quick.pzl", c.bTimed ? "timed" : "relaxed");
        ASSERT_NE(nullptr, pRadar);
        EXPECT_FALSE(pRadar->usesInventory());
        PuzzleRadarInstance* pFirst = pRadar->getCurrentInstance();
        // Kept as a smart pointer, so the old timer outlives its removal from the puzzle and can
        // still be compared with the new one further down.
        SpritePtr pTimer = pRadar->getTimerSprite();
        frame();
        // A ship placed before the time runs out goes back with the layout.
        Ship* pShip = pFirst->ships.getAt(0);
        ASSERT_TRUE(drag(pRadar, pShip, target(pShip), true));
        EXPECT_EQ(pShip->trayImage, pShip->traySprite->getImage()) << "without the inventory look";
        ASSERT_TRUE(release());
        ASSERT_EQ(Ship::STATE_PLACED, pShip->state);
        // Stops short of the end: 37 frames or 1.85 s in relaxed play, 17 frames or 0.85 s in
        // timed play. The puzzle must still be on top then, which shows that the time-out does not
        // come early; the dialog has to follow within 20 more frames.
        for (int i = 0; i < c.nFrames - 3; ++i)
            frame(50);
        EXPECT_EQ(static_cast<GameMode*>(pRadar), m_pApp->getTopMode());
        ASSERT_TRUE(framesUntil([&] { return dynamic_cast<TalkDialog*>(m_pApp->getTopMode()) != nullptr; }, 20));
        EXPECT_EQ(1, pRadar->m_pOut->m_nPlays);
        // The layout has already changed while the dialog is still open; only the new timer waits
        // for it to close.
        PuzzleRadarInstance* pSecond = pRadar->getCurrentInstance();
        EXPECT_NE(pFirst, pSecond) << "another layout";
        EXPECT_FALSE(pRadar->hasSprite(pFirst->buoys));
        EXPECT_FALSE(pRadar->hasSprite(pShip->placedSprite));
        for (int i = 0; i < pSecond->ships.getLength(); ++i) {
            EXPECT_EQ(Ship::STATE_TO_PLACE, pSecond->ships.getAt(i)->state);
            EXPECT_EQ(pSecond->ships.getAt(i)->homePosition, pSecond->ships.getAt(i)->traySprite->getPosition());
        }
        EXPECT_EQ("Ships placed: 0 of 2", count(pRadar));
        // No new timer before the dialog closes.
        for (int i = 0; i < 5; ++i)
            frame(50);
        EXPECT_EQ(pTimer, pRadar->getTimerSprite());
        ASSERT_TRUE(closeDialog());
        ASSERT_TRUE(framesUntil([&] { return pRadar->getTimerSprite() != pTimer; }, 20));
        EXPECT_TRUE(pRadar->hasSprite(pRadar->getTimerSprite()));
        EXPECT_FALSE(pRadar->hasSprite(pTimer)) << "the old timer removed itself";
        // Each row launches its own puzzle, so this one is ended and given a frame to go before
        // the next row starts.
        pRadar->end();
        frame();
    });
}

TEST_F(RadarPuzzle, EveryErrorOfADefinitionIsReportedWhenItIsRead)
{
    std::string const sGood = "Background rdr_sea\nTimer rdr_timer 1 2 3 4\nDialog DLG_LETTER\nInstance one\n"
                              "Buoys rdr_buoys_a\n"
                              "Radar rdr_sweep.anim\nInstance two\nBuoys rdr_buoys_b\nRadar rdr_sweep.anim\n";
    struct Case {
        std::string sDefinition;
        std::string sError;
    };
    // An error tied to one keyword names its line; what is missing from the whole definition can
    // only be told at the end and names the file alone. A Timer line with three numbers has five
    // tokens, 0 to 4, so reading the fourth number fails at index 5.
    Case const cases[] = {
        {"Timer\n", "Assertion failed : lTokens.size() >= 2"},
        {"Timer rdr_timer 1 2 3\n", "List index out of range : 5 (have 5) in 'bad.pzl' at line 1"},
        {"Instance\n", "Assertion failed : lTokens.size() >= 2"},
        {"Buoys rdr_buoys_a\n", "PuzzleRadar : Buoys before the first Instance line in 'bad.pzl' at line 1"},
        {"Radar rdr_sweep.anim\n", "PuzzleRadar : Radar before the first Instance line in 'bad.pzl' at line 1"},
        {"Timer rdr_timer 1 2 3 4\nShip a b c\n",
         "PuzzleRadar : Ship before the first Instance line in 'bad.pzl' at line 2"},
        {"Instance one\nShip rdr_ship_a1_tray\n", "Assertion failed : lTokens.size() >= 3"},
        {"Dialog\n", "Assertion failed : lTokens.size() >= 2"},
        {"UseInventory\n", "Assertion failed : lTokens.size() >= 2"},
        {"SfxSnap\n", "Assertion failed : lTokens.size() >= 2"},
        {"UseInventory maybe\n", "~Invalid boolean value 'maybe'"},
        {"Background rdr_sea\nInstance one\nBuoys rdr_buoys_a\nRadar rdr_sweep.anim\n",
         "PuzzleRadar : no Timer line in 'bad.pzl'"},
        {"Background rdr_sea\nTimer rdr_timer 1 2 3 4\nDialog DLG_LETTER\nInstance one\nBuoys rdr_buoys_a\n"
         "Radar rdr_sweep.anim\n",
         "PuzzleRadar : a time-out needs another layout: at least two Instance lines in 'bad.pzl'"},
        {"Background rdr_sea\nTimer rdr_timer 1 2 3 4\nInstance one\nBuoys rdr_buoys_a\nRadar rdr_sweep.anim\n"
         "Instance two\nBuoys rdr_buoys_b\nRadar rdr_sweep.anim\n",
         "PuzzleRadar : no Dialog line for the time-out in 'bad.pzl'"},
        {sGood.substr(sGood.find('\n') + 1), "PuzzleRadar : no Background line for the drag area in 'bad.pzl'"},
        {sGood + "Instance three\n", "PuzzleRadar : the instance 'three' needs its Buoys and Radar lines in 'bad.pzl'"},
        {"Timer rdr_timer 1 2 -5 4\n", "~relaxed seconds"},
        {sGood + "Dialog DLG_NOWHERE\n", "PuzzleRadar : the dialogue 'DLG_NOWHERE' names no string in 'bad.pzl' at line 10"},
        {sGood + "Dialog anna|Over  there\nUSEINVENTORY Yes\n", "no error"},
        {sGood + "Dialog DLG_HARBOUR\n", "no error"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.sDefinition);
        std::string sError = setUpError<PuzzleRadar>("probe", c.sDefinition);
        // A leading ~ marks an expected text that only has to occur somewhere in the message.
        // Without it the whole message must match, and "no error" stands for a definition that is
        // accepted.
        if (c.sError[0] == '~')
            EXPECT_NE(std::string::npos, sError.find(c.sError.substr(1))) << sError;
        else
            EXPECT_EQ(c.sError, sError);
    }
}

} // namespace
