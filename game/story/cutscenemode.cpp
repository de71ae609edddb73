/*
 * Plays a scripted conversation: the script places characters and speaks lines, and each line
 * pauses the reading until its time is up or the player clicks. onInit builds the dialogue sprites
 * and reads the script up to the first pause; from then on onUpdate and onMouseButtonUp resume it.
 * The end of the script and the Skip button share the CB_SKIP path, which may fade the scene out
 * before finish ends the mode and fires the callback. The flags for fading, building and ending
 * decide which of these steps may run at a given moment.
 */
#include "game/story/cutscenemode.h"

#include "game/story/resourcename.h"
#include "game/story/tavingamemenu.h"

#include "engine/anim/sccolor.h"
#include "engine/anim/sccomposite.h"
#include "engine/anim/scmotion.h"
#include "engine/anim/sctiming.h"
#include "engine/sound/audiodriver.h"
#include "engine/ui/custombutton.h"
#include "kel/callstack.h"
#include "kel/datanumber.h"
#include "kel/error.h"
#include "kel/random.h"

namespace {

float const SCENE_FADE_SECONDS = 0.5f;
// Equal to the scene's fade, so on a fade-in the dialogue starts to appear when the scene is fully
// there, and is complete after 0.5 + 0.25 = 0.75 seconds.
float const DIALOGUE_FADE_DELAY = 0.5f;
float const DIALOGUE_FADE_SECONDS = 0.25f;
float const EMOTION_FADE_SECONDS = 0.25f;
// The dividing line for the automatic flip: a character standing to the right of it is turned to
// the left.
int const MIDDLE_X = 400;

Rect playArea()
{
    return Rect(140, 0, 800, 600);
}

// The insertion point of a character picture: the middle of its visible
// pixels, at the top.
void centreOnContents(ImagePtr const& pImage)
{
    Rect rc = pImage->getContentsRect();
    pImage->setInsPoint((rc.left + rc.right) / 2, 0);
}

} // namespace

CSCharacter::CSCharacter(char const* psName, char const* psEmotion) : m_sName(psName), m_sEmotion(psEmotion)
{
}

CSCharacter::~CSCharacter()
{
}

CutsceneMode::CutsceneMode(GameMode* pParent, char const* psScript)
    : m_sScript(psScript ? psScript : ""), m_nVoiceChannel(-1), m_bFirstEmotionChange(true), m_pParent(pParent),
      m_bClickAdvances(false), m_bFadeIn(false), m_bFadeOut(false), m_bEnding(false), m_bWaitingForLine(false),
      m_bAutoFlip(true), m_bFadeTransitions(true), m_fHoldTime(1.5f), m_hCharacters(97), m_bBuilding(false),
      m_bEndPending(false), m_bFinished(false), m_nFadeTimerId(0)
{
    addFlags(MF_DRAW_BELOW);
}

CutsceneMode::~CutsceneMode()
{
    // The table holds plain pointers and owns the records, so they have to be deleted here.
    m_hCharacters.deleteAll();
}

void CutsceneMode::onInit()
{
    KEL_FUNC();
    m_pDialogueBox = addSprite(new Sprite("dialogue_box", 160, 450, 101));
    m_pNamePlate = addSprite(new Sprite("name_plate", 0, 0, 103));
    m_pText = new Label("", 180, 517, 102, 580, true);
    addSprite(m_pText.getObject());
    m_pName = new Label("", 0, 0, 104, 114, true);
    addSprite(m_pName.getObject());
    m_pText->setFont("TAV::CutsceneText");
    m_pText->setLineCount(5);
    m_pName->setFont("TAV::CutsceneName");

    // Each button is placed before it becomes an input sprite, so that a
    // pointer already over it finds it.
    m_pSkipButton = new CustomButton(CB_SKIP, "btn_skip_");
    m_pSkipButton->setPosition(133, 542);
    m_pSkipButton->setZOrder(102);
    addInputSprite(m_pSkipButton.getObject());
    m_pMenuButton = new CustomButton(CB_MENU, "btn_menu_normal", "btn_menu_pressed", "btn_menu_highlight",
                                     "btn_menu_normal");
    m_pMenuButton->setPosition(22, 562);
    m_pMenuButton->setZOrder(102);
    addInputSprite(m_pMenuButton.getObject());

    // The name comes from outside the mode, so it is checked before it is used to open a file.
    if (!isPlainResourceName(m_sScript))
        KEL_THROW(FatalErrorException, KEL::String::format("Cutscene script name '%s' refused", (char const*)m_sScript));
    // A script without any pause reaches its end inside readFile. With this flag set, CB_SKIP
    // without a closing fade only notes the end in m_bEndPending, and the next onUpdate finishes
    // the mode; otherwise it would end in the middle of its own onInit.
    m_bBuilding = true;
    try {
        readFile(m_sScript, nullptr);
    } catch (...) {
        m_bBuilding = false;
        throw;
    }
    m_bBuilding = false;
    // Done after the reading, so that the fade covers the background and the characters which the
    // script added before its first pause.
    if (m_bFadeIn)
        fadeScene(false);
}

