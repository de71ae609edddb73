/*
 * Holds one mode's sprites, particles and tooltips, moves them on each frame and hands input to
 * them. A sprite can stand in three z-sorted structures, drawn, input and controlled, and carries
 * its own handles into each, so handles and layers must change together. Input goes to sprites
 * first, then to the input handlers, then to the mode's own hook. Ending and suspending work
 * through the application's mode stack and are refused to any mode but the topmost. Hooks may add
 * and remove sprites while lists are walked, which is why many methods hold smart pointers or walk
 * copies.
 */
#include "engine/app/gamemode.h"

#include "engine/app/gameapp.h"
#include "engine/app/modetransition.h"
#include "engine/anim/spritecontroller.h"
#include "engine/gfx/image.h"
#include "engine/ui/theme.h"
#include "kel/callstack.h"
#include "kel/error.h"

#include <limits.h>
#include <stdint.h>

namespace {

// The low 32 bits of a mode's address, its identity in messages.
unsigned int modeId(GameMode const* pMode)
{
    // Through uintptr_t, so that the narrowing is between integers. A null mode gives 0, which
    // lets checkTopMode print an empty stack.
    return (unsigned int)(uintptr_t)pMode;
}

// The three sprite structures of a mode, as dropLayers names them.
enum { DRAWN = 0, INPUT = 1, CONTROLLED = 2 };

} // namespace

GameMode::GameMode()
    : m_nFlags(MF_DEFAULT),
      m_nState(MS_NEW),
      m_nMouseButtonMask(-1),
      m_pExitTransition(nullptr),
      m_pShownTooltip(nullptr),
      m_fTooltipTimer(0.0f),
      m_fTooltipDelay(0.25f),
      m_ptTooltipOffset(25.0f, 25.0f),
      m_bControlledChanged(true),
      m_bInControllerPass(false)
{
    // Tooltips look like the theme's "Tooltip" buttons when it has them.
    GameApp* pApp = GameApp::getInstance();
    // A mode may be made before there is an application or a theme; the default style is then left
    // empty.
    if (pApp != nullptr) {
        KEL::SmartPtr<Theme> pTheme = pApp->getTheme();
        if (notNULL(pTheme) && pTheme->hasButtonStyle("Tooltip"))
            m_sDefaultTooltipStyle = "Tooltip";
    }
}

GameMode::~GameMode()
{
    KEL_FUNC();
    // First, while the sprites they take off the mode are still here.
    m_lParticles.removeAll();
    // Before the sprites go, because this takes each tooltip's sprite off the mode and clears the
    // handles of the sprites still in the drawn layers.
    removeAllTooltips();
    removeAllSprites();
    // An exit transition that was set but not used still belongs to the mode; endMode() clears the
    // member when it hands the transition on.
    delete m_pExitTransition;
    m_pExitTransition = nullptr;
}

void GameMode::closeModesAbove()
{
    // Ends the topmost mode again and again until this one is on top. Each of them goes through
    // its own endMode(), so its hooks run.
    KEL_FUNC();
    GameApp* pApp = GameApp::getInstance();
    for (;;) {
        GameMode* pTop = pApp->getTopMode();
        if (pTop == this)
            return;
        // Reached when this mode is not on the stack and every mode above
        // it has gone: there is no mode left to end.
        if (!pTop)
            KEL_THROW(AssertFailException, "Assertion failed : this");
        pTop->endMode();
    }
}

void GameMode::onInit()
{
}

void GameMode::onEnd()
{
    KEL_FUNC();
    // The sprites go when the mode ends, without waiting for its destructor.
    removeAllSprites();
}

void GameMode::onEnded()
{
}

void GameMode::onSuspend()
{
}

void GameMode::onActivated()
{
}

void GameMode::onCovered(GameMode*)
{
}

void GameMode::setFlags(int nFlags)
{
    m_nFlags = nFlags;
}

int GameMode::getFlags() const
{
    return m_nFlags;
}

void GameMode::addFlags(int nFlags)
{
    m_nFlags |= nFlags;
}

void GameMode::removeFlags(int nFlags)
{
    m_nFlags &= ~nFlags;
}

bool GameMode::isActive() const
{
    return (m_nFlags & MF_ACTIVE) != 0;
}

bool GameMode::isVisible() const
{
    return (m_nFlags & MF_VISIBLE) != 0;
}

void GameMode::setState(int nState)
{
    m_nState = nState;
}

int GameMode::getState() const
{
    return m_nState;
}

void GameMode::checkTopMode(char const* psOperation) const
{
    // Ending a mode from below the top would take it out from under the modes that cover it, so
    // this throws with the addresses of both.
    KEL_FUNC();
    GameMode* pTop = GameApp::getInstance()->getTopMode();
    if (pTop != this)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("Only the topmost mode can call %s() [this = 0x%08X, topmost = 0x%08X]",
                                      psOperation, modeId(this), modeId(pTop)));
}

