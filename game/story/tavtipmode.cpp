#include "game/story/tavtipmode.h"

#include "kel/callstack.h"

TAVTipData::TAVTipData() : m_ptPosition(400, 300), m_bFlagA(true), m_bFlagB(true)
{
}

TAVTipData::~TAVTipData()
{
}

TAVTipMode::TAVTipMode(char const* psText, TAVTipData* pData)
    : DialogMode(true), m_sText(psText), m_pData(pData)
{
}

TAVTipMode::~TAVTipMode()
{
}

void TAVTipMode::onInit()
{
    KEL_FUNC();
    DialogMode::onInit();
    getTable()->newRow();
    addText(m_sText, 36);
    centerOnScreen(true);
}

bool TAVTipMode::onMouseButtonUp(int nButton, int nX, int nY)
{
    (void)nButton;
    (void)nX;
    (void)nY;
    if (getApp()->getTopMode() == this)
        endMode();
    return true;
}

bool TAVTipMode::onKeyDown(int nKey, int nModifiers)
{
    (void)nModifiers;
    if ((nKey == 27 || nKey == 13 || nKey == 32 || nKey == 271) && getApp()->getTopMode() == this)
        endMode();
    return true;
}