bool CutsceneMode::processCommand(ScriptReaderContext* pContext, KEL::List<KEL::String>& lTokens,
                                  KEL::TokenFileReader* pReader)
{
    KEL_FUNC();
    setTokenCursor(1);
    if ((pContext && pContext->m_pCurrentTemplate) || lTokens.isEmpty())
        return ScriptReader::processCommand(pContext, lTokens, pReader);

    KEL::String sCommand = lTokens.getAt(0).toLower();
    if (sCommand == "background") {
        KEL_ASSERT(lTokens.size() >= 2);
        ImagePtr pImage = ScriptReader::getImage(lTokens, 1)->clone(false);
        pImage->setInsPoint(ALIGN_HCENTER | ALIGN_VCENTER);
        // The point (470, 300) is the middle of playArea, which runs from 140 to 800 and from 0 to
        // 600.
        m_pBackground = addSprite(new Sprite(pImage, 470, 300, 0));
    } else if (sCommand == "speak") {
        KEL_ASSERT(lTokens.size() >= 3);
        speak(joinTokens(lTokens, 1));
        // The reading stops here until resume is called, so the commands after a Speak take effect
        // only when its line is over.
        pause(pReader, pContext);
    } else if (sCommand == "fadeend") {
        m_bFadeOut = true;
    } else if (sCommand == "fadestart") {
        // Only notes the wish; onInit starts the fade, and looks at the flag once.
        m_bFadeIn = true;
    } else if (sCommand == "fadetransitions") {
        KEL_ASSERT(lTokens.size() >= 2);
        m_bFadeTransitions = getBool(lTokens, 1);
    } else if (sCommand == "autoflip") {
        KEL_ASSERT(lTokens.size() >= 2);
        m_bAutoFlip = getBool(lTokens, 1);
    } else if (sCommand == "slidecharacter") {
        KEL_ASSERT(lTokens.size() >= 4);
        KEL::String sCharacter = lTokens.getAt(1);
        KEL_ASSERT(m_hCharacters.hasKey(sCharacter));
        CSCharacter* pCharacter = m_hCharacters.getAt(sCharacter);
        int nX = getInt(lTokens, 2);
        float fSeconds = KEL::String::toFloat(lTokens.getAt(3));
        Point from = pCharacter->m_pSprite->getPosition();
        pCharacter->m_pSprite->addController(
            new SCLinearPath(from, Point((float)nX, from.y), fSeconds, SCLinearPath::BY_DURATION));
        // The target serves as the reference, so the character faces the way it moves: from 600 to
        // 300 it is turned left, from 300 to 600 it is not. The sprite is still at its start here,
        // which this comparison needs.
        applyCharacterImage(pCharacter, nX);
    } else if (sCommand == "addcharacter") {
        KEL_ASSERT(lTokens.size() >= 3);
        KEL::String sName = lTokens.getAt(1);
        // Within the data number range: the place stays a screen point and
        // the layer above the character's exists.
        int nX = getInt(lTokens, 2);
        int nLayer = lTokens.size() > 3 ? getInt(lTokens, 3) : 1;
        int nY = lTokens.size() > 4 ? getInt(lTokens, 4) : 0;
        CSCharacter* pCharacter = new CSCharacter(sName, "normal");
        // Until the record is in the table nothing else owns it, so a picture that cannot be
        // loaded must not leave it behind.
        try {
            ImagePtr pImage = getCharacterImage(sName, "normal");
            centreOnContents(pImage);
            // With the default layer 1 the sprite gets z 2, and the copy that fades out on a
            // change of emotion gets z 3.
            pCharacter->m_pSprite = new Sprite(pImage, nX, nY, nLayer + 1);
        } catch (...) {
            delete pCharacter;
            throw;
        }
        addSprite(pCharacter->m_pSprite);
        // A name given again replaces the character: the earlier record
        // goes, its sprite stays on the screen and hears no more commands.
        if (m_hCharacters.hasKey(sName))
            delete m_hCharacters.removeKey(sName);
        m_hCharacters.setAt(sName, pCharacter);
        pCharacter->m_pSprite->setClipRect(playArea());
        int nReference = MIDDLE_X;
        // The picture loaded above was only needed to create the sprite. Now that the sprite has a
        // position, the picture is chosen again with the flip taken into account.
        applyCharacterImage(pCharacter, nReference);
    } else if (sCommand == "showcharacter" || sCommand == "hidecharacter") {
        KEL_ASSERT(lTokens.size() >= 3);
        CSCharacter* pCharacter = m_hCharacters.getAt(lTokens.getAt(1));
        float fSeconds = KEL::String::toFloat(lTokens.getAt(2));
        bool bShow = sCommand == "showcharacter";
        // The fade runs between fixed ends and does not start from the current alpha.
        pCharacter->m_pSprite->addController(
            new SCLinearFade(bShow ? 0.0f : 1.0f, bShow ? 1.0f : 0.0f, fSeconds, true));
    } else if (sCommand == "changeemotion") {
        KEL_ASSERT(lTokens.size() >= 3);
        CSCharacter* pCharacter = m_hCharacters.getAt(lTokens.getAt(1));
        pCharacter->m_sEmotion = lTokens.getAt(2);
        SpritePtr pSprite = pCharacter->m_pSprite;
        // The old picture and its horizontal scale must be read before applyCharacterImage
        // replaces both; the scale is -1 for a mirrored picture, and the copy has to keep facing
        // the same way.
        ImagePtr pOldImage = pSprite->getImage();
        float fOldScaleX = pSprite->getScaleX();
        int nReference = MIDDLE_X;
        applyCharacterImage(pCharacter, nReference);
        ImagePtr pNewImage = pSprite->getImage();
        // No transition when the picture stays the same or on the first change of the scene. That
        // flag is shared by all characters, so only one change in the whole cutscene is exempt.
        if (pOldImage && (!pNewImage || pOldImage->getName() != pNewImage->getName()) && !m_bFirstEmotionChange) {
            // The old picture fades out over the new one.
            SpritePtr pFade = new Sprite(pOldImage, pSprite->getPosition(), pSprite->getZOrder() + 1);
            addSprite(pFade);
            pFade->setClipRect(playArea());
            pFade->setScale(fOldScaleX, pSprite->getScaleY());
            if (m_bFadeTransitions)
                pFade->addController(new SCLinearFade(1.0f, 0.0f, EMOTION_FADE_SECONDS, true));
            // Added after the fade so that the copy is removed when the fade is done. Without fade
            // transitions it is the copy's only controller.
            pFade->addController(new SCWhenDone(new SCRemove()));
            if (m_bFadeTransitions)
                pSprite->addController(new SCLinearFade(0.0f, 1.0f, EMOTION_FADE_SECONDS, true));
        }
        m_bFirstEmotionChange = false;
    } else {
        return ScriptReader::processCommand(pContext, lTokens, pReader);
    }
    return true;
}