void GameMode::endMode()
{
    KEL_FUNC();
    checkTopMode("endMode");
    if (m_pExitTransition) {
        ModeTransition* pTransition = m_pExitTransition;
        // Cleared before the transition starts, so that the next endMode() call takes the plain
        // path below, and so that the destructor does not delete a transition that is on the
        // stack.
        m_pExitTransition = nullptr;
        endModeWithTransition(pTransition);
        return;
    }
    // onEnd() runs while the mode is still on the stack, onEnded() after it has been taken off.
    // The state changes in between, so the application already sees MS_ENDED.
    onEnd();
    setState(MS_ENDED);
    GameApp::getInstance()->endMode(this);
    onEnded();
}

void GameMode::suspendMode()
{
    KEL_FUNC();
    checkTopMode("suspendMode");
    // Leaves the stack the same way as endMode(), but onEnd() is not called, so the sprites stay
    // for a later return, and no exit transition is played.
    onSuspend();
    setState(MS_SUSPENDED);
    GameApp::getInstance()->endMode(this);
}

void GameMode::setExitTransition(ModeTransition* pTransition)
{
    KEL_FUNC();
    // Setting the same transition again must not delete it. Otherwise the mode takes ownership and
    // the one it held goes; null just clears it.
    if (pTransition == m_pExitTransition)
        return;
    delete m_pExitTransition;
    m_pExitTransition = pTransition;
}

void GameMode::endModeWithTransition(ModeTransition* pTransition)
{
    KEL_FUNC();
    if (!pTransition)
        KEL_THROW(AssertFailException, "Assertion failed : pTransition");
    // Set up before it is pushed, so that it knows the mode it works on by the time the
    // application has it. This method itself runs no ending hook and changes no state.
    pTransition->setup(true, this, true);
    GameApp::getInstance()->pushMode(pTransition);
}

void GameMode::notifyActivated()
{
    KEL_FUNC();
    // Before the hook, so that no tooltip from the last time the mode was on top is left showing.
    hideTooltips();
    onActivated();
}

void GameMode::notifyCovered(GameMode* pMode)
{
    KEL_FUNC();
    hideTooltips();
    onCovered(pMode);
}

void GameMode::update(float fSeconds)
{
    KEL_FUNC();
    // The hook comes first, so a sprite with controllers that it adds is already part of this
    // frame's controller pass.
    onUpdate(fSeconds);
    updateControlledSprites(fSeconds);
    updateParticles(fSeconds);
    updateTooltipTimer(fSeconds);
}

// ---------------------------------------------------------------------------
// Sprite layers

void GameMode::insertSprite(SpriteLayers& lLayers, SpritePtr pSprite, void*& hLayer, void*& hNode)
{
    KEL_FUNC();
    // Layers stand in rising z order, each holding the sprites of one z, and none is empty: the
    // search reads the z of a layer's head. With layers at 0, 5 and 10, a sprite at 7 stops at
    // index 2 and gets a new layer there.
    int nZ = pSprite->getZOrder();
    int nLength = lLayers.getLength();
    int i = 0;
    while (i < nLength && lLayers.getAt(i)->getHead()->getZOrder() < nZ)
        ++i;
    SpriteLayer* pLayer;
    void* hLayerNode;
    if (i < nLength && lLayers.getAt(i)->getHead()->getZOrder() == nZ) {
        pLayer = lLayers.getAt(i);
        hLayerNode = lLayers.getIndexPosition(i);
    } else {
        pLayer = new SpriteLayer;
        hLayerNode = lLayers.addAt(i, pLayer);
    }
    // The newest sprite of a z comes first in its layer, which is why findInputSpriteAt() finds it
    // before the older ones.
    hNode = pLayer->addHead(pSprite);
    // hLayer and hNode refer to the sprite's own fields, so a later removal goes straight to the
    // nodes without a search.
    hLayer = hLayerNode;
}

void GameMode::removeFromLayers(SpriteLayers& lLayers, void*& hLayer, void*& hNode)
{
    KEL_FUNC();
    SpriteLayer* pLayer = lLayers.getAt(hLayer);
    // A copy, because hLayer is the sprite's field and is set to null before the layer's node may
    // have to be removed.
    void* hLayerNode = hLayer;
    // The handles belong to the sprite, which the caller keeps alive.
    pLayer->remove(hNode);
    hLayer = nullptr;
    hNode = nullptr;
    // An empty layer must go at once: insertSprite() reads the head of each layer it passes.
    if (pLayer->isEmpty()) {
        lLayers.remove(hLayerNode);
        delete pLayer;
    }
}

void GameMode::collectSprites(SpriteLayers const& lLayers, KEL::List<SpritePtr>& lResult)
{
    KEL_FUNC();
    // From the lowest z to the highest, and within one z from the newest sprite to the oldest.
    for (int i = 0; i < lLayers.getLength(); ++i)
        lResult.append(*lLayers.getAt(i));
}

