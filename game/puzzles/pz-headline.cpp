#include "game/puzzles/pz-headline.h"

#include "engine/app/gameapp.h"
#include "engine/gfx/image.h"
#include "engine/ui/custombutton.h"
#include "game/puzzles/pzlines.h"
#include "kel/callstack.h"
#include "kel/error.h"

using pzlines::requireTokens;

namespace {

KEL::List<Point> makeStartPositions()
{
    static int const s_anXY[PuzzleHeadline::START_POSITIONS][2] = {
        {170, 255}, {240, 255}, {310, 255}, {380, 255}, {190, 320}, {260, 320}, {330, 320},
        {400, 320}, {450, 255}, {470, 320}, {210, 385}, {280, 385}, {350, 385}};
    KEL::List<Point> lPoints;
    for (auto const& xy : s_anXY)
        lPoints.addTail(Point((float)xy[0], (float)xy[1]));
    return lPoints;
}

KEL::List<Point> const s_lStartPositions = makeStartPositions();

} // namespace

TAVHeadlinePart::TAVHeadlinePart() : slot(nullptr), locked(false), word(nullptr)
{
}

TAVHeadlinePart::~TAVHeadlinePart()
{
}

TAVHeadlineWord::TAVHeadlineWord() : complete(false)
{
}

TAVHeadlineWord::~TAVHeadlineWord()
{
    for (int i = 0; i < parts.getLength(); ++i)
        delete parts.getAt(i);
}

TAVHeadline::TAVHeadline()
{
}

TAVHeadline::~TAVHeadline()
{
    for (int i = 0; i < words.getLength(); ++i)
        delete words.getAt(i);
    for (int i = 0; i < slots.getLength(); ++i)
        delete slots.getAt(i);
}

TAVHeadlineContext::TAVHeadlineContext() : pHeadline(nullptr), pWord(nullptr)
{
}

TAVHeadlineContext::~TAVHeadlineContext()
{
}

PuzzleHeadline::PuzzleHeadline(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles)
    : PuzzleMode(psName), m_sDefinitionFile(lDefinitionFiles.getAt(0)), m_pHeadlineDragger(nullptr),
      m_nCurrentHeadline(0), m_rcStartArea(0, 0, 0, 0), m_pSfxPickUp(SoundSample::s_pEmpty),
      m_pSfxSnap(SoundSample::s_pEmpty), m_pSfxLevelComplete(SoundSample::s_pEmpty)
{
}

PuzzleHeadline::~PuzzleHeadline()
{
    delete m_pHeadlineDragger;
    for (int i = 0; i < m_lHeadlines.getLength(); ++i)
        delete m_lHeadlines.getAt(i);
}

KEL::List<Point> const& PuzzleHeadline::startPositions()
{
    return s_lStartPositions;
}

int PuzzleHeadline::getHeadlineIndex()
{
    return m_nCurrentHeadline;
}

bool PuzzleHeadline::isSolved()
{
    return m_nCurrentHeadline >= m_lHeadlines.getLength();
}

void PuzzleHeadline::onInit()
{
    KEL_FUNC();
    PuzzleMode::onInit();
    m_nCurrentHeadline = 0;
    TAVHeadlineContext context;
    readFile(m_sDefinitionFile, &context);
}

void PuzzleHeadline::readPart(TAVHeadlineContext* pCtx, KEL::List<KEL::String>& lTokens,
                              KEL::TokenFileReader* pReader)
{
    if (!pCtx->pHeadline || !pCtx->pWord)
        pzlines::failAt("PuzzleHeadline : a Part line needs a Headline and a Word before it", pReader);
    if (pCtx->pHeadline->slots.getLength() >= START_POSITIONS)
        pzlines::failAt(KEL::String::format("PuzzleHeadline : a headline has at most %d parts", (int)START_POSITIONS),
                        pReader);
    ImagePtr pCopy = MethodShortcuts::getImage(ScriptReader::getString(lTokens, 1, true))->clone(false);
    TAVHeadlinePart* pPart = new TAVHeadlinePart;
    pPart->word = pCtx->pWord;
    pCtx->pWord->parts.addTail(pPart);
    pPart->sprite = new Sprite(pCopy, 0, 0, PART_Z);
    pCopy->setInsPoint(0, 0);
    pCopy->setInsPoint(pCopy->getContentsRect().getCenter());
    pPart->sprite->setUserData("part", pPart);
    pPart->markSprite = new Sprite("empty", 0, 0, MARK_Z);
    TAVHeadlineSlot* pSlot = new TAVHeadlineSlot;
    pSlot->occupant = nullptr;
    pSlot->expectedPart = pPart;
    pSlot->position = pCopy->getInsPoint() + m_ptOffset;
    pCtx->pHeadline->slots.addTail(pSlot);
}

