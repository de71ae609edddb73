// HiddenObjectCore: the mouse. A left release becomes a click on the item
// the hit test finds (by the alpha of the item pictures, at the click point
// or at a grid of points around it); a right release drops the held item;
// motion drags the held item's picture.
#include "ho/scene/ho-core.h"

#include "engine/app/gameapp.h"
#include "kel/callstack.h"
#include "kel/error.h"

bool HiddenObjectCore::onMouseButtonUp(int nButton, int nX, int nY)
{
    KEL_FUNC();
    if (m_bBusy)
        return false;
    if (nButton == 4) {
        selectItem(HOItemPtr());
        return true;
    }
    if (nButton != 1)
        return false;
    m_ptLastClick = Point((float)nX, (float)nY);
    KEL::List<int> lStates(HOItem::STATE_INSCENE, HOItem::STATE_POSTPONED, HOItem::STATE_SHOWN);
    HOItemPtr pHit = hitTest(m_ptLastClick, lStates);
    if (pHit) {
        onItemClicked(pHit);
        return true;
    }
    if (getSelectedItem())
        return onHeldItemMiss();
    onMisclick();
    return false;
}

bool HiddenObjectCore::onMouseMove(int nX, int nY)
{
    KEL_FUNC();
    if (!getSelectedItem())
        refreshScopeEffects();
    if (m_pSelectedSprite)
        m_pSelectedSprite->setPosition(nX, nY);
    return true;
}

KEL::List<Point>* HiddenObjectCore::getClickPoints(Point p)
{
    KEL_FUNC();
    KEL::List<Point>* pPoints = new KEL::List<Point>();
    for (int i = -(m_nClickGridX / 2); i <= m_nClickGridX / 2 + m_nClickGridX % 2 - 1; ++i)
        for (int j = -(m_nClickGridY / 2); j <= m_nClickGridY / 2 + m_nClickGridY % 2 - 1; ++j)
            pPoints->addTail(Point(p.x + (float)(i * m_nClickSpacingX), p.y + (float)(j * m_nClickSpacingY)));
    return pPoints;
}

bool HiddenObjectCore::isItemAtPoint(HOItemPtr pItem, Point p)
{
    KEL_FUNC();
    SpritePtr pSprite = pItem->pSprite;
    if (!pSprite)
        return false;
    ImagePtr pPicture = pItem->pHotspotImage;
    int nThreshold = 128;
    if (!pPicture) {
        pPicture = pSprite->getDisplayImage();
        nThreshold = 0;
    }
    if (!pPicture)
        return false;
    Point q = pSprite->screenToImage(p);
    // Truncated toward zero, as the pixel test wants.
    return !pPicture->isTransparent((int)q.x, (int)q.y, nThreshold);
}

HOItemPtr HiddenObjectCore::hitTest(Point p, KEL::List<int> const& lStates)
{
    KEL_FUNC();
    // Inventory items with a sprite are hit at the point itself, before
    // anything in the scene.
    HOItemPtr pBest;
    for (int i = 0; i < m_lInventory.getLength(); ++i) {
        HOItemPtr pItem = m_lInventory.getAt(i);
        if (!isItemAtPoint(pItem, p))
            continue;
        if (!pBest || pItem->pSprite->getZOrder() > pBest->pSprite->getZOrder())
            pBest = pItem;
    }
    if (pBest)
        return pBest;

    KEL::List<Point>* pPoints;
    if (m_bClickTolerance) {
        pPoints = getClickPoints(p);
    } else {
        pPoints = new KEL::List<Point>();
        pPoints->addTail(p);
    }
    // Votes: hidden objects still to be found beat everything else.
    KEL::Hash<HOItemPtr, int> hObjectVotes(97);
    KEL::Hash<HOItemPtr, int> hOtherVotes(97);
    for (int n = 0; n < pPoints->getLength(); ++n) {
        Point q = pPoints->getAt(n);
        HOItemPtr pWinner;
        for (int i = 0; i < m_lSceneItems.getLength(); ++i) {
            HOItemPtr pItem = m_lSceneItems.getAt(i);
            if (!lStates.containsValue(pItem->nState) || !isClickable(pItem) || !isItemAtPoint(pItem, q))
                continue;
            if (!pWinner || pItem->pSprite->getZOrder() > pWinner->pSprite->getZOrder())
                pWinner = pItem;
        }
        if (!pWinner)
            continue;
        KEL::Hash<HOItemPtr, int>& hVotes =
            pWinner->nClass == HOItem::CLASS_HIDDENOBJECT && pWinner->nState != HOItem::STATE_SHOWN ? hObjectVotes
                                                                                                     : hOtherVotes;
        hVotes.setAt(pWinner, hVotes.hasKey(pWinner) ? hVotes.getAt(pWinner) + 1 : 1);
    }
    delete pPoints;

    KEL::Hash<HOItemPtr, int>& hDeciding = !hObjectVotes.isEmpty() ? hObjectVotes : hOtherVotes;
    KEL::Hash<HOItemPtr, int> hTally(97);
    KEL::List<HOItemPtr> lKeys = hDeciding.getKeys();
    for (int i = 0; i < lKeys.getLength(); ++i)
        hTally.setAt(lKeys.getAt(i), hDeciding.getAt(lKeys.getAt(i)));
    // The most votes win; equal votes fall to the table's key order.
    HOItemPtr pResult;
    int nBest = 0;
    lKeys = hTally.getKeys();
    for (int i = 0; i < lKeys.getLength(); ++i) {
        int nVotes = hTally.getAt(lKeys.getAt(i));
        if (nVotes > nBest) {
            nBest = nVotes;
            pResult = lKeys.getAt(i);
        }
    }
    return pResult;
}