void GameMode::dropLayers(SpriteLayers& lLayers, int nStructure)
{
    KEL_FUNC();
    // Detached first: sprites released below may be destroyed.
    SpriteLayers lOld(lLayers);
    // The mode's list is empty from here on, so a destructor that calls back into the mode finds
    // no half-cleared layers.
    lLayers.removeAll();
    for (int i = 0; i < lOld.getLength(); ++i) {
        SpriteLayer* pLayer = lOld.getAt(i);
        for (int j = 0; j < pLayer->getLength(); ++j) {
            Sprite* pSprite = pLayer->getAt(j);
            if (nStructure == DRAWN) {
                pSprite->m_hDrawnLayer = nullptr;
                pSprite->m_hDrawnNode = nullptr;
            } else if (nStructure == INPUT) {
                pSprite->m_hInputLayer = nullptr;
                pSprite->m_hInputNode = nullptr;
            } else {
                pSprite->m_hControlledLayer = nullptr;
                pSprite->m_hControlledNode = nullptr;
            }
            // No hook runs, but no sprite may keep pointing at this mode
            // (which may be about to go) or at a tooltip record of it.
            if (pSprite->m_pMode == this) {
                pSprite->m_pMode = nullptr;
                pSprite->m_hTooltip = nullptr;
            }
        }
    }
    // Deleting the layers releases their references, so this waits until every handle has been
    // cleared.
    lOld.deleteAll();
}

bool GameMode::hasSprite(SpritePtr pSprite)
{
    // The handle marks membership in some mode's drawn layers and does not tell which mode;
    // m_pMode does that.
    return pSprite && pSprite->m_hDrawnLayer != nullptr;
}

SpritePtr GameMode::addSprite(SpritePtr pSprite)
{
    KEL_FUNC();
    KEL_ASSERT(pSprite);
    // The handles hold one mode's records only.
    KEL_ASSERT(!pSprite->m_hDrawnLayer);
    insertSprite(m_lDrawnLayers, pSprite, pSprite->m_hDrawnLayer, pSprite->m_hDrawnNode);
    pSprite->setMode(this);
    // A sprite may come with controllers already attached; without this they would not run.
    if (pSprite->getControllerCount() > 0)
        addControlledSprite(pSprite);
    return pSprite;
}

void GameMode::removeSprite(SpritePtr pSprite)
{
    KEL_FUNC();
    // A sprite of no mode, or of another one (whose handles are that
    // mode's), is left alone.
    if (!pSprite || pSprite->m_pMode != this)
        return;
    // The parameter is a smart pointer of its own, so the sprite outlives the layers' references
    // until its hook at the end has run.
    if (pSprite->m_hDrawnLayer)
        removeFromLayers(m_lDrawnLayers, pSprite->m_hDrawnLayer, pSprite->m_hDrawnNode);
    // Through removeInputSprite() rather than straight from the layers, so that hover and focus
    // are given up with their hooks.
    if (pSprite->m_hInputLayer)
        removeInputSprite(pSprite);
    if (pSprite->m_hControlledLayer)
        removeControlledSprite(pSprite);
    pSprite->onRemovedFromMode();
}

void GameMode::removeAllSprites()
{
    KEL_FUNC();
    dropLayers(m_lDrawnLayers, DRAWN);
    dropLayers(m_lInputLayers, INPUT);
    // A running pass walks raw pointers, so its sprites are held before the layers let go of them.
    if (m_bInControllerPass)
        keepControlledForPass();
    m_bControlledChanged = true;
    dropLayers(m_lControlledLayers, CONTROLLED);
    // Hover and focus are dropped silently here: neither onMouseLeave() nor onFocusLost() is
    // called.
    m_pHoverSprite = SpritePtr();
    m_pFocusSprite = SpritePtr();
}

SpritePtr GameMode::addInputSprite(SpritePtr pSprite)
{
    KEL_FUNC();
    KEL_ASSERT(pSprite);
    // An input sprite is a drawn one too, so it joins the drawn layers first if it has to.
    if (!hasSprite(pSprite))
        addSprite(pSprite);
    KEL_ASSERT(!pSprite->m_hInputLayer);
    insertSprite(m_lInputLayers, pSprite, pSprite->m_hInputLayer, pSprite->m_hInputNode);
    // The mouse may already rest on the new sprite; sending its position again lets the hover
    // sprite change without waiting for a move.
    if (GameApp* pApp = GameApp::getInstance())
        pApp->resendMousePosition();
    return pSprite;
}

void GameMode::removeInputSprite(SpritePtr pSprite)
{
    KEL_FUNC();
    if (!pSprite)
        return;
    // Out of the layers before the hooks below run, so that a search from inside a hook no longer
    // finds it.
    if (pSprite->m_hInputLayer && pSprite->m_pMode == this)
        removeFromLayers(m_lInputLayers, pSprite->m_hInputLayer, pSprite->m_hInputNode);
    if (pSprite == m_pHoverSprite) {
        pSprite->onMouseLeave();
        m_pHoverSprite = SpritePtr();
    }
    if (pSprite == m_pFocusSprite) {
        pSprite->onFocusLost();
        m_pFocusSprite = SpritePtr();
    }
    if (GameApp* pApp = GameApp::getInstance())
        pApp->resendMousePosition();
}

bool GameMode::isInputSprite(SpritePtr pSprite)
{
    // Unlike hasSprite(), this needs a sprite that is not null.
    return pSprite->m_hInputLayer != nullptr;
}

KEL::List<SpritePtr> GameMode::getSprites()
{
    KEL_FUNC();
    KEL::List<SpritePtr> lSprites;
    collectSprites(m_lDrawnLayers, lSprites);
    return lSprites;
}

