/*
 * Maps a sliding window, starting at index m_nFirst, onto evenly spaced slots. Scrolling and
 * removal change the index or the list, then clampFirst brings the index back into range and
 * layout applies it to the pieces. After add, shuffle or setPosition the caller has to trigger the
 * layout.
 */
#include "ho/modes/inventory.h"

#include "kel/callstack.h"
#include "kel/random.h"

Inventory::Inventory(int nVisible, Rect area) : m_nFirst(0), m_nVisible(nVisible), m_rcArea(area)
{
}

Inventory::~Inventory()
{
}

void Inventory::onCallback(int nId, void*)
{
    KEL_FUNC();
    if (nId == CB_BACK)
        scroll(-1);
    else if (nId == CB_FORWARD)
        scroll(1);
}

void Inventory::add(DraggablePtr pPiece)
{
    m_lPieces.addTail(pPiece);
}

void Inventory::remove(DraggablePtr pPiece)
{
    KEL_FUNC();
    m_lPieces.remove(m_lPieces.indexOf(pPiece));
    refresh();
}

void Inventory::setButtons(KEL::SmartPtr<Control> pBack, KEL::SmartPtr<Control> pForward)
{
    KEL_FUNC();
    m_pBackButton = pBack;
    m_pForwardButton = pForward;
    if (notNULL(m_pBackButton))
        m_pBackButton->setCallbackId(CB_BACK);
    if (notNULL(m_pForwardButton))
        m_pForwardButton->setCallbackId(CB_FORWARD);
}

void Inventory::shuffle()
{
    KEL_FUNC();
    KEL::Random::shuffle(m_lPieces);
}

void Inventory::layout()
{
    KEL_FUNC();
    int nCount = m_lPieces.getLength();
    for (int i = 0; i < nCount; ++i) {
        DraggablePtr pPiece = m_lPieces.getAt(i);
        bool bShown = i >= m_nFirst && i < m_nFirst + m_nVisible;
        SpritePtr pSprite = pPiece->getSprite();
        if (notNULL(pSprite))
            pSprite->setVisible(bShown);
        // Disabling makes the piece's hitTest fail, so a piece outside the window cannot be
        // picked.
        pPiece->setEnabled(bShown);
    }
    // An area from x 0 to 800 with 4 slots gives a step of 200 and centres at 100, 300, 500 and
    // 700.
    int nStep = (m_rcArea.right - m_rcArea.left) / m_nVisible;
    int nX0 = (int)((float)(nStep / 2) + (float)m_rcArea.left);
    int nY0 = (m_rcArea.top + m_rcArea.bottom) / 2;
    int nEnd = m_nFirst + m_nVisible < nCount ? m_nFirst + m_nVisible : nCount;
    for (int i = m_nFirst; i < nEnd; ++i) {
        int nX = (int)((float)(nX0 + (i - m_nFirst) * nStep) + m_ptPosition.x);
        int nY = (int)((float)nY0 + m_ptPosition.y);
        m_lPieces.getAtRef(i)->setPosition(nX, nY, false);
    }
}

void Inventory::setPosition(Point const& position)
{
    m_ptPosition = position;
}

void Inventory::clampFirst()
{
    int nCount = m_lPieces.getLength();
    // The lower bound must be applied last: 3 pieces in 5 slots give -2 here, which the next test
    // raises to 0.
    if (m_nFirst > nCount - m_nVisible)
        m_nFirst = nCount - m_nVisible;
    if (m_nFirst < 0)
        m_nFirst = 0;
}

void Inventory::scroll(int nStep)
{
    KEL_FUNC();
    m_nFirst += nStep;
    clampFirst();
    layout();
}

void Inventory::refresh()
{
    KEL_FUNC();
    clampFirst();
    layout();
}
