// The headline puzzle's model in a real window: the sample definition read
// into its headlines, words, parts and slots when the puzzle is pushed (the
// check sprite drawn at once), the start-position table, the keywords'
// rules (case, lower-cased names, dialogue keys, the current word across a
// new headline, offsets), and every error of a definition file.
#include "engine/testutil/sdl_test_util.h"
#include "game/testutil/game_puzzle_util.h"

#include "engine/gfx/image.h"
#include "game/puzzles/pz-headline.h"

#include <gtest/gtest.h>

namespace {

class HeadlineModel : public gamepuzzle::GamePuzzleFixture {};

TEST_F(HeadlineModel, TheSampleLoadsIntoItsModelWhenPushed)
{
    PuzzleHeadline* pPuzzle = launch<PuzzleHeadline>("headline", "hl_sample.pzl", "paper");
    ASSERT_NE(nullptr, pPuzzle);
    EXPECT_EQ(0, pPuzzle->getHeadlineIndex());
    EXPECT_FALSE(pPuzzle->isSolved());
    ASSERT_EQ(1, pPuzzle->getHeadlines().getLength());
    TAVHeadline* pHeadline = pPuzzle->getHeadlines().getAt(0);
    EXPECT_EQ(KEL::String("DLG_LETTER"), pPuzzle->getIntroDialogueKey());
    EXPECT_EQ(KEL::String("DLG_HARBOUR"), pHeadline->dialogueKey);
    EXPECT_EQ(KEL::String("hl_checked"), pHeadline->checkImage->getName());
    ASSERT_TRUE(notNULL(pHeadline->articleSprite));
    EXPECT_EQ(Point(150, 100), pHeadline->articleSprite->getPosition());
    EXPECT_EQ(PuzzleHeadline::ARTICLE_Z, pHeadline->articleSprite->getZOrder());
    EXPECT_EQ(PuzzleHeadline::HEADLINE_Z, pHeadline->headlineSprite->getZOrder());
    EXPECT_EQ(Rect(0, 150, 500, 300), pPuzzle->getStartArea());
    EXPECT_EQ(KEL::String("hl_tick"), pPuzzle->getCorrectImage()->getName());
    EXPECT_EQ(KEL::String("hl_cross"), pPuzzle->getIncorrectImage()->getName());
    ASSERT_TRUE(notNULL(pPuzzle->getNextButton()));
    EXPECT_EQ(Point(650, 440), pPuzzle->getNextButton()->getPosition());
    EXPECT_FALSE(pPuzzle->hasSprite(pPuzzle->getNextButton()));
    // The completion animation stands at the centre of the board.
    ASSERT_TRUE(notNULL(pPuzzle->getCompletionAnimation()));
    EXPECT_EQ(Point(450, 300), pPuzzle->getCompletionAnimation()->getPosition());

    // Two words of two parts; a slot per part in file order at the centre
    // of the part's pixels (the word pictures share the headline's canvas).
    ASSERT_EQ(2, pHeadline->words.getLength());
    ASSERT_EQ(4, pHeadline->slots.getLength());
    Point const centres[] = {Point(80, 100), Point(181, 100), Point(320, 100), Point(421, 100)};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        TAVHeadlineWord* pWord = pHeadline->words.getAt(i / 2);
        TAVHeadlinePart* pPart = pWord->parts.getAt(i % 2);
        TAVHeadlineSlot* pSlot = pHeadline->slots.getAt(i);
        EXPECT_EQ(pPart, pSlot->expectedPart);
        EXPECT_EQ(nullptr, pSlot->occupant);
        EXPECT_EQ(nullptr, pPart->slot);
        EXPECT_FALSE(pPart->locked);
        EXPECT_EQ(pWord, pPart->word);
        EXPECT_NEAR(centres[i].x + 150, pSlot->position.x, 1.0f);
        EXPECT_NEAR(centres[i].y + 100, pSlot->position.y, 1.0f);
        EXPECT_EQ(pSlot->position - Point(150, 100), pPart->sprite->getImage()->getInsPoint());
        EXPECT_EQ(pPart, pPart->sprite->getUserData("part"));
        EXPECT_EQ(PuzzleHeadline::PART_Z, pPart->sprite->getZOrder());
        EXPECT_EQ(PuzzleHeadline::MARK_Z, pPart->markSprite->getZOrder());
        EXPECT_EQ(m_pApp->getImage("empty").getObject(), pPart->markSprite->getImage().getObject());
        // A part's sprite put on its slot shows the part where the layout
        // has it: its pixels lie where the word's do.
        pPart->sprite->setPosition(pSlot->position);
        Rect shown = pPart->sprite->getContentsBoundingRect();
        EXPECT_EQ(150 + (i % 2 == 0 ? (i < 2 ? 30 : 270) : (i < 2 ? 130 : 370)), shown.left);
        EXPECT_EQ(160, shown.top);
    }
    // Each part has its own copy of its picture.
    EXPECT_NE(pHeadline->words.getAt(0)->parts.getAt(0)->sprite->getImage().getObject(),
              m_pApp->getImage("hl_word1_a").getObject());