SpritePtr GameMode::addControlledSprite(SpritePtr pSprite)
{
    KEL_FUNC();
    KEL_ASSERT(pSprite);
    KEL_ASSERT(!pSprite->m_hControlledLayer);
    insertSprite(m_lControlledLayers, pSprite, pSprite->m_hControlledLayer, pSprite->m_hControlledNode);
    // The next pass has to build its array again; the sprite is not part of a pass that is already
    // running.
    m_bControlledChanged = true;
    return pSprite;
}

void GameMode::removeControlledSprite(SpritePtr pSprite)
{
    KEL_FUNC();
    if (pSprite && pSprite->m_hControlledLayer && pSprite->m_pMode == this) {
        // The pass still has this sprite's raw pointer in its array, so a reference is kept until
        // the pass is over. It is taken before the layers give up theirs.
        if (m_bInControllerPass)
            m_vLeftDuringPass.push_back(pSprite);
        removeFromLayers(m_lControlledLayers, pSprite->m_hControlledLayer, pSprite->m_hControlledNode);
        m_bControlledChanged = true;
    }
}

KEL::List<SpritePtr> GameMode::getControlledSprites()
{
    KEL_FUNC();
    KEL::List<SpritePtr> lSprites;
    collectSprites(m_lControlledLayers, lSprites);
    return lSprites;
}

void GameMode::updateSpriteZOrder(SpritePtr pSprite)
{
    KEL_FUNC();
    // The sprite is taken out and put in again under its new z, as the newest of that z. Between
    // the two calls the layer's reference is gone, and the parameter is one that surely keeps the
    // sprite alive.
    if (pSprite->m_hDrawnLayer) {
        removeFromLayers(m_lDrawnLayers, pSprite->m_hDrawnLayer, pSprite->m_hDrawnNode);
        insertSprite(m_lDrawnLayers, pSprite, pSprite->m_hDrawnLayer, pSprite->m_hDrawnNode);
    }
    if (pSprite->m_hInputLayer) {
        removeFromLayers(m_lInputLayers, pSprite->m_hInputLayer, pSprite->m_hInputNode);
        insertSprite(m_lInputLayers, pSprite, pSprite->m_hInputLayer, pSprite->m_hInputNode);
    }
}

SpritePtr GameMode::findInputSpriteAt(int nX, int nY)
{
    KEL_FUNC();
    Point point((float)nX, (float)nY);
    // From the highest z down, and in each layer from the newest sprite, so the first hit is the
    // one to take the mouse.
    for (int i = m_lInputLayers.getLength() - 1; i >= 0; --i) {
        SpriteLayer* pLayer = m_lInputLayers.getAt(i);
        for (int j = 0; j < pLayer->getLength(); ++j) {
            SpritePtr pSprite = pLayer->getAt(j);
            if (pSprite->hitTest(point))
                return pSprite;
        }
    }
    return SpritePtr();
}

void GameMode::setFocusedSprite(SpritePtr pSprite)
{
    KEL_FUNC();
    if (pSprite == m_pFocusSprite)
        return;
    // The member changes before either hook, so a hook that asks for the focus sees the new
    // sprite. The old one is held here, since the member's reference may have been its last. The
    // new sprite hears of its gain before the old one hears of its loss.
    SpritePtr pOld = m_pFocusSprite;
    m_pFocusSprite = pSprite;
    if (pSprite)
        pSprite->onFocusGained();
    if (pOld)
        pOld->onFocusLost();
}

SpritePtr GameMode::addDimOverlay(float fAlpha)
{
    KEL_FUNC();
    GameApp* pApp = GameApp::getInstance();
    // The small image is stretched over the screen: at a screen width of 900 the scale is 900 / 9
    // = 100, which makes its 10 pixels 1000 wide. The z of -1000 puts it under sprites of a higher
    // z.
    ImagePtr pImage = pApp->createImage(10, 10, false);
    SpritePtr pSprite = new Sprite(pImage, 0, 0, -1000);
    addSprite(pSprite);
    pSprite->setAlpha(fAlpha);
    // Over 9 rather than 10: the overlay reaches a little past the screen.
    pSprite->setScale((float)pApp->getScreenWidth() / 9.0f, (float)pApp->getScreenHeight() / 9.0f);
    return pSprite;
}

void GameMode::prefetchSprite(Sprite const* pSprite)
{
    char const* p = reinterpret_cast<char const*>(pSprite);
    // One prefetch for every 64 bytes, the usual cache line, until the whole object is covered. It
    // is a hint and changes nothing the program can see.
    for (size_t n = 0; n < sizeof(Sprite); n += 64)
        __builtin_prefetch(p + n);
}

void GameMode::prefetchControllerArray(Sprite const* pSprite)
{
    // Unlike the prefetch itself, this test really reads the sprite, so the sprite must be alive
    // and should have been fetched some steps before.
    if (!pSprite->m_vControllers.empty())
        __builtin_prefetch(pSprite->m_vControllers.data());
}

void GameMode::prefetchControllers(Sprite const* pSprite)
{
    for (SpriteController* pController : pSprite->m_vControllers)
        __builtin_prefetch(pController);
}

