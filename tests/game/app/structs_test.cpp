// The game's save records byte for byte: a case record without a scene,
// letters with and without their timer, a scene state met twice through
// one streamer, the best-time rule and the reset rules, and the records
// that cannot be read.
#include "ho/testutil/bytes_util.h"
#include "kel/testutil/table_rows.h"

#include "game/app/structs.h"
#include "kel/error.h"
#include "kel/list_persist.h"

#include <gtest/gtest.h>

#include <limits>
#include <string.h>

using namespace bytestest;

namespace {

TEST(SaveRecords, ACaseRecordWithoutASceneIsFortyEightBytesAndReadsBack)
{
    TAVCaseSaveData record;
    Writer w;
    record.persistTo(*w);
    // No scene, 1200.0, node -1, not open, not solved, not completed, no
    // best time, chapter -1, mark 0, no time spent, four counters 0.
    EXPECT_EQ(hexOf("02 00 00 96 44 ff ff ff ff 00 00 00 ff ff ff 7f ff ff ff 7f ff ff ff ff 00 00 00 00"
                    " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"),
              toHex(w.body()));
    EXPECT_EQ(48u, w.body().size());

    TAVCaseSaveData played;
    played.m_fClock = 61.5f;
    played.m_nMapNode = 3;
    played.m_bOpen = true;
    played.m_bSolved = true;
    played.m_nBestHours = 1;
    played.m_nBestMinutes = 2;
    played.m_nJournalChapter = 4;
    played.m_nJournalMark = 5;
    played.m_fTimeSpent = 300.25f;
    played.m_nKeysFound = 6;
    played.m_nRibbonsFound = 7;
    played.m_nHintCount = 8;
    played.m_nSkipCount = 9;
    Writer w2;
    played.persistTo(*w2);
    Reader r(w2.body());
    TAVCaseSaveData back;
    back.persistFrom(*r);
    EXPECT_FALSE(back.m_pSceneData);
    EXPECT_EQ(61.5f, back.m_fClock);
    EXPECT_EQ(3, back.m_nMapNode);
    EXPECT_TRUE(back.m_bOpen);
    EXPECT_TRUE(back.m_bSolved);
    EXPECT_FALSE(back.m_bCompleted);
    EXPECT_EQ(1, back.m_nBestHours);
    EXPECT_EQ(2, back.m_nBestMinutes);
    EXPECT_EQ(4, back.m_nJournalChapter);
    EXPECT_EQ(5, back.m_nJournalMark);
    EXPECT_EQ(300.25f, back.m_fTimeSpent);
    EXPECT_EQ(6, back.m_nKeysFound);
    EXPECT_EQ(7, back.m_nRibbonsFound);
    EXPECT_EQ(8, back.m_nHintCount);
    EXPECT_EQ(9, back.m_nSkipCount);

    // A bool stored as 2 reads back as false.
    std::string sBody = w2.body();
    sBody[9] = 2;
    Reader r2(sBody);
    back.persistFrom(*r2);
    EXPECT_FALSE(back.m_bOpen);
    // Cut anywhere, the record is refused.
    for (size_t n = 0; n < sBody.size(); ++n) {
        Reader rCut(sBody.substr(0, n));
        TAVCaseSaveData cut;
        EXPECT_THROW(cut.persistFrom(*rCut), KEL::BadStreamFormatException) << n;
    }
}

TEST(SaveRecords, ResetKeepsOpenSolvedAndTheBestTimeAndTheBestTimeTakesWholeMinutes)
{
    TAVCaseSaveData record;
    record.m_fTimeSpent = 83 * 60 + 59;
    record.updateBestTime();
    EXPECT_EQ(1, record.m_nBestHours);
    EXPECT_EQ(23, record.m_nBestMinutes);
    // The same whole minutes again, then a longer and a shorter time.
    record.m_fTimeSpent = 83 * 60 + 1;
    record.updateBestTime();
    record.m_fTimeSpent = 2 * 3600;
    record.updateBestTime();
    EXPECT_EQ(1, record.m_nBestHours);
    EXPECT_EQ(23, record.m_nBestMinutes);
    record.m_fTimeSpent = 59 * 60 + 59;
    record.updateBestTime();
    EXPECT_EQ(0, record.m_nBestHours);
    EXPECT_EQ(59, record.m_nBestMinutes);

    record.m_bOpen = true;
    record.m_bSolved = true;
    record.m_bCompleted = true;
    record.m_pSceneData = new TAVSceneData;
    record.m_fClock = 12.0f;
    record.m_nMapNode = 7;
    record.m_nJournalChapter = 2;
    record.m_nJournalMark = 2;
    record.m_nKeysFound = record.m_nRibbonsFound = record.m_nHintCount = record.m_nSkipCount = 3;
    record.reset();
    EXPECT_TRUE(record.m_bOpen);
    EXPECT_TRUE(record.m_bSolved);
    EXPECT_EQ(0, record.m_nBestHours);
    EXPECT_EQ(59, record.m_nBestMinutes);
    EXPECT_FALSE(record.m_bCompleted);
    EXPECT_FALSE(record.m_pSceneData);
    EXPECT_EQ(1200.0f, record.m_fClock);
    EXPECT_EQ(-1, record.m_nMapNode);
    EXPECT_EQ(0.0f, record.m_fTimeSpent);
    EXPECT_EQ(-1, record.m_nJournalChapter);
    EXPECT_EQ(0, record.m_nJournalMark + record.m_nKeysFound + record.m_nRibbonsFound + record.m_nHintCount +
                     record.m_nSkipCount);
}

TEST(SaveRecords, LettersKeepTheTimeLeftOnTheirTimerOnly)
{
    TAVLetter withTimer("E");
    withTimer.m_pTimer = new Timer(0.5f, 4);
    withTimer.m_pTimer->update(0.35f);
    withTimer.m_bPlaced = true;
    Writer w;
    withTimer.persistTo(*w);
    float fLeft = 0.5f - 0.35f;
    std::string sFloat((char const*)&fLeft, 4);
    EXPECT_EQ(toHex(sFloat) + " " + hexOf("12 01 45 01"), toHex(w.body()));
    Reader r(w.body());
    TAVLetter back;
    back.persistFrom(*r);
    ASSERT_TRUE(back.m_pTimer);
    EXPECT_EQ(fLeft, back.m_pTimer->getDuration());
    EXPECT_EQ(0, back.m_pTimer->getFlags());
    EXPECT_EQ(0.0f, back.m_pTimer->getElapsed());
    EXPECT_EQ("E", std::string(back.m_sLetter));
    EXPECT_TRUE(back.m_bPlaced);

    // Run out, or none: no timer comes back.
    TAVLetter runOut("A");
    runOut.m_pTimer = new Timer(0.2f, 0);
    runOut.m_pTimer->update(0.3f);
    for (TAVLetter* pLetter : {&runOut, new TAVLetter("O")}) {
        Writer wl;
        pLetter->persistTo(*wl);
        // The time left as it stands: -0.1 for the timer that ran out.
        float fStored = pLetter == &runOut ? 0.2f - 0.3f : 0.0f;
        EXPECT_EQ(toHex(std::string((char const*)&fStored, 4)), toHex(wl.body().substr(0, 4)));
        Reader rl(wl.body());
        back.persistFrom(*rl);
        EXPECT_FALSE(back.m_pTimer);
        EXPECT_FALSE(back.m_bPlaced);
        if (pLetter != &runOut)
            delete pLetter;
    }
}

// A scene state with one label and two letters.
KEL::SmartPtr<TAVSceneData> sampleScene()
{
    KEL::SmartPtr<TAVSceneData> pScene(new TAVSceneData);
    pScene->bValid = true;
    pScene->sData = "scene engine state";
    pScene->m_nReserved = 0;
    KEL::SmartPtr<TAVUILabelData> pLabel(new TAVUILabelData);
    pLabel->m_sShownLetters = "ae";
    pLabel->m_sText = "Teapot";
    pLabel->m_cColor = Color(1, 2, 3, 4);
    pLabel->m_nKind = TAVUILabelData::KIND_TOP;
    pLabel->m_nGrow = 1;
    pLabel->m_sName = "teapot";
    pScene->m_lLabels.addTail(pLabel);
    pScene->m_lLetters.addTail(KEL::SmartPtr<TAVLetter>(new TAVLetter("A")));
    pScene->m_lLetters.addTail(KEL::SmartPtr<TAVLetter>(new TAVLetter("U")));
    pScene->m_bRibbonFound = true;
    pScene->m_nHintRecharge = 40;
    pScene->m_nHintsUsed = 2;
    pScene->m_bLastItemDone = true;
    return pScene;
}

TEST(SaveRecords, ASceneStateMetTwiceIsWrittenOnceAndBackReferencesShareIt)
{
    TAVCaseSaveData first, second;
    first.m_pSceneData = sampleScene();
    second.m_pSceneData = first.m_pSceneData;
    Writer w;
    first.persistTo(*w);
    size_t nFirst = w.body().size();
    second.persistTo(*w);
    std::string sBody = w.body();
    // The first: 00, index 0, the scene's body (the engine's flag and
    // text first), then the label list 00 14 01 and its label as object 1.
    EXPECT_EQ(hexOf("00 00 00 00 00 01 12 12") + " " + toHex("scene engine state") + " " +
                  hexOf("00 00 00 00 00 00 14 01 00 01 00 00 00 12 02 61 65 12 06") + " " + toHex("Teapot") +
                  " " + hexOf("00 01 02 03 04 01 00 00 00 01 00 00 00 12 06") + " " + toHex("teapot"),
              toHex(sBody.substr(0, 72)));
    // The second case refers back to object 0 and is 48 + 4 bytes.
    EXPECT_EQ(hexOf("01 00 00 00 00"), toHex(sBody.substr(nFirst, 5)));
    EXPECT_EQ(52u, sBody.size() - nFirst);

    Reader r(sBody);
    TAVCaseSaveData a, b;
    a.persistFrom(*r);
    b.persistFrom(*r);
    ASSERT_TRUE(a.m_pSceneData);
    EXPECT_EQ(a.m_pSceneData.getObject(), b.m_pSceneData.getObject());
    TAVSceneData& scene = *a.m_pSceneData;
    EXPECT_TRUE(scene.bValid);
    EXPECT_EQ("scene engine state", std::string(scene.sData));
    ASSERT_EQ(1, scene.m_lLabels.getLength());
    TAVUILabelData& label = *scene.m_lLabels.getAt(0);
    EXPECT_EQ("ae", std::string(label.m_sShownLetters));
    EXPECT_EQ("Teapot", std::string(label.m_sText));
    EXPECT_TRUE(label.m_cColor == Color(1, 2, 3, 4));
    EXPECT_EQ(1, label.m_nKind);
    EXPECT_EQ(1, label.m_nGrow);
    EXPECT_EQ("teapot", std::string(label.m_sName));
    ASSERT_EQ(2, scene.m_lLetters.getLength());
    EXPECT_EQ("U", std::string(scene.m_lLetters.getAt(1)->m_sLetter));
    EXPECT_TRUE(scene.m_bRibbonFound);
    EXPECT_EQ(40, scene.m_nHintRecharge);
    EXPECT_EQ(2, scene.m_nHintsUsed);
    EXPECT_TRUE(scene.m_bLastItemDone);

    // Clearing keeps the text and the last-item flag.
    scene.clear();
    EXPECT_FALSE(scene.bValid);
    EXPECT_EQ("scene engine state", std::string(scene.sData));
    EXPECT_TRUE(scene.m_bLastItemDone);
    EXPECT_EQ(0, scene.m_lLabels.getLength() + scene.m_lLetters.getLength() + scene.m_nHintsUsed +
                     scene.m_nHintRecharge);
    EXPECT_FALSE(scene.m_bRibbonFound);
}

TEST(SaveRecords, BackReferencesToNothingHolesInTheListsAndHugeCountsAreRefused)
{
    TAVCaseSaveData record;
    record.m_pSceneData = sampleScene();
    Writer w;
    record.persistTo(*w);
    std::string sBody = w.body();
    // The scene is object 0 (bytes 0 to the last 47 of the case), its label
    // count at 33, its label object at 34 to 71.
    struct Case {
        char const* psWhat;
        size_t nFrom, nTo;
        std::string sBytes;
        bool bAlreadyLoaded;
    };
    Case const aCases[] = {
        {"the scene as object 9, never read", 0, sBody.size() - 47, fromHex("01 09 00 00 00"), true},
        {"a null label", 34, 72, fromHex("02"), false},
        {"a label count of 2^28", 33, 34, fromHex("80 80 80 80 01"), false},
        {"a text longer than the bytes", 6, 8, fromHex("12 ff ff 03"), false},
    };
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.psWhat);
        std::string sBad = sBody.substr(0, c.nFrom) + c.sBytes + sBody.substr(c.nTo);
        Reader r(sBad);
        TAVCaseSaveData back;
        try {
            back.persistFrom(*r);
            FAIL() << "read";
        } catch (KEL::FatalErrorException const& e) {
            EXPECT_TRUE(c.bAlreadyLoaded);
            EXPECT_STREQ("AlreadyLoaded failed", e.getMessage());
        } catch (KEL::BadStreamFormatException const&) {
            EXPECT_FALSE(c.bAlreadyLoaded);
        }
    });
}