// The text has three parts, as in "200 | Guide | INTRO_1": the plate goes to x 200, the name to x
// 225, and the third part is both the string key and the name of a possible voice sample. The
// voice is only noted here, since onUpdate must not start it before the fade-in is over.
void CutsceneMode::speak(char const* psSpec)
{
    KEL_FUNC();
    KEL::List<KEL::String> lSpec = KEL::String(psSpec).trim().split("|");
    KEL_ASSERT(lSpec.size() >= 3);
    int nX = KEL::dataInt(lSpec.getAt(0).trim(), -KEL::DATA_NUMBER_LIMIT, KEL::DATA_NUMBER_LIMIT, "Speaker's place",
                          describeCurrentLine());
    m_pName->setPosition(nX + 25, 427);
    m_pNamePlate->setPosition(nX, 416);
    m_pName->setText(lSpec.getAt(1).trim());

    KEL::String sKey = lSpec.getAt(2).trim();
    m_pText->setText(MethodShortcuts::getString(sKey));
    m_pText->updateLineCount();
    int nLines = m_pText->getLineCount();
    m_fHoldTime = nLines > 2 ? 2.5f : 1.5f;

    if (isPlainResourceName(sKey) && getApp()->hasSample(sKey)) {
        m_sPendingVoice = sKey;
        // No timer yet for a voiced line: onUpdate creates it with m_fHoldTime once the voice has
        // stopped. A line without a voice is timed from its length instead, so three lines of text
        // stay for 6 seconds.
        m_pHoldTimer = nullptr;
    } else {
        m_pHoldTimer = new Timer((float)nLines * 2.0f, 0);
        // Without this onUpdate would wait for the voice of an earlier line.
        m_nVoiceChannel = -1;
    }
    // The text block is centred on y 517.
    if (ImagePtr pImage = m_pText->getImage())
        pImage->setInsPoint(ALIGN_LEFT | ALIGN_VCENTER);
    m_bWaitingForLine = true;
}