void GameMode::prefetchTimers(Sprite const* pSprite)
{
    // Asks each controller for its timer, which is a real call on it; hence this comes after
    // prefetchControllers() has had time to work.
    for (SpriteController* pController : pSprite->m_vControllers)
        __builtin_prefetch(pController->peekTimer());
}

void GameMode::keepControlledForPass()
{
    // Must run before the layers are dropped, while they still hold the sprites.
    for (int i = 0; i < m_lControlledLayers.getLength(); ++i) {
        SpriteLayer* pLayer = m_lControlledLayers.getAt(i);
        for (int j = 0; j < pLayer->getLength(); ++j)
            m_vLeftDuringPass.push_back(pLayer->getAt(j));
    }
}

void GameMode::runControllerPass(Sprite* const* apSprites, size_t nCount, float fSeconds)
{
    // The caller guarantees that the array and its sprites last for the whole walk. A sprite that
    // leaves the mode during the pass is still updated when its turn comes.
    for (size_t i = 0; i < nCount; ++i) {
        // Read ahead what the next steps will touch, each level once the
        // level before it has arrived: the sprites, their controller
        // arrays, the controllers, their timers. A pass over more sprites
        // than the caches hold then waits on memory far less.
        if (i + 16 < nCount)
            prefetchSprite(apSprites[i + 16]);
        // The sprite at index 20 has its own bytes fetched at step 4, its controller array at step
        // 10, its controllers at 14 and their timers at 17, and is updated at step 20. The
        // distances must keep this order, since each level is found by reading the one before.
        if (i + 10 < nCount)
            prefetchControllerArray(apSprites[i + 10]);
        if (i + 6 < nCount)
            prefetchControllers(apSprites[i + 6]);
        if (i + 3 < nCount)
            prefetchTimers(apSprites[i + 3]);
        Sprite* pSprite = apSprites[i];
        pSprite->updateControllers(fSeconds);
        // A sprite whose last controller has finished leaves the controlled layers. If it has
        // already left them, or the mode, the call does nothing.
        if (pSprite->getControllerCount() == 0)
            removeControlledSprite(pSprite);
    }
}

void GameMode::updateControlledSprites(float fSeconds)
{
    KEL_FUNC();
    // A snapshot: controllers and their callbacks may add and remove
    // sprites of the mode while this runs. Removed sprites stay alive
    // until the pass ends; added ones wait for the next frame.
    if (m_bInControllerPass) {
        // Inside a pass, whose snapshot must stay as it is: one of its own,
        // holding its sprites.
        std::vector<SpritePtr> vHeld;
        // Raw pointers beside the references in vHeld, because runControllerPass() takes a plain
        // array.
        std::vector<Sprite*> vSprites;
        for (int i = 0; i < m_lControlledLayers.getLength(); ++i) {
            SpriteLayer* pLayer = m_lControlledLayers.getAt(i);
            for (int j = 0; j < pLayer->getLength(); ++j) {
                vHeld.push_back(pLayer->getAt(j));
                vSprites.push_back(pLayer->getAt(j));
            }
        }
        runControllerPass(vSprites.data(), vSprites.size(), fSeconds);
        return;
    }
    // The array is kept from frame to frame and built again after a change. It holds raw pointers,
    // so whatever takes a sprite out of the controlled layers must set this flag, or the next pass
    // would reach a sprite that may be gone.
    if (m_bControlledChanged) {
        m_vControlledOrder.clear();
        for (int i = 0; i < m_lControlledLayers.getLength(); ++i) {
            SpriteLayer* pLayer = m_lControlledLayers.getAt(i);
            for (int j = 0; j < pLayer->getLength(); ++j)
                m_vControlledOrder.push_back(pLayer->getAt(j));
        }
        m_bControlledChanged = false;
    }
    struct PassGuard {
        GameMode* m_pMode;
        ~PassGuard()
        {
            // Thrown or not, the pass is over: the sprites that left go.
            m_pMode->m_bInControllerPass = false;
            // Swapped into a local and released from there, with the flag already off: a sprite's
            // destructor that calls back into the mode then cannot touch the vector being emptied.
            std::vector<SpritePtr> vLeft;
            vLeft.swap(m_pMode->m_vLeftDuringPass);
        }
    } guard{this};
    m_bInControllerPass = true;
    // The order may be made again by a pass inside this one only if it
    // changed, which it cannot while this pass holds it: this walk reads
    // the array as it was when the pass began.
    runControllerPass(m_vControlledOrder.data(), m_vControlledOrder.size(), fSeconds);
}

// ---------------------------------------------------------------------------
// Particles

void GameMode::addParticle(KEL::SmartPtr<Particle> pParticle)
{
    KEL_FUNC();
    m_lParticles.addTail(pParticle);
}

void GameMode::addParticles(ParticleList const& lParticles)
{
    KEL_FUNC();
    m_lParticles.append(lParticles);
}

void GameMode::updateParticles(float fSeconds)
{
    KEL_FUNC();
    updateParticleList(m_lParticles, fSeconds);
}

// ---------------------------------------------------------------------------
// Tooltips

