/*
 * Scrolls a list of labels up the panel and refills it from the credits text whenever it is empty.
 * onUpdate drives this: addLine stacks the items below one another, then each label is moved,
 * shown or hidden by its height on the panel, or dropped past the top. One flag, cleared on
 * deactivation, holds back both the refill and the movement.
 */
#include "game/menus/tavcredits.h"

#include "engine/app/gameapp.h"
#include "engine/gfx/image.h"
#include "kel/callstack.h"

#include <string.h>

float const TAVCredits::SPEED = 20.0f;

TAVCredits::TAVCredits() : DialogMode(true), m_bActive(false)
{
}

TAVCredits::~TAVCredits()
{
    m_lLabels.removeAll();
}

void TAVCredits::onInit()
{
    KEL_FUNC();
    addDimOverlay(0.5f);
    ImagePtr pPanel = getImage("pop_up_bg_credits");
    pPanel->setInsPoint(36);
    addSprite(SpritePtr(new Sprite(pPanel, 400, 300, 0)));
    m_pOkButton = KEL::SmartPtr<CustomButton>(
        new CustomButton(ID_OK, "btn_ok_normal", "btn_ok_pressed", "btn_ok_highlight", "btn_ok_normal"));
    addInputSprite(m_pOkButton);
    m_pOkButton->setPosition(344, 455);
    m_pOkButton->setZOrder(4);
    m_bActive = true;
}

void TAVCredits::onCallback(int nId, void* pData)
{
    (void)pData;
    if (nId == ID_OK)
        endMode();
}

void TAVCredits::onActivate()
{
    m_bActive = true;
}

void TAVCredits::onDeactivate()
{
    m_bActive = false;
}

void TAVCredits::addLine(char const* psItem)
{
    KEL_FUNC();
    char const* psFont = "Credits::Text";
    // Two stars are tested first, because a subtitle also starts with the single star that marks a
    // title.
    if (strncmp(psItem, "**", 2) == 0) {
        psFont = "Credits::Subtitle";
        psItem += 2;
    } else if (psItem[0] == '*') {
        psFont = "Credits::Title";
        psItem += 1;
    }
    KEL::SmartPtr<Label> pLabel(new Label(psItem));
    addSprite(pLabel);
    pLabel->setFont(psFont);
    pLabel->setZOrder(1);
    int nY = FIRST_Y;
    if (!m_lLabels.isEmpty()) {
        // The place follows from the line before: one at y 420 and 20 high puts the next at 435.
        KEL::SmartPtr<Label> pLast = m_lLabels.getTail();
        nY = pLast->getY() + pLast->getHeight() - OVERLAP;
    }
    // Shown until the next scroll step decides (a hidden sprite has no
    // size, and the next line is placed by this one's height).
    pLabel->setPosition(400 - pLabel->getWidth() / 2, nY);
    m_lLabels.addTail(pLabel);
}

void TAVCredits::onUpdate(float fSeconds)
{
    KEL_FUNC();
    if (!m_bActive)
        return;
    if (m_lLabels.isEmpty()) {
        KEL::List<KEL::String> lItems = KEL::String(getString("CreditsText")).split("|");
        for (int i = 0; i < lItems.getLength(); ++i)
            addLine(lItems.getAt(i).trim());
    }
    for (int i = 0; i < m_lLabels.getLength();) {
        KEL::SmartPtr<Label> pLabel = m_lLabels.getAt(i);
        // Tested before the move, so a line that reaches the limit in this update is removed in
        // the next one.
        if (pLabel->getY() <= GONE_Y) {
            removeSprite(pLabel);
            m_lLabels.remove(i);
            // The next label has moved into index i, so i stays as it is; counting on would skip
            // that label for this update.
            continue;
        }
        Point position = pLabel->getPosition();
        pLabel->setPosition(position.x, position.y - SPEED * fSeconds);
        pLabel->setVisible(pLabel->getY() <= SHOWN_Y);
        ++i;
    }
}