// The times of a case record are checked where read: the clock within
// the 99:59 it can show either side of 0 (a clock that ran out is saved a
// little below 0), the time spent from 0 to as many whole minutes as an
// int holds; a node or a newest journal chapter below -1, or an oldest
// readable chapter below 0, is refused too. (A node past the case's steps,
// or chapters above what its steps unlock, are the map's to find.)
TEST(SaveRecords, TimesNodesAndChaptersOutsideTheirRangesAreRefusedWhereRead)
{
    float const fInf = std::numeric_limits<float>::infinity();
    float const fNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float fClock;
        float fTimeSpent;
        int nNode;
        char const* psRefusal; // empty: read
        int nChapter = -1;
        int nMark = 0;
    } const cases[] = {
        {1200.0f, 0.0f, -1, ""},
        {5999.0f, 300.0f, 0, ""},
        {0.0f, 1.0e9f, 1000000, ""},
        {-0.25f, 2147483520.0f * 60.0f, 5, ""},
        {-5999.0f, 10.0f, 5, ""},
        {6000.0f, 0.0f, 0, "the stored clock 6000 is not a time from -5999 to 5999 seconds"},
        {-6000.0f, 0.0f, 0, "the stored clock -6000 is not a time from -5999 to 5999 seconds"},
        {fNaN, 0.0f, 0, "the stored clock nan"},
        {fInf, 0.0f, 0, "the stored clock inf"},
        {4.96e27f, 0.0f, 0, "the stored clock 4.96e+27"},
        {1200.0f, 4.96e27f, 0, "the stored time spent 4.96e+27 is not a time from 0 to 2147483647 minutes"},
        {1200.0f, 2147483648.0f * 60.0f, 0, "the stored time spent 1.28849e+11"},
        {1200.0f, -1.0f, 0, "the stored time spent -1"},
        {1200.0f, fNaN, 0, "the stored time spent nan"},
        {1200.0f, -fInf, 0, "the stored time spent -inf"},
        {1200.0f, 0.0f, -2, "the stored map node -2 is below -1"},
        {1200.0f, 0.0f, -2147483647 - 1, "the stored map node -2147483648 is below -1"},
        {1200.0f, 0.0f, 5, "", 2147483647, 2147483647},
        {1200.0f, 0.0f, 5, "", 2, 1},
        {1200.0f, 0.0f, 5, "the stored journal chapters 0 to -2 do not begin at 0 or above", -2, 0},
        {1200.0f, 0.0f, 5, "the stored journal chapters 0 to -2147483648", -2147483647 - 1, 0},
        {1200.0f, 0.0f, 5, "the stored journal chapters -1 to 3 do not begin at 0 or above", 3, -1},
    };
    for (Case const& c : cases) {
        TAVCaseSaveData record;
        record.m_fClock = c.fClock;
        record.m_fTimeSpent = c.fTimeSpent;
        record.m_nMapNode = c.nNode;
        record.m_nJournalChapter = c.nChapter;
        record.m_nJournalMark = c.nMark;
        Writer w;
        record.persistTo(*w);
        Reader r(w.body());
        TAVCaseSaveData back;
        SCOPED_TRACE(c.psRefusal);
        if (*c.psRefusal == 0) {
            back.persistFrom(*r);
            EXPECT_EQ(c.nNode, back.m_nMapNode);
            EXPECT_EQ(c.nChapter, back.m_nJournalChapter);
            EXPECT_EQ(c.nMark, back.m_nJournalMark);
            continue;
        }
        try {
            back.persistFrom(*r);
            ADD_FAILURE() << "read";
        } catch (KEL::BadStreamFormatException const& e) {
            EXPECT_EQ(0, strncmp(e.getMessage(), "TAVCaseSaveData::persistFrom : ", 31)) << e.getMessage();
            EXPECT_NE(nullptr, strstr(e.getMessage(), c.psRefusal)) << e.getMessage();
        }
    }
}

TEST(SaveRecords, TheGamesItemsAndGroupsPersistAsTheEngines)
{
    TAVItem item;
    item.sId = "teapot";
    item.nState = HOItem::STATE_FOUND;
    item.hTags.setAt("hintable", "");
    HOItem base;
    base.sId = "teapot";
    base.nState = HOItem::STATE_FOUND;
    base.hTags.setAt("hintable", "");
    Writer wItem, wBase;
    item.persistTo(*wItem);
    base.persistTo(*wBase);
    EXPECT_EQ(toHex(wBase.body()), toHex(wItem.body()));
    Reader r(wItem.body());
    TAVItem back;
    back.persistFrom(*r);
    EXPECT_EQ(HOItem::STATE_FOUND, back.nState);

    TAVGroup group;
    group.sName = "cups";
    Writer wGroup;
    group.persistTo(*wGroup);
    EXPECT_EQ("", wGroup.body());
}

} // namespace