Tooltip* GameMode::getTooltipRecord(void* hTooltip) const
{
    // The handle is the record's node in m_lTooltips. It holds until the tooltip is removed, and
    // there is no check for one that has gone stale.
    KEL_ASSERT(hTooltip);
    return m_lTooltips.getAt(hTooltip);
}

void* GameMode::addTooltip(Rect const& area, char const* psText, Point const& position)
{
    KEL_FUNC();
    Tooltip* pTooltip = new Tooltip;
    void* hTooltip = m_lTooltips.addTail(pTooltip);
    pTooltip->m_rcArea = area;
    pTooltip->m_bEnabled = true;
    // Sprite::noPosition() asks for a tooltip that follows the mouse; any other position pins it
    // there.
    pTooltip->m_bFixedPosition = position != Sprite::noPosition();
    pTooltip->m_ptPosition = position;
    pTooltip->m_pSprite = new Sprite();
    addSprite(pTooltip->m_pSprite);
    // Hidden until showTooltipAtMouse() picks it, and at the highest z so that it lies over the
    // mode's other sprites.
    pTooltip->m_pSprite->setVisible(false);
    pTooltip->m_pSprite->setZOrder(INT_MAX);
    setTooltipText(hTooltip, psText);
    return hTooltip;
}

void GameMode::rebuildTooltipImage(Tooltip* pTooltip)
{
    KEL_FUNC();
    // A tooltip's image is the theme's natural-width normal button face of
    // its text in its style (the mode's default when it has none); without
    // a theme the sprite keeps the image it has.
    GameApp* pApp = GameApp::getInstance();
    KEL::SmartPtr<Theme> pTheme = pApp != nullptr ? pApp->getTheme() : KEL::SmartPtr<Theme>();
    if (isNULL(pTheme))
        return;
    KEL::String sStyle = pTooltip->m_sStyle.getLength() > 0 ? pTooltip->m_sStyle : m_sDefaultTooltipStyle;
    ImagePtr pImage = pTheme->buildButtonImage(pTooltip->m_sText, BS_NORMAL, -1, sStyle);
    // Saved and set again around the change of image, so a new text neither shows a hidden tooltip
    // nor hides a visible one.
    bool bVisible = pTooltip->m_pSprite->isVisible();
    pTooltip->m_pSprite->setImage(pImage);
    pTooltip->m_pSprite->setVisible(bVisible);
}

void GameMode::setTooltipText(void* hTooltip, char const* psText)
{
    KEL_FUNC();
    Tooltip* pTooltip = getTooltipRecord(hTooltip);
    pTooltip->m_sText = psText;
    rebuildTooltipImage(pTooltip);
}

void GameMode::setTooltipStyle(void* hTooltip, char const* psStyle)
{
    KEL_FUNC();
    Tooltip* pTooltip = getTooltipRecord(hTooltip);
    // An empty style makes the tooltip use the mode's default again.
    pTooltip->m_sStyle = psStyle;
    rebuildTooltipImage(pTooltip);
}

void GameMode::setTooltipArea(void* hTooltip, Rect const& area)
{
    KEL_FUNC();
    getTooltipRecord(hTooltip)->m_rcArea = area;
}

void GameMode::setTooltipEnabled(void* hTooltip, bool bEnabled)
{
    KEL_FUNC();
    getTooltipRecord(hTooltip)->m_bEnabled = bEnabled;
}

void GameMode::setTooltipPositionFixed(void* hTooltip, bool bFixed)
{
    KEL_FUNC();
    getTooltipRecord(hTooltip)->m_bFixedPosition = bFixed;
}

void GameMode::setTooltipPosition(void* hTooltip, Point const& position)
{
    KEL_FUNC();
    Tooltip* pTooltip = getTooltipRecord(hTooltip);
    // Giving a real position also pins the tooltip, without a call to setTooltipPositionFixed().
    if (position != Sprite::noPosition())
        pTooltip->m_bFixedPosition = true;
    pTooltip->m_ptPosition = position;
}

void GameMode::clearTooltipHandles(void* hTooltip)
{
    KEL_FUNC();
    // A null handle clears the tooltip handles of all the mode's drawn sprites; otherwise just the
    // sprites that carry this one are changed.
    for (int i = 0; i < m_lDrawnLayers.getLength(); ++i) {
        SpriteLayer* pLayer = m_lDrawnLayers.getAt(i);
        for (int j = 0; j < pLayer->getLength(); ++j) {
            Sprite* pSprite = pLayer->getAt(j);
            if (pSprite->m_hTooltip && (!hTooltip || pSprite->m_hTooltip == hTooltip))
                pSprite->m_hTooltip = nullptr;
        }
    }
}

void GameMode::removeTooltip(void* hTooltip)
{
    KEL_FUNC();
    Tooltip* pTooltip = getTooltipRecord(hTooltip);
    removeSprite(pTooltip->m_pSprite);
    // The sprite that owns the tooltip must not keep a dead handle; the
    // handle is the list node, so this comes before the node goes.
    clearTooltipHandles(hTooltip);
    m_lTooltips.remove(hTooltip);
    // The shown tooltip is remembered by its record, so the pointer must go before the record is
    // deleted.
    if (m_pShownTooltip == pTooltip)
        m_pShownTooltip = nullptr;
    delete pTooltip;
}