// The order of the tests matters. A fade's end and a pending end come first, as either can finish
// the mode; a running fade-in then holds back voice, clicks and timing alike. After that a noted
// voice is started, and only later updates time the line.
void CutsceneMode::onUpdate(float fSeconds)
{
    KEL_FUNC();
    if (m_pFadeTimer && m_pFadeTimer->update(fSeconds)) {
        m_pFadeTimer = nullptr;
        onCallback(m_nFadeTimerId, nullptr);
        if (m_bFinished)
            return;
    }
    if (m_bEndPending) {
        m_bEndPending = false;
        finish();
        return;
    }
    if (m_bFadeIn)
        return;
    if (m_sPendingVoice.getLength() > 0) {
        int nChannel = getApp()->playSample(MethodShortcuts::getSample(m_sPendingVoice), false, m_nVoiceChannel);
        // A negative result means that no channel plays, and it is stored as -1, the one value the
        // other methods test for.
        m_nVoiceChannel = nChannel < 0 ? -1 : nChannel;
        m_sPendingVoice = "";
        return;
    }
    m_bClickAdvances = true;
    if (!m_bWaitingForLine)
        return;
    if (m_nVoiceChannel != -1) {
        IAudioDriver* pDriver = getApp()->getAudioDriver();
        if (pDriver && pDriver->isChannelPlaying(m_nVoiceChannel))
            return;
    }
    if (!m_pHoldTimer)
        m_pHoldTimer = new Timer(m_fHoldTime, 0);
    if (m_pHoldTimer->update(fSeconds) && isPaused()) {
        // Cleared before resume, because resume can run into the next Speak, which sets the flag
        // again. In the opposite order that line would never be timed.
        m_bWaitingForLine = false;
        resume();
    }
}

// A click cuts the current line short, but not during a fade-in, after the end has begun or while
// the script is not paused. It is reported as handled in every case.
bool CutsceneMode::onMouseButtonUp(int nButton, int, int)
{
    KEL_FUNC();
    if (m_bClickAdvances && !m_bFadeIn && !m_bEnding && nButton == 1 && isPaused())
        resume();
    return true;
}

void CutsceneMode::onScriptFinished()
{
    onCallback(CB_SKIP, nullptr);
}