bool PuzzleHeadline::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                    KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    setTokenCursor(1);
    if ((pContext && notNULL(pContext->m_pCurrentTemplate)) || lTokens.isEmpty())
        return ScriptReader::processCommand(pContext, lTokens, pReader);
    TAVHeadlineContext* pCtx = dynamic_cast<TAVHeadlineContext*>(pContext);
    KEL::String sKeyword = lTokens.getAt(0).toLower();
    bool bModel = sKeyword == "headline" || sKeyword == "word" || sKeyword == "part" || sKeyword == "article" ||
                  sKeyword == "check" || sKeyword == "dialog";
    if (bModel && !pCtx)
        KEL_THROW(AssertFailException, KEL::String("Assertion failed : notNULL(pCtx)"));
    if (sKeyword == "nextbutton") {
        requireTokens(lTokens, 2);
        if (lTokens.getLength() < 4)
            pzlines::failAt(KEL::String::format("List index out of range : %d (have %d)", lTokens.getLength(),
                                                lTokens.getLength()),
                            pReader);
        Point at = getPoint(lTokens, 1) + m_ptOffset;
        KEL::String sStyle = ScriptReader::getString(lTokens, 3, true);
        KEL::SmartPtr<CustomButton> pButton = new CustomButton(0, sStyle);
        pButton->setPosition(at);
        pButton->setZOrder(BUTTON_Z);
        m_pNextButton = pButton.getObject();
    } else if (sKeyword == "correct" || sKeyword == "incorrect") {
        requireTokens(lTokens, 2);
        ImagePtr pImage = MethodShortcuts::getImage(ScriptReader::getString(lTokens, 1, true));
        if (sKeyword == "correct")
            m_pCorrectImage = pImage;
        else
            m_pIncorrectImage = pImage;
    } else if (sKeyword == "loadanim") {
        requireTokens(lTokens, 2);
        if (isNULL(m_pFirstBackground))
            pzlines::failAt("PuzzleHeadline : LoadAnim needs a Background line before it", pReader);
        KEL::String sAnimation = ScriptReader::getString(lTokens, 1, true);
        m_pCompletionAnim = new AnimSprite(getApp()->getAnimation(sAnimation), m_ptOffset, ANIM_Z);
        m_pCompletionAnim->setPosition(m_pFirstBackground->getContentsBoundingRect().getCenter());
    } else if (sKeyword == "headline") {
        requireTokens(lTokens, 2);
        TAVHeadline* pHeadline = new TAVHeadline;
        m_lHeadlines.addTail(pHeadline);
        KEL::String sImage = ScriptReader::getString(lTokens, 1, true);
        pHeadline->headlineSprite = new Sprite(MethodShortcuts::getImage(sImage), m_ptOffset, HEADLINE_Z);
        pCtx->pHeadline = pHeadline;
    } else if (sKeyword == "word") {
        requireTokens(lTokens, 2);
        if (!pCtx->pHeadline)
            pzlines::failAt("PuzzleHeadline : a Word line needs a Headline before it", pReader);
        TAVHeadlineWord* pWord = new TAVHeadlineWord;
        pCtx->pHeadline->words.addTail(pWord);
        KEL::String sImage = ScriptReader::getString(lTokens, 1, true);
        pWord->wordSprite = new Sprite(MethodShortcuts::getImage(sImage)->clone(false), m_ptOffset, WORD_Z);
        pCtx->pWord = pWord;
    } else if (sKeyword == "part") {
        requireTokens(lTokens, 2);
        readPart(pCtx, lTokens, pReader);
    } else if (sKeyword == "article") {
        requireTokens(lTokens, 2);
        if (!pCtx->pHeadline)
            pzlines::failAt("PuzzleHeadline : an Article line needs a Headline before it", pReader);
        pCtx->pHeadline->articleSprite =
            new Sprite(MethodShortcuts::getImage(ScriptReader::getString(lTokens, 1, true)), m_ptOffset, ARTICLE_Z);
    } else if (sKeyword == "check") {
        requireTokens(lTokens, 2);
        ImagePtr pImage = MethodShortcuts::getImage(ScriptReader::getString(lTokens, 1, true));
        if (!pCtx->pHeadline) {
            if (m_pCheckSprite)
                removeSprite(m_pCheckSprite);
            m_pCheckSprite = new Sprite(pImage, m_ptOffset, CHECK_Z);
            addSprite(m_pCheckSprite);
        } else {
            pCtx->pHeadline->checkImage = pImage;
        }
    } else if (sKeyword == "dialog") {
        requireTokens(lTokens, 2);
        KEL::String sKey = joinTokens(lTokens, 1);
        if (!pCtx->pHeadline)
            m_sIntroDialogueKey = sKey;
        else
            pCtx->pHeadline->dialogueKey = sKey;
    } else if (sKeyword == "startarea") {
        requireTokens(lTokens, 5);
        m_rcStartArea = getRect(lTokens, 1);
    } else if (sKeyword == "sfxpickup" || sKeyword == "sfxsnap" || sKeyword == "sfxlevelcomplete") {
        requireTokens(lTokens, 2);
        KEL::SmartPtr<SoundSample> pSound = new SoundSample(ScriptReader::getString(lTokens, 1, true));
        if (sKeyword == "sfxpickup")
            m_pSfxPickUp = pSound;
        else if (sKeyword == "sfxsnap")
            m_pSfxSnap = pSound;
        else
            m_pSfxLevelComplete = pSound;
    } else {
        return PuzzleMode::processCommand(pContext, lTokens, pReader);
    }
    return true;
}