void GameMode::removeAllTooltips()
{
    KEL_FUNC();
    // A copy is walked, so that a hook run by removeSprite() cannot shift the list under the loop.
    KEL::List<Tooltip*> lTooltips(m_lTooltips);
    for (int i = 0; i < lTooltips.getLength(); ++i)
        removeSprite(lTooltips.getAt(i)->m_pSprite);
    clearTooltipHandles(nullptr);
    m_lTooltips.deleteAll();
    m_pShownTooltip = nullptr;
}

void GameMode::hideTooltips()
{
    KEL_FUNC();
    // Hides the sprites but leaves m_pShownTooltip set, so the next mouse move shows the tooltip
    // again without the delay if the mouse is still in its area.
    for (int i = 0; i < m_lTooltips.getLength(); ++i)
        m_lTooltips.getAt(i)->m_pSprite->setVisible(false);
}

void GameMode::setDefaultTooltipStyle(char const* psStyle)
{
    KEL_FUNC();
    m_sDefaultTooltipStyle = psStyle;
}

void GameMode::setTooltipOffset(Point const& offset)
{
    m_ptTooltipOffset = offset;
}

void GameMode::setTooltipDelay(float fSeconds)
{
    m_fTooltipDelay = fSeconds;
    // The countdown starts again with the new delay, even if the old one had run out.
    m_fTooltipTimer = fSeconds;
}

void* GameMode::getShownTooltip() const
{
    KEL_FUNC();
    if (!m_pShownTooltip)
        return nullptr;
    // The mode remembers the record while callers work with handles, so the node is looked up by
    // index. The result is the tooltip last chosen, which hideTooltips() may have hidden since.
    int nIndex = m_lTooltips.indexOf(m_pShownTooltip);
    return nIndex == -1 ? nullptr : m_lTooltips.getIndexPosition(nIndex);
}

bool GameMode::handleMouseMove(int nX, int nY)
{
    KEL_FUNC();
    // Every move restarts the countdown, so the first tooltip appears once the mouse has rested
    // for the delay. One that is already chosen follows the mouse at once, or gives way to the one
    // now under it.
    m_fTooltipTimer = m_fTooltipDelay;
    if (m_pShownTooltip)
        showTooltipAtMouse();
    return onMouseMove(nX, nY);
}

void GameMode::updateTooltipTimer(float fSeconds)
{
    KEL_FUNC();
    // Below zero means that the countdown has run out; it stays so until a move or
    // setTooltipDelay() sets it again. With a delay of 0.25 and frames of 0.1 it goes 0.15, 0.05,
    // -0.05, and the tooltip shows on the third frame.
    if (m_fTooltipTimer < 0.0f)
        return;
    m_fTooltipTimer -= fSeconds;
    if (m_fTooltipTimer < 0.0f && !m_pShownTooltip)
        showTooltipAtMouse();
}

void GameMode::showTooltipAtMouse()
{
    KEL_FUNC();
    GameApp* pApp = GameApp::getInstance();
    int nMouseX = 0;
    int nMouseY = 0;
    pApp->getMousePosition(&nMouseX, &nMouseY);
    hideTooltips();

    // The current tooltip stays while the mouse is in its area, so overlapping areas do not make
    // it flicker between two. Otherwise the first enabled one in the order of adding is taken.
    if (!m_pShownTooltip || !m_pShownTooltip->m_rcArea.pointInside(nMouseX, nMouseY)) {
        m_pShownTooltip = nullptr;
        for (int i = 0; i < m_lTooltips.getLength(); ++i) {
            Tooltip* pTooltip = m_lTooltips.getAt(i);
            if (pTooltip->m_bEnabled && pTooltip->m_rcArea.pointInside(nMouseX, nMouseY)) {
                m_pShownTooltip = pTooltip;
                break;
            }
        }
        if (!m_pShownTooltip)
            return;
    }

    SpritePtr pSprite = m_pShownTooltip->m_pSprite;
    pSprite->setVisible(true);
    Point position = m_pShownTooltip->m_bFixedPosition
                         ? m_pShownTooltip->m_ptPosition
                         : Point((float)nMouseX, (float)nMouseY) + m_ptTooltipOffset;

    // Kept on the screen, axis by axis.
    ImagePtr pImage = pSprite->getImage();
    // A tooltip without an image counts as 0 by 0. On a screen 800 wide, a tooltip of 120 wanted
    // at x = 750 would end at 870 and is moved to 800 - 120 = 680.
    int nWidth = pImage ? pImage->getWidth() : 0;
    int nHeight = pImage ? pImage->getHeight() : 0;
    int nScreenWidth = pApp->getScreenWidth();
    int nScreenHeight = pApp->getScreenHeight();
    if (position.x < 0.0f)
        position.x = 0.0f;
    else if (position.x + (float)nWidth > (float)nScreenWidth)
        position.x = (float)(nScreenWidth - nWidth);
    if (position.y < 0.0f)
        position.y = 0.0f;
    else if (position.y + (float)nHeight > (float)nScreenHeight)
        position.y = (float)(nScreenHeight - nHeight);
    pSprite->setPosition(position);
}