    // The check sprite is on the screen from its line on.
    ASSERT_TRUE(notNULL(pPuzzle->getCheckSprite()));
    EXPECT_TRUE(pPuzzle->hasSprite(pPuzzle->getCheckSprite()));
    pPuzzle->closeModesAbove(); // the intro dialog
    frame();
    tilestest::RGB rgb = pixel(170, 120);
    EXPECT_EQ(200 * 3, rgb.r + rgb.g + rgb.b) << "the grey check picture";
}

TEST_F(HeadlineModel, TheStartPositionsStandInTableOrder)
{
    int const anXY[][2] = {{170, 255}, {240, 255}, {310, 255}, {380, 255}, {190, 320}, {260, 320}, {330, 320},
                           {400, 320}, {450, 255}, {470, 320}, {210, 385}, {280, 385}, {350, 385}};
    KEL::List<Point> const& lPositions = PuzzleHeadline::startPositions();
    ASSERT_EQ(13, lPositions.getLength());
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(Point((float)anXY[i][0], (float)anXY[i][1]), lPositions.getAt(i)) << "entry " << i + 1;
}

TEST_F(HeadlineModel, TheKeywordsRules)
{
    script("rules.pzl", "dialog  anna|INTRO\tkey  one\nDIALOG DLG_LETTER\nstartarea 300 400 100 200\n"
                        "Headline HL_PAPER\nWord hl_word1\nPart hl_word1_a\nOffset 10 20\nheadline hl_paper\n"
                        "Part hl_word1_b\nDialog anna|Second  key\nCheck HL_CHECKED\nWord hl_word1\nPart hl_word1_a\n");
    PuzzleHeadline* pPuzzle = launch<PuzzleHeadline>("headline", "rules.pzl");
    ASSERT_NE(nullptr, pPuzzle);
    // The intro key names a dialogue, which opens at the first push.
    EXPECT_EQ(KEL::String("DLG_LETTER"), pPuzzle->getIntroDialogueKey()) << "the second replaces the first";
    EXPECT_EQ(Rect(100, 200, 300, 400), pPuzzle->getStartArea());
    ASSERT_EQ(2, pPuzzle->getHeadlines().getLength());
    TAVHeadline* pFirst = pPuzzle->getHeadlines().getAt(0);
    TAVHeadline* pSecond = pPuzzle->getHeadlines().getAt(1);
    EXPECT_EQ(KEL::String("hl_paper"), pFirst->headlineSprite->getImage()->getName()) << "names lower-cased";
    EXPECT_EQ(Point(0, 0), pFirst->headlineSprite->getPosition());
    EXPECT_EQ(Point(10, 20), pSecond->headlineSprite->getPosition()) << "after the Offset line";
    // The part after the new headline joins the word of the first, its slot
    // the new headline.
    ASSERT_EQ(1, pFirst->words.getLength());
    EXPECT_EQ(2, pFirst->words.getAt(0)->parts.getLength());
    ASSERT_EQ(1, pSecond->words.getLength()) << "only the Word line after it";
    EXPECT_EQ(1, pSecond->words.getAt(0)->parts.getLength());
    ASSERT_EQ(1, pFirst->slots.getLength());
    ASSERT_EQ(2, pSecond->slots.getLength());
    EXPECT_EQ(pFirst->words.getAt(0)->parts.getAt(1), pSecond->slots.getAt(0)->expectedPart);
    EXPECT_EQ(pFirst->slots.getAt(0)->position + Point(100 + 10, 20), pSecond->slots.getAt(0)->position)
        << "the right half, 100 further, and the offset";
    EXPECT_EQ(KEL::String("anna|Second key"), pSecond->dialogueKey) << "joined with single blanks, as written";
    EXPECT_EQ(KEL::String(""), pFirst->dialogueKey);
    EXPECT_EQ(KEL::String("hl_checked"), pSecond->checkImage->getName());
    EXPECT_TRUE(isNULL(pPuzzle->getCheckSprite()));
    EXPECT_TRUE(pPuzzle->getPickUpSound() == SoundSample::s_pEmpty);
}