void CutsceneMode::onCallback(int nId, void*)
{
    KEL_FUNC();
    switch (nId) {
    case CB_FADE_IN_DONE:
        m_bFadeIn = false;
        break;
    case CB_FADE_OUT_DONE:
        finish();
        break;
    case CB_MENU:
        getApp()->pushMode(new TAVInGameMenu(m_pParent, nullptr, 2));
        break;
    case CB_SKIP:
        // The end can be asked for more than once, for instance by the script's end after a press
        // on Skip; only the first request counts, or a second fade-out would start.
        if (m_bEnding)
            return;
        m_bEnding = true;
        if (m_pSkipButton)
            m_pSkipButton->setEnabled(false);
        // With FadeEnd the mode goes on until CB_FADE_OUT_DONE arrives and calls finish.
        if (m_bFadeOut)
            fadeScene(true);
        else if (m_bBuilding)
            m_bEndPending = true;
        else
            finish();
        break;
    default:
        break;
    }
}

// Several paths lead here, and m_bFinished makes sure that the callback fires once. It is set
// first, so a call that comes back in through endMode or the callback returns at once. The
// callback is fired even when the mode was not on the stack.
void CutsceneMode::finish()
{
    KEL_FUNC();
    if (m_bFinished)
        return;
    m_bFinished = true;
    m_pFadeTimer = nullptr;
    if (getState() == MS_ON_STACK)
        endMode();
    fireCallback();
}

void CutsceneMode::onEnd()
{
    KEL_FUNC();
    if (m_nVoiceChannel != -1)
        getApp()->stopSound(m_nVoiceChannel);
    GameMode::onEnd();
}

// The counterpart of onCovered: the voice pauses while another mode, such as the menu, lies on top
// and goes on afterwards. The driver may be null.
void CutsceneMode::onActivated()
{
    if (m_nVoiceChannel != -1)
        if (IAudioDriver* pDriver = getApp()->getAudioDriver())
            pDriver->resumeChannel(m_nVoiceChannel);
}

void CutsceneMode::onCovered(GameMode*)
{
    if (m_nVoiceChannel != -1)
        if (IAudioDriver* pDriver = getApp()->getAudioDriver())
            pDriver->pauseChannel(m_nVoiceChannel);
}

// With bTestBase false the base is listed unchecked, so the result is never empty and a random
// pick has something to take. With true, an empty list tells that the base picture does not exist.
// The search stops at the first gap: without base_2, base_2_3 is not looked for.
KEL::List<KEL::String> CutsceneMode::variantsOf(KEL::String const& sBase, bool bTestBase)
{
    KEL::List<KEL::String> lNames;
    GameApp* pApp = getApp();
    if (bTestBase && !pApp->hasImage(sBase))
        return lNames;
    lNames.addTail(sBase);
    KEL::String sCandidate = sBase;
    // Each suffix goes onto the previous candidate: base, base_2, base_2_3.
    for (int k = 2; k < 1000; ++k) {
        sCandidate += KEL::String::format("_%d", k);
        if (!pApp->hasImage(sCandidate))
            break;
        lNames.addTail(sCandidate);
    }
    return lNames;
}

ImagePtr CutsceneMode::getCharacterImage(char const* psName, char const* psEmotion)
{
    KEL_FUNC();
    KEL::List<KEL::String> lNames = variantsOf(KEL::String::format("%s_%s", psName, psEmotion), false);
    // The pick is random on each call, so the same emotion may show another variant the next time
    // it is applied.
    return MethodShortcuts::getImage(KEL::Random::pick(lNames))->clone(false);
}

ImagePtr CutsceneMode::getFlippedCharacterImage(char const* psName, char const* psEmotion)
{
    KEL_FUNC();
    KEL::List<KEL::String> lNames = variantsOf(KEL::String::format("%s_%s_flip", psName, psEmotion), true);
    if (lNames.isEmpty())
        return ImagePtr();
    return MethodShortcuts::getImage(KEL::Random::pick(lNames))->clone(false);
}

// A character strictly to the right of the reference is turned left, so one exactly at 400 is not.
// A picture drawn for that side is preferred and shown at scale 1; failing that, the normal one is
// mirrored with scale -1. With AutoFlip off neither happens.
void CutsceneMode::applyCharacterImage(CSCharacter* pCharacter, int& nReferenceX)
{
    KEL_FUNC();
    SpritePtr pSprite = pCharacter->m_pSprite;
    bool bFacesLeft = m_bAutoFlip && pSprite->getPosition().x > (float)nReferenceX;
    ImagePtr pImage;
    float fScaleX = 1.0f;
    if (bFacesLeft) {
        pImage = getFlippedCharacterImage(pCharacter->m_sName, pCharacter->m_sEmotion);
        if (!pImage) {
            pImage = getCharacterImage(pCharacter->m_sName, pCharacter->m_sEmotion);
            fScaleX = -1.0f;
        }
    } else {
        pImage = getCharacterImage(pCharacter->m_sName, pCharacter->m_sEmotion);
    }
    centreOnContents(pImage);
    pSprite->setImage(pImage);
    pSprite->setScale(fScaleX, 1.0f);
}

