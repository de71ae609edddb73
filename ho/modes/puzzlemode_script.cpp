// The common keywords of puzzle definition files. Each puzzle handles its
// own keywords first and hands every other line here; lines no keyword
// takes go on to the script reader (templates, includes and the rule for
// unknown commands). Keywords are compared in lower case. Positions of
// sprites, labels and the clip rectangle have the offset of the last
// Offset line added when they are read.
#include "ho/modes/puzzlemode.h"

#include "engine/app/gameapp.h"
#include "engine/app/methodshortcuts.h"
#include "ho/modes/puzzlecustomizer.h"
#include "ho/modes/spritedragger.h"
#include "kel/callstack.h"
#include "kel/error.h"

SpritePtr PuzzleMode::makeDefinitionSprite(KEL::List<KEL::String>& lTokens, int nZOrder)
{
    KEL_FUNC();
    // With an offset of (10, 20), a line giving 100 and 50 puts the sprite at (110, 70); a line
    // with the image alone puts it at (10, 20).
    Point position = m_ptOffset;
    // Within the data range, as the offset it is added to.
    if (lTokens.getLength() > 2)
        position += Point((float)getInt(lTokens, 2), (float)getInt(lTokens, 3));
    return new Sprite((char const*)lTokens.getAt(1), position, nZOrder);
}