TEST_F(HeadlineModel, EveryErrorOfADefinitionIsReportedWhenItIsRead)
{
    std::string sFourteen = "Headline hl_paper\nWord hl_word1\n";
    for (int i = 0; i < 14; ++i)
        sFourteen += "Part hl_word1_a\n";
    std::string sThirteen = sFourteen.substr(0, sFourteen.rfind("Part"));
    std::string const sWhole = "Headline hl_paper\nWord hl_word1\nPart hl_word1_a\n";
    struct Case {
        std::string sDefinition;
        std::string sError;
    };
    Case const cases[] = {
        {"NextButton\n", "Assertion failed : lTokens.size() >= 2"},
        {"NextButton 10\n", "List index out of range : 2 (have 2) in 'bad.pzl' at line 1"},
        {"NextButton 10 20\n", "List index out of range : 3 (have 3) in 'bad.pzl' at line 1"},
        {"Correct\n", "Assertion failed : lTokens.size() >= 2"},
        {"Incorrect\n", "Assertion failed : lTokens.size() >= 2"},
        {"LoadAnim\n", "Assertion failed : lTokens.size() >= 2"},
        {"Headline\n", "Assertion failed : lTokens.size() >= 2"},
        {"Word\n", "Assertion failed : lTokens.size() >= 2"},
        {"Part\n", "Assertion failed : lTokens.size() >= 2"},
        {"Article\n", "Assertion failed : lTokens.size() >= 2"},
        {"Check\n", "Assertion failed : lTokens.size() >= 2"},
        {"Dialog\n", "Assertion failed : lTokens.size() >= 2"},
        // A key that names no string is refused where it is read, unless
        // it is itself a dialogue.
        {"Dialog DLG_NOWHERE\n", "PuzzleHeadline : the dialogue 'DLG_NOWHERE' names no string in 'bad.pzl' at line 1"},
        {sWhole + "Dialog anna|Hello\n", "no error"},
        {"StartArea 1 2 3\n", "Assertion failed : lTokens.size() >= 5"},
        {"SfxSnap\n", "Assertion failed : lTokens.size() >= 2"},
        {"Word hl_word1\n", "PuzzleHeadline : a Word line needs a Headline before it in 'bad.pzl' at line 1"},
        {"Headline hl_paper\nPart hl_word1_a\n",
         "PuzzleHeadline : a Part line needs a Headline and a Word before it in 'bad.pzl' at line 2"},
        {"Article hl_article\n", "PuzzleHeadline : an Article line needs a Headline before it in 'bad.pzl' at line 1"},
        {"LoadAnim pz_brushstroke.anim\n",
         "PuzzleHeadline : LoadAnim needs a Background line before it in 'bad.pzl' at line 1"},
        {sFourteen, "PuzzleHeadline : a headline has at most 13 parts in 'bad.pzl' at line 16"},
        {sThirteen, "no error"},
        // The part after the new headline has its slot there but joins the
        // word of the first, which then has more parts than start places.
        {sThirteen + "Headline hl_paper\nPart hl_word1_b\n",
         "PuzzleHeadline : headline 1 has 14 parts, at most 13 in 'bad.pzl'"},
        {"Offset 1 2\n", "PuzzleHeadline : no Headline line in 'bad.pzl'"},
        // Every headline is checked when the definition is read, not when
        // play reaches it.
        {sWhole + sThirteen + "Headline hl_paper\nPart hl_word1_b\nWord hl_word1\nPart hl_word1_a\n",
         "PuzzleHeadline : headline 2 has 14 parts, at most 13 in 'bad.pzl'"},
        // A headline is done when its words are, a word when its parts are.
        {"Headline hl_paper\n", "PuzzleHeadline : headline 1 has no Word in 'bad.pzl'"},
        {sWhole + "Headline hl_paper\nArticle hl_article\n", "PuzzleHeadline : headline 2 has no Word in 'bad.pzl'"},
        {"Headline hl_paper\nWord hl_word1\n", "PuzzleHeadline : word 1 of headline 1 has no Part in 'bad.pzl'"},
        {sWhole + "Headline hl_paper\nWord hl_word1\nPart hl_word1_a\nWord hl_word2\n",
         "PuzzleHeadline : word 2 of headline 2 has no Part in 'bad.pzl'"},
        {sWhole + sWhole, "no error"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.sDefinition);
        EXPECT_EQ(c.sError, setUpError<PuzzleHeadline>("probe", c.sDefinition));
    }
}

} // namespace
