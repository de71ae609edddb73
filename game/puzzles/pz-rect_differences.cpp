/*
 * Builds a spot-the-differences puzzle from a definition file and runs its clicks, mirrored cursor
 * and solved check. onInit reads the file through processCommand, whose lines fill the picture
 * layout and the list of differences. Layout lines must come before the Diff lines, which copy the
 * current layout into their sprites. Mouse handlers compare the pointer, and its counterpart half
 * a play area away, with each difference's rectangle. A hit sets the found flag, which the status
 * text, the hints and the solved check in onUpdate all read.
 */
#include "game/puzzles/pz-rect_differences.h"

#include "engine/anim/sccolor.h"
#include "engine/app/gameapp.h"
#include "engine/gfx/videodriver.h"
#include "engine/gfx/image.h"
#include "game/puzzles/pzlines.h"
#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/random.h"

// Takes the first entry of the list as the definition file, so the list must not be empty. The
// sounds start as the shared empty sample, which lets the click handler call play() without
// testing for a missing Sfx line.
PuzzleRectDifferences::PuzzleRectDifferences(char const* psName, KEL::List<KEL::String> const& lDefinitionFiles)
    : PuzzleMode(psName), m_sDefinitionFile(lDefinitionFiles.getAt(0).toLower()), m_rcPlayArea(0, 0, 0, 0),
      m_pSfxCorrect(SoundSample::s_pEmpty), m_pSfxWrong(SoundSample::s_pEmpty),
      m_nPictureDistance(DEFAULT_PICTURE_DISTANCE), m_nRightPictureX(DEFAULT_RIGHT_X),
      m_nHalfPictureHeight(DEFAULT_HALF_HEIGHT), m_nHalfPictureWidth(DEFAULT_HALF_WIDTH),
      m_nPictureY(DEFAULT_PICTURE_Y), m_nLeftPictureX(DEFAULT_LEFT_X)
{
}

PuzzleRectDifferences::~PuzzleRectDifferences()
{
    // The list holds plain pointers to records allocated by the Diff lines, so they are released
    // here.
    for (int i = 0; i < m_lDifferences.getLength(); ++i)
        delete m_lDifferences.getAt(i);
}

void PuzzleRectDifferences::readPicture(KEL::List<KEL::String>& lTokens, bool bRight)
{
    ImagePtr pImage = MethodShortcuts::getImage(lTokens.getAt(1));
    pImage->setInsPoint(36);
    // The layout changes if both coordinates are given; otherwise the picture is placed with the
    // values already held. The y and the half sizes are shared by both pictures, so the later line
    // with coordinates sets them for both.
    if (lTokens.getLength() == 4) {
        if (bRight)
            m_nRightPictureX = getInt(lTokens, 2);
        else
            m_nLeftPictureX = getInt(lTokens, 2);
        m_nPictureY = getInt(lTokens, 3);
        m_nHalfPictureWidth = pImage->getWidth() / 2;
        m_nHalfPictureHeight = pImage->getHeight() / 2;
    }
    // The stored x and y are the picture's top left corner, and half the size is added to reach
    // its middle. With the defaults and no offset, the left picture goes to 18 + 172 = 190, 15 +
    // 206 = 221 and the right one to 376 + 172 = 548, which is the default distance of 358 apart.
    int nX = (int)((float)m_nHalfPictureWidth + m_ptOffset.x + (float)(bRight ? m_nRightPictureX : m_nLeftPictureX));
    int nY = (int)((float)m_nHalfPictureHeight + m_ptOffset.y + (float)m_nPictureY);
    addSprite(new Sprite(pImage, nX, nY, PICTURE_Z));
}