// ---------------------------------------------------------------------------
// The mode's part of the input walk

bool GameMode::routeKeyDown(int nKey, int nModifiers)
{
    KEL_FUNC();
    // Held in a local, because the key may make the sprite give up the focus or leave the mode
    // while its handler is still running.
    SpritePtr pFocus = m_pFocusSprite;
    if (pFocus && pFocus->onKeyDown(nKey, nModifiers))
        return true;
    // The list is a local one, asked for after the focus sprite has declined the key. The first
    // handler that returns true ends the walk, and the mode's own hook comes last.
    KEL::List<IInputHandler*> lHandlers = getInputHandlers();
    for (int i = 0; i < lHandlers.getLength(); ++i) {
        if (lHandlers.getAt(i)->onKeyDown(nKey, nModifiers))
            return true;
    }
    return onKeyDown(nKey, nModifiers);
}

bool GameMode::routeKeyUp(int nKey, int nModifiers)
{
    KEL_FUNC();
    SpritePtr pFocus = m_pFocusSprite;
    if (pFocus && pFocus->onKeyUp(nKey, nModifiers))
        return true;
    KEL::List<IInputHandler*> lHandlers = getInputHandlers();
    for (int i = 0; i < lHandlers.getLength(); ++i) {
        if (lHandlers.getAt(i)->onKeyUp(nKey, nModifiers))
            return true;
    }
    return onKeyUp(nKey, nModifiers);
}

bool GameMode::routeChar(int nChar)
{
    KEL_FUNC();
    // A character takes the same way as a key: focus sprite, handlers, mode.
    SpritePtr pFocus = m_pFocusSprite;
    if (pFocus && pFocus->onChar(nChar))
        return true;
    KEL::List<IInputHandler*> lHandlers = getInputHandlers();
    for (int i = 0; i < lHandlers.getLength(); ++i) {
        if (lHandlers.getAt(i)->onChar(nChar))
            return true;
    }
    return onChar(nChar);
}

bool GameMode::routeMouseMove(int nX, int nY, bool bReal)
{
    KEL_FUNC();
    // The focus sprite hears of moves even when the mouse is elsewhere, so a pressed control can
    // follow a drag beyond its edges.
    SpritePtr pFocus = m_pFocusSprite;
    if (pFocus)
        pFocus->onMouseMove(nX, nY);
    SpritePtr pHit = findInputSpriteAt(nX, nY);
    SpritePtr pOld = m_pHoverSprite;
    // The old sprite is left before the new one is entered, and the hover sprite is changed after
    // both hooks. Either side may be null, when the mouse comes from empty space or goes to it.
    if (pHit != pOld) {
        if (pOld)
            pOld->onMouseLeave();
        if (pHit)
            pHit->onMouseEnter();
        setHoverSprite(pHit);
    }
    if (pHit)
        pHit->onMouseMove(nX, nY);
    // A move that is not real just brings the hover sprite up to date. It must not restart the
    // tooltip countdown or reach the handlers and the mode as if the mouse had moved.
    if (!bReal)
        return false;
    KEL::List<IInputHandler*> lHandlers = getInputHandlers();
    for (int i = 0; i < lHandlers.getLength(); ++i) {
        if (lHandlers.getAt(i)->onMouseMove(nX, nY))
            return true;
    }
    return handleMouseMove(nX, nY);
}

bool GameMode::routeMouseButtonDown(int nButton, int nX, int nY)
{
    KEL_FUNC();
    // The sprite comes from the last routeMouseMove(); nX and nY are not tested again here. This
    // is why adding and removing input sprites sends the mouse position anew.
    SpritePtr pHover = m_pHoverSprite;
    if (pHover) {
        if (pHover->onMouseButtonDown(nButton))
            return true;
    } else {
        // A press on empty space takes the keyboard focus away.
        setFocusedSprite(SpritePtr());
    }
    KEL::List<IInputHandler*> lHandlers = getInputHandlers();
    for (int i = 0; i < lHandlers.getLength(); ++i) {
        if (lHandlers.getAt(i)->onMouseButtonDown(nButton, nX, nY))
            return true;
    }
    return onMouseButtonDown(nButton, nX, nY);
}

bool GameMode::routeMouseButtonUp(int nButton, int nX, int nY)
{
    KEL_FUNC();
    // Both get the release, the focus sprite even when the mouse has left
    // it: that is the capture of a pressed control.
    SpritePtr pHover = m_pHoverSprite;
    SpritePtr pFocus = m_pFocusSprite;
    // Collected rather than returned at once, since a return after the hover sprite would keep the
    // release from the focus sprite and leave a pressed control pressed.
    bool bConsumed = false;
    if (pHover && pHover->onMouseButtonUp(nButton))
        bConsumed = true;
    if (pFocus && pFocus->onMouseButtonUp(nButton))
        bConsumed = true;
    if (bConsumed)
        return true;
    KEL::List<IInputHandler*> lHandlers = getInputHandlers();
    for (int i = 0; i < lHandlers.getLength(); ++i) {
        if (lHandlers.getAt(i)->onMouseButtonUp(nButton, nX, nY))
            return true;
    }
    return onMouseButtonUp(nButton, nX, nY);
}