void CutsceneMode::fadeScene(bool bOut)
{
    KEL_FUNC();
    KEL::List<SpritePtr> lScene;
    if (m_pBackground)
        lScene.addTail(m_pBackground);
    if (m_pSkipButton)
        lScene.addTail(SpritePtr(m_pSkipButton.getObject()));
    KEL::List<CSCharacter*> lCast = m_hCharacters.getValues();
    for (int i = 0; i < lCast.getLength(); ++i) {
        SpritePtr pSprite = lCast.getAt(i)->m_pSprite;
        // Running fades land on their end first; a character that is then
        // invisible stays out of the scene fade.
        for (int n = 0; n < pSprite->getControllerCount();) {
            SpriteController* pController = pSprite->getController(n);
            if (dynamic_cast<SCLinearFade*>(pController)) {
                pController->finish(pSprite);
                pSprite->removeController(pController);
            } else {
                ++n;
            }
        }
        // Fading such a character from 0 to 1 would reveal it, and from 1 to 0 would make it flash
        // up.
        if (pSprite->getAlpha() != 0.0f)
            lScene.addTail(pSprite);
    }
    KEL::List<SpritePtr> lDialogue;
    lDialogue.addTail(SpritePtr(m_pName.getObject()));
    lDialogue.addTail(m_pNamePlate);
    lDialogue.addTail(m_pDialogueBox);
    lDialogue.addTail(SpritePtr(m_pText.getObject()));

    int nDoneId = bOut ? CB_FADE_OUT_DONE : CB_FADE_IN_DONE;
    if (bOut) {
        lScene.append(lDialogue);
        for (int i = 0; i < lScene.getLength(); ++i)
            lScene.getAt(i)->addController(new SCLinearFade(1.0f, 0.0f, SCENE_FADE_SECONDS, true));
    } else {
        for (int i = 0; i < lScene.getLength(); ++i)
            lScene.getAt(i)->addController(new SCLinearFade(0.0f, 1.0f, SCENE_FADE_SECONDS, true));
        for (int i = 0; i < lDialogue.getLength(); ++i) {
            SCQueue* pQueue = new SCQueue();
            pQueue->add(new SCDelay(DIALOGUE_FADE_DELAY));
            pQueue->add(new SCLinearFade(0.0f, 1.0f, DIALOGUE_FADE_SECONDS, true));
            // The queued fade does not touch the sprite until its delay is over, so without this
            // the dialogue would stand fully visible for the first half second.
            lDialogue.getAt(i)->setAlpha(0.0f);
            lDialogue.getAt(i)->addController(pQueue);
        }
    }
    // Both fades report through the background; without one, a timer of
    // the fade's length reports instead.
    if (m_pBackground)
        m_pBackground->addController(new SCWhenDone(new SCCallback(this, nDoneId, nullptr)));
    else
        startFadeTimer(nDoneId);
}

// onUpdate runs this timer and passes the id to onCallback, so the end of a fade is handled the
// same way with or without a background.
void CutsceneMode::startFadeTimer(int nId)
{
    m_pFadeTimer = new Timer(SCENE_FADE_SECONDS, 0);
    m_nFadeTimerId = nId;
}

// Gives null for an unknown name. The record stays owned by the table, and the pointer is invalid
// once AddCharacter replaces that name.
CSCharacter* CutsceneMode::getCharacter(char const* psName) const
{
    KEL::String sName(psName);
    return m_hCharacters.hasKey(sName) ? m_hCharacters.getAt(sName) : nullptr;
}

int CutsceneMode::getCharacterCount() const
{
    return m_hCharacters.getValues().getLength();
}