bool PuzzleRectDifferences::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                           KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    setTokenCursor(1);
    // Lines inside a template, and empty lines, go straight to the script reader, past the
    // puzzle's keywords. The empty test also protects the read of token 0 below.
    if ((pContext && notNULL(pContext->m_pCurrentTemplate)) || lTokens.isEmpty())
        return ScriptReader::processCommand(pContext, lTokens, pReader);
    KEL::String sKeyword = lTokens.getAt(0).toLower();
    if (sKeyword == "background") {
        requireTokens(lTokens, 2);
        Point at = m_ptOffset;
        if (lTokens.getLength() > 2) {
            // An x without a y is refused: two tokens place the image at the offset, four or more
            // at the given point plus the offset, and exactly three fail.
            if (lTokens.getLength() < 4)
                pzlines::failAt("List index out of range : 3 (have 3)", pReader);
            at = Point((float)getInt(lTokens, 2), (float)getInt(lTokens, 3)) + m_ptOffset;
        }
        // Each further background takes the next depth up. It also replaces the play area and the
        // distance, so the last Background line decides both.
        SpritePtr pSprite = new Sprite(MethodShortcuts::getImage(lTokens.getAt(1)), at, m_nNextBackgroundZ);
        ++m_nNextBackgroundZ;
        addSprite(pSprite);
        m_rcPlayArea = pSprite->getContentsBoundingRect();
        // An area 800 wide gives a distance of 400, the shift that mirroredX applies between the
        // pictures.
        m_nPictureDistance = m_rcPlayArea.getWidth() / 2;
    } else if (sKeyword == "leftimage" || sKeyword == "rightimage") {
        requireTokens(lTokens, 2);
        readPicture(lTokens, sKeyword == "rightimage");
    } else if (sKeyword == "diff") {
        requireTokens(lTokens, 6);
        if (m_lDifferences.getLength() >= MAX_DIFFERENCES)
            pzlines::failAt(KEL::String::format("PuzzleRectDifferences : at most %d Diff lines", (int)MAX_DIFFERENCES),
                            pReader);
        ImagePtr pImage = MethodShortcuts::getImage(lTokens.getAt(1));
        Rect area = getRect(lTokens, 2);
        RectDiff* pDiff = new RectDiff;
        pDiff->found = false;
        // The rectangle is moved into screen coordinates once, here, so clicks and hint points
        // need no further offset.
        area.move((int)m_ptOffset.x, (int)m_ptOffset.y);
        pDiff->area = area;
        Point left((float)m_nLeftPictureX, (float)m_nPictureY), right((float)m_nRightPictureX, (float)m_nPictureY);
        // Both overlays share one image and stand at the pictures' corners, not at the rectangle.
        // The positions are fixed now: a LeftImage or RightImage line read later does not move
        // them.
        pDiff->overlays[0] = new Sprite(pImage, left + m_ptOffset, OVERLAY_Z);
        pDiff->overlays[1] = new Sprite(pImage, right + m_ptOffset, OVERLAY_Z);
        m_lDifferences.addTail(pDiff);
        for (int i = 0; i < 2; ++i) {
            addSprite(pDiff->overlays[i]);
            // The overlays stay hidden until a click finds the difference.
            pDiff->overlays[i]->setVisible(false);
        }
    } else if (sKeyword == "status") {
        requireTokens(lTokens, 3);
        if (lTokens.getLength() < 5)
            pzlines::failAt(KEL::String::format("List index out of range : %d (have %d)", lTokens.getLength(),
                                                lTokens.getLength()),
                            pReader);
        m_sStatusFormat = lTokens.getAt(1);
        int nWidth = lTokens.getLength() >= 6 ? getInt(lTokens, 5) : 800;
        KEL::SmartPtr<Label> pLabel =
            new Label("", getInt(lTokens, 3), getInt(lTokens, 4), STATUS_Z, nWidth, true);
        // From here on updateStatus writes to this label instead of the one made in onInit.
        m_pStatusLabel = pLabel;
        addSprite(pLabel);
        pLabel->setTextAlign(36);
        pLabel->setFont((char const*)lTokens.getAt(2));
    } else if (sKeyword == "sfxcorrect") {
        requireTokens(lTokens, 2);
        m_pSfxCorrect = new SoundSample(lTokens.getAt(1).toLower());
    } else if (sKeyword == "sfxwrong") {
        requireTokens(lTokens, 2);
        m_pSfxWrong = new SoundSample(lTokens.getAt(1).toLower());
    } else {
        return PuzzleMode::processCommand(pContext, lTokens, pReader);
    }
    return true;
}

void PuzzleRectDifferences::onInit()
{
    KEL_FUNC();
    // This label exists before the file is read, so updateStatus has one to write to even when the
    // definition has no Status line.
    m_pStatusLabel = new Label("", 0, 0, FIRST_STATUS_Z, 800, true);
    addSprite(m_pStatusLabel);
    m_pStatusLabel->setTextAlign(36);
    PuzzleMode::onInit();
    readFile(m_sDefinitionFile, nullptr);
    // Must exist before updateMirrorCursor is called, which uses it without a null test.
    m_pMirrorCursor = new Sprite(0, 0, CURSOR_Z);
    addSprite(m_pMirrorCursor);
    int nX = 0, nY = 0;
    getApp()->getMousePosition(&nX, &nY);
    // Places the second cursor for the present mouse position, without waiting for the first move.
    updateMirrorCursor(nX, nY);
}

float PuzzleRectDifferences::mirroredX(float fX) const
{
    // The split lies one distance right of the offset. With distance 358 and no offset, x 100
    // becomes 458, and 458 becomes 100 again.
    if (fX < m_ptOffset.x + (float)m_nPictureDistance)
        return fX + (float)m_nPictureDistance;
    return fX - (float)m_nPictureDistance;
}