bool PuzzleMode::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    // Null when the caller passes no context or one of another type; the label keywords then do
    // not record their label.
    PuzzleModeContext* pPuzzleContext = dynamic_cast<PuzzleModeContext*>(pContext);
    setTokenCursor(1);
    // While the context has a current template, the line goes to the script reader before any
    // keyword is compared, so a Background line, for example, adds no sprite here.
    if (pContext && notNULL(pContext->m_pCurrentTemplate))
        return ScriptReader::processCommand(pContext, lTokens, pReader);
    // Must come before getAt(0), as an empty line has no keyword.
    if (lTokens.isEmpty())
        return ScriptReader::processCommand(pContext, lTokens, pReader);
    KEL::String sKeyword = lTokens.getAt(0).toLower();

    if (sKeyword == "offset") {
        requireTokens(lTokens, 3);
        // Within the data range: every puzzle adds the offset to the
        // positions it reads, and screen rectangles are whole numbers.
        int nX = getInt(lTokens, 1);
        int nY = getInt(lTokens, 2);
        // Replaces the earlier offset and does not add to it: after Offset 10 10 and Offset 5 5 it
        // is (5, 5). Sprites already read keep their places.
        m_ptOffset = Point((float)nX, (float)nY);
    } else if (sKeyword == "timetoend") {
        requireTokens(lTokens, 2);
        m_fTimeToEnd = getFloat(lTokens, 1);
    } else if (sKeyword == "timetoendskipmin") {
        requireTokens(lTokens, 2);
        m_fTimeToEndSkipMin = getFloat(lTokens, 1);
    } else if (sKeyword == "sfxwin") {
        requireTokens(lTokens, 2);
        m_pWinSound = new SoundSample(lTokens.getAt(1).toLower());
    } else if (sKeyword == "background") {
        requireTokens(lTokens, 2);
        SpritePtr pSprite = makeDefinitionSprite(lTokens, m_nNextBackgroundZ);
        ++m_nNextBackgroundZ;
        addSprite(pSprite);
        // The first background is the one getBackground returns; it has the lowest z, and later
        // ones are drawn above it.
        if (isNULL(m_pFirstBackground))
            m_pFirstBackground = pSprite;
        m_lBackgrounds.addTail(pSprite);
    } else if (sKeyword == "foreground" || sKeyword == "foregrounduntilend") {
        requireTokens(lTokens, 2);
        // Foreground, ForegroundUntilEnd and EndForeground share one counter, so their order in
        // the file decides which lies on top. The first gets z 10011 and the 61st 10071, just
        // below the frame buttons; the 62nd would share their z 10072.
        SpritePtr pSprite = makeDefinitionSprite(lTokens, FOREGROUND_Z + m_nNextForegroundZ);
        ++m_nNextForegroundZ;
        addSprite(pSprite);
        if (sKeyword == "foreground")
            m_lForegrounds.addTail(pSprite);
        else
            m_lForegroundsUntilEnd.addTail(pSprite);
    } else if (sKeyword == "endforegroundfadein") {
        requireTokens(lTokens, 2);
        m_bEndForegroundFadeIn = getBool(lTokens, 1);
    } else if (sKeyword == "sfxendforeground") {
        requireTokens(lTokens, 2);
        m_pEndForegroundSound = new SoundSample(lTokens.getAt(1).toLower());
    } else if (sKeyword == "endforeground") {
        requireTokens(lTokens, 2);
        // The z is taken now, but the sprite is only kept in the list and not added to the mode;
        // showEndForegrounds adds it at the end.
        SpritePtr pSprite = makeDefinitionSprite(lTokens, FOREGROUND_Z + m_nNextForegroundZ);
        ++m_nNextForegroundZ;
        m_lEndForegrounds.addTail(pSprite);
    } else if (sKeyword == "endforegroundstime") {
        requireTokens(lTokens, 2);
        m_fEndForegroundsTime = getFloat(lTokens, 1);
    } else if (sKeyword == "endforegroundwaitclick") {
        requireTokens(lTokens, 2);
        // While this is set, CB_SOLVED does not look at EndForegroundsTime: the release of the
        // mouse button shows the end foregrounds at once.
        m_bWaitForClick = getBool(lTokens, 1);
    } else if (sKeyword == "nonsuspendable") {
        m_pCustomizer->showSolveLaterButton(false);
    } else if (sKeyword == "nonskipable") {
        getApp()->addRuntimeWarning(0, "PuzzleMode : please change 'NonSkipable' to 'NonSkippable' in the script");
        m_pCustomizer->showSkipButton(false);
    } else if (sKeyword == "nonskippable") {
        m_pCustomizer->showSkipButton(false);
    } else if (sKeyword == "nonhintable") {
        m_pCustomizer->showHintButton(false);
    } else if (sKeyword == "setuioffset") {
        requireTokens(lTokens, 3);
        m_pCustomizer->setUIOffset(Point((float)getInt(lTokens, 1), (float)getInt(lTokens, 2)));
    } else if (sKeyword == "addlabel") {
        // Seven tokens with the keyword: text key, x, y, two numbers for the label (the second is
        // its width) and the font. An eighth, the line count, is optional.
        requireTokens(lTokens, 7);
        // The text may be the key itself: it must live as long as the key.
        KEL::String sKey = lTokens.getAt(1);
        KEL::String sText = getApp()->getString(sKey);
        char const* psText = sText;
        int nX = (int)((float)KEL::String::toInt(lTokens.getAt(2)) + m_ptOffset.x);
        int nY = (int)((float)KEL::String::toInt(lTokens.getAt(3)) + m_ptOffset.y);
        KEL::SmartPtr<Label> pLabel = new Label(psText, nX, nY, KEL::String::toInt(lTokens.getAt(4)),
                                                KEL::String::toInt(lTokens.getAt(5)), true);
        pLabel->setFont((char const*)lTokens.getAt(6));
        if (lTokens.getLength() > 7)
            pLabel->setLineCount(KEL::String::toInt(lTokens.getAt(7)));
        addSprite(pLabel.getObject());
        if (pPuzzleContext)
            pPuzzleContext->m_pLastLabel = pLabel;
    } else if (sKeyword == "addtextarea") {
        requireTokens(lTokens, 9);
        KEL::String sKey = lTokens.getAt(2);
        KEL::String sText = getApp()->getString(sKey);
        // psText points into sText, as in AddLabel, so both strings stay in scope until the font
        // is chosen and the label made.
        char const* psText = sText;
        int nX = (int)((float)KEL::String::toInt(lTokens.getAt(3)) + m_ptOffset.x);
        int nY = (int)((float)KEL::String::toInt(lTokens.getAt(4)) + m_ptOffset.y);
        int nWidth = KEL::String::toInt(lTokens.getAt(5));
        int nHeight = KEL::String::toInt(lTokens.getAt(6));
        KEL::SmartPtr<Label> pLabel = new Label(psText, nX, nY, KEL::String::toInt(lTokens.getAt(7)), nWidth, true);
        // The line names no finished font: token 1, the size of the box and the text together
        // decide it. The height serves this choice only and is not passed to the label, so the
        // text must be loaded before this call.
        pLabel->setFont(MethodShortcuts::getFittedFont(lTokens.getAt(1), nWidth, nHeight, psText));
        pLabel->setLineCount(KEL::String::toInt(lTokens.getAt(8)));
        addSprite(pLabel.getObject());
        if (pPuzzleContext)
            pPuzzleContext->m_pLastLabel = pLabel;
    } else if (sKeyword == "cliprect") {
        requireTokens(lTokens, 5);
        Rect rc = getRect(lTokens, 1);
        // Both sides move by the same amount, so the size stays: with an offset of (10, 20), the
        // edges 0, 0, 100, 50 become 10, 20, 110, 70.
        int nDX = (int)m_ptOffset.x;
        int nDY = (int)m_ptOffset.y;
        m_rcClip = Rect(rc.left + nDX, rc.top + nDY, rc.right + nDX, rc.bottom + nDY);
    } else if (sKeyword == "addsprite") {
        KEL_THROW(FatalErrorException, "Not implemented yet.");
    } else if (sKeyword == "dragstyle") {
        // A DragStyle line without a style is used up with a warning and leaves the dragger's
        // present style in force.
        if (lTokens.getLength() < 2) {
            getApp()->addRuntimeWarning(0, "Empty DragStyle specified, ignoring");
            return true;
        }
        // Starts from zero, so the line replaces the old style; several names on one line are
        // combined. The dragger is told only after the loop, so an unknown name throws before
        // anything has changed.
        int nStyle = 0;
        for (int i = 1; i < lTokens.getLength(); ++i) {
            KEL::String sStyle = lTokens.getAt(i).toLower();
            if (sStyle == "dragdrop")
                nStyle |= SpriteDragger::STYLE_DRAG_DROP;
            else if (sStyle == "pickdrop")
                nStyle |= SpriteDragger::STYLE_PICK_DROP;
            else
                KEL_THROW(FatalErrorException,
                          KEL::String("Unknown drag style '") + sStyle + KEL::String("'"));
        }
        m_pDragger->setDragStyle(nStyle);
    } else {
        return ScriptReader::processCommand(pContext, lTokens, pReader);
    }
    return true;
}

void PuzzleMode::requireTokens(KEL::List<KEL::String> const& lTokens, int nMinimum)
{
    if (lTokens.getLength() < nMinimum)
        KEL_THROW(AssertFailException, KEL::String::format("Assertion failed : lTokens.size() >= %d", nMinimum));
}