void PuzzleRectDifferences::updateMirrorCursor(int nX, int nY)
{
    IVideoDriver* pDriver = getApp()->getVideoDriver();
    bool bShown = m_rcPlayArea.pointInside(nX, nY) && pDriver && pDriver->isCustomCursor();
    if (!bShown) {
        // The cursor is hidden by taking its image away. The image is changed on entering or
        // leaving the shown state, not on every mouse move.
        if (m_pMirrorCursor->getImage())
            m_pMirrorCursor->setImage(ImagePtr());
        return;
    }
    if (isNULL(m_pMirrorCursor->getImage()))
        m_pMirrorCursor->setImage("cursor_default");
    m_pMirrorCursor->setPosition(Point(mirroredX((float)nX), (float)nY));
}

bool PuzzleRectDifferences::onMouseMove(int nX, int nY)
{
    updateMirrorCursor(nX, nY);
    return true;
}

bool PuzzleRectDifferences::onMouseButtonDown(int nButton, int nX, int nY)
{
    KEL_FUNC();
    // Clicks the base has handled, clicks during the ending and other buttons are swallowed
    // without a sound.
    if (PuzzleMode::onMouseButtonDown(nButton, nX, nY) || isEnding() || nButton != 1)
        return true;
    Point point((float)nX, (float)nY);
    Point mirrored(mirroredX((float)nX), (float)nY);
    RectDiff* pHit = nullptr;
    for (int i = 0; i < m_lDifferences.getLength() && !pHit; ++i) {
        RectDiff* pDiff = m_lDifferences.getAt(i);
        // Testing both points lets one rectangle serve both pictures. A difference already found
        // is skipped, so an unfound one overlapping it can still be hit; if none is left there,
        // the click counts as wrong.
        if ((pDiff->area.pointInside(point) || pDiff->area.pointInside(mirrored)) && !pDiff->found)
            pHit = pDiff;
    }
    if (!pHit) {
        m_pSfxWrong->play();
        return true;
    }
    pHit->found = true;
    for (int i = 0; i < 2; ++i) {
        pHit->overlays[i]->setVisible(true);
        pHit->overlays[i]->addController(new SCLinearFade(0.0f, 1.0f, 0.8f, true));
    }
    m_pSfxCorrect->play();
    updateStatus();
    return true;
}

bool PuzzleRectDifferences::onMouseButtonUp(int nButton, int nX, int nY)
{
    PuzzleMode::onMouseButtonUp(nButton, nX, nY);
    return true;
}

void PuzzleRectDifferences::onEnd()
{
}

int PuzzleRectDifferences::countRemaining() const
{
    int n = 0;
    for (int i = 0; i < m_lDifferences.getLength(); ++i)
        if (!m_lDifferences.getAt(i)->found)
            ++n;
    return n;
}

bool PuzzleRectDifferences::allFound() const
{
    return countRemaining() == 0;
}

void PuzzleRectDifferences::updateStatus()
{
    int nRemaining = countRemaining();
    int nTotal = m_lDifferences.getLength();
    // With 5 differences of which 2 are found, $L$ becomes 3, $T$ becomes 5 and $F$ becomes 2.
    KEL::String sText = m_sStatusFormat.replace("$L$", KEL::String::format("%d", nRemaining));
    sText = sText.replace("$T$", KEL::String::format("%d", nTotal));
    sText = sText.replace("$F$", KEL::String::format("%d", nTotal - nRemaining));
    m_pStatusLabel->setText(sText);
}

void PuzzleRectDifferences::onUpdate(float fSeconds)
{
    // Checked on every update, so the callback repeats until isEnding() turns true. A definition
    // without Diff lines has nothing remaining and passes this test at once.
    if (!isEnding() && allFound())
        onCallback(CB_SOLVED, nullptr);
    PuzzleMode::onUpdate(fSeconds);
}

bool PuzzleRectDifferences::getHintPoint(Point& out)
{
    KEL::List<Rect> lAreas;
    for (int i = 0; i < m_lDifferences.getLength(); ++i)
        if (!m_lDifferences.getAt(i)->found)
            lAreas.addTail(m_lDifferences.getAt(i)->area);
    // With nothing left to find, out is left unchanged.
    if (lAreas.isEmpty())
        return false;
    out = KEL::Random::pick(lAreas).getCenter();
    return true;
}

void PuzzleRectDifferences::onCallback(int nId, void* pData)
{
    KEL_FUNC();
    // The game's puzzles keep the ids below 5 to themselves: one that
    // reached the frame would count as a skip.
    if (nId >= 0 && nId < 5)
        return;
    PuzzleMode::onCallback(nId, pData);
}
