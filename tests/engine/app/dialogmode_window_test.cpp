// Dialogs in a real window under the sample theme: the table centred over
// the dimmed screen, the items it lays out, the message and yes/no dialogs
// answering Return, Escape and clicks (real X events) with their roles, and
// the runtime-warning dialog of the frame.
#include "engine/testutil/sdl_test_util.h"
#include "engine/testutil/tiles_test_util.h"
#include "kel/testutil/table_rows.h"

#include "engine/app/dialogmode.h"
#include "engine/ui/theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace sdltest;
using namespace tilestest;

namespace {

// A callback target that notes every id it hears.
class Target : public ICallbackTarget {
public:
    std::vector<int> m_ids;
    void onCallback(int nId, void*) override { m_ids.push_back(nId); }
};

// Runs a step inside every update of the application, nested frames too.
class Step : public IUpdateTarget {
public:
    std::function<void()> m_fn;
    void onUpdate(float) override
    {
        if (m_fn)
            m_fn();
    }
};

class DialogWindow : public DrawFixture {
protected:
    void SetUp() override
    {
        DrawFixture::SetUp();
        m_pApp->reloadTheme("tav.theme");
        // A white screen below the dialogs, to see the dimming.
        add(solid(800, 600, Color(255, 255, 255, 255), false), 0, 0);
        m_pInput.reset(new XInput);
        m_pInput->focusSdlWindow();
        m_pInput->moveInWindow(5, 5);
        pumpFor([this] { m_pPlatform->pumpEvents(); }, 100);
    }
    void TearDown() override
    {
        m_pInput.reset();
        DrawFixture::TearDown();
    }

    // The input, then frames until the condition holds.
    bool after(std::function<void()> const& input, std::function<bool()> const& condition)
    {
        input();
        return pumpUntil([this] { frame(); }, condition);
    }

    // Clicks the middle of a sprite with the left button.
    void clickOn(SpritePtr pSprite)
    {
        Rect r = pSprite->getBoundingRect();
        m_pInput->moveInWindow(r.getCenterX(), r.getCenterY());
        pumpFor([this] { frame(); }, 60);
        m_pInput->click(1);
    }

    // The dialog's buttons, left to right.
    std::vector<KEL::SmartPtr<Button> > buttons(CommonDialog* pDialog)
    {
        std::vector<KEL::SmartPtr<Button> > result;
        KEL::List<SpritePtr> lSprites = pDialog->getSprites();
        for (int i = 0; i < lSprites.getLength(); ++i) {
            KEL::SmartPtr<Button> pButton = KEL::SmartPtr<Button>::doDynamicCast(lSprites.getAt(i).getObject());
            if (notNULL(pButton))
                result.push_back(pButton);
        }
        std::sort(result.begin(), result.end(), [](KEL::SmartPtr<Button> const& a, KEL::SmartPtr<Button> const& b) {
            return a->getBoundingRect().left < b->getBoundingRect().left;
        });
        return result;
    }

    void expectCentred(DialogMode* pDialog)
    {
        int nWidth = 0, nHeight = 0;
        pDialog->getTable()->getSize(&nWidth, &nHeight);
        EXPECT_GT(nWidth, 0);
        EXPECT_GT(nHeight, 0);
        EXPECT_EQ(Point((float)((800 - nWidth) / 2), (float)((600 - nHeight) / 2)), pDialog->getTable()->getPosition());
    }

    std::unique_ptr<XInput> m_pInput;
    Target m_target;
};

// A message: 600 pixels of text over an "ok" button, centred, the screen
// behind it dimmed to half; Escape is not its key, Return presses "ok".
TEST_F(DialogWindow, AMessageIsCentredOverTheDimmedScreenAndReturnPressesOk)
{
    DlgMessage* pDialog = new DlgMessage(&m_target, "Hello", 77);
    EXPECT_EQ(7, pDialog->getFlags());
    m_pApp->pushMode(pDialog);
    frame();
    expectCentred(pDialog);
    EXPECT_TRUE(near(RGB{128, 128, 128}, pixel(5, 5), 3)) << "dimmed by half";
    std::vector<KEL::SmartPtr<Button> > vButtons = buttons(pDialog);
    ASSERT_EQ(1u, vButtons.size());
    EXPECT_STREQ("ok", vButtons[0]->getText());
    // The message label is 600 wide even for one word.
    KEL::List<SpritePtr> lSprites = pDialog->getSprites();
    bool bFound = false;
    for (int i = 0; i < lSprites.getLength(); ++i)
        if (KEL::SmartPtr<Label> pLabel = KEL::SmartPtr<Label>::doDynamicCast(lSprites.getAt(i).getObject())) {
            EXPECT_EQ(600, pLabel->getFixedWidth());
            bFound = true;
        }
    EXPECT_TRUE(bFound);

    m_pInput->tap(XK_Escape);
    pumpFor([this] { frame(); }, 150);
    EXPECT_EQ(pDialog, m_pApp->getTopMode());
    EXPECT_TRUE(m_target.m_ids.empty());

    ASSERT_TRUE(after([&] { m_pInput->tap(XK_Return); }, [&] { return !m_target.m_ids.empty(); }));
    EXPECT_EQ(std::vector<int>{77}, m_target.m_ids);
    EXPECT_EQ(m_pMode, m_pApp->getTopMode());
    frame();
    EXPECT_TRUE(near(RGB{255, 255, 255}, pixel(5, 5)));
}

// A question: "yes" left of "no", centred below the message; Return is
// yes, Escape is no, and clicks on the buttons report their roles.
TEST_F(DialogWindow, AQuestionAnswersReturnEscapeAndClicks)
{
    enum { YES = 10, NO = 20 };
    struct Case {
        char const* psName;
        int nExpected;
    } const aCases[] = {{"return", YES}, {"escape", NO}, {"click yes", YES}, {"click no", NO}};
    testrows::eachRow(aCases, [&](Case const& c) {
        SCOPED_TRACE(c.psName);
        m_target.m_ids.clear();
        DlgYesNo* pDialog = new DlgYesNo(&m_target, "Leave the case?", YES, NO);
        m_pApp->pushMode(pDialog);
        frame();
        expectCentred(pDialog);
        EXPECT_TRUE(near(RGB{128, 128, 128}, pixel(5, 5), 3));
        std::vector<KEL::SmartPtr<Button> > vButtons = buttons(pDialog);
        ASSERT_EQ(2u, vButtons.size());
        EXPECT_STREQ("yes", vButtons[0]->getText());
        EXPECT_STREQ("no", vButtons[1]->getText());
        // The pair is centred in the dialog.
        int nWidth = 0, nHeight = 0;
        pDialog->getTable()->getSize(&nWidth, &nHeight);
        int nPairCentre = (vButtons[0]->getBoundingRect().left + vButtons[1]->getBoundingRect().right) / 2;
        EXPECT_NEAR(400, nPairCentre, 2);
        // Below the message, which is narrower than 500 and keeps its width.
        KEL::SmartPtr<Label> pMessage;
        KEL::List<SpritePtr> lSprites = pDialog->getSprites();
        for (int i = 0; i < lSprites.getLength(); ++i)
            if (KEL::SmartPtr<Label> pLabel = KEL::SmartPtr<Label>::doDynamicCast(lSprites.getAt(i).getObject()))
                pMessage = pLabel;
        ASSERT_TRUE(notNULL(pMessage));
        EXPECT_EQ(0, pMessage->getFixedWidth());
        EXPECT_LE(pMessage->getBoundingRect().bottom, vButtons[0]->getBoundingRect().top);
        EXPECT_EQ(vButtons[0]->getBoundingRect().top, vButtons[1]->getBoundingRect().top);
        EXPECT_LE(vButtons[0]->getBoundingRect().bottom, pDialog->getTable()->getPosition().y + nHeight);

        std::string sName = c.psName;
        std::function<void()> input;
        if (sName == "return")
            input = [&] { m_pInput->tap(XK_Return); };
        else if (sName == "escape")
            input = [&] { m_pInput->tap(XK_Escape); };
        else if (sName == "click yes")
            input = [&] { clickOn(vButtons[0]); };
        else
            input = [&] { clickOn(vButtons[1]); };
        ASSERT_TRUE(after(input, [&] { return !m_target.m_ids.empty(); }));
        EXPECT_EQ(std::vector<int>{c.nExpected}, m_target.m_ids);
        EXPECT_EQ(m_pMode, m_pApp->getTopMode());
        m_pInput->moveInWindow(5, 5);
        pumpFor([this] { frame(); }, 60);
    });
}

// With an ok id of -1 Return does nothing; a click on "ok" ends the dialog
// and reports nothing. A null or empty message shows only the button.
TEST_F(DialogWindow, AMessageWithoutAnOkRoleEndsOnlyByItsButton)
{
    DlgMessage* pDialog = new DlgMessage(&m_target, nullptr, -1);
    m_pApp->pushMode(pDialog);
    frame();
    int nLabels = 0;
    KEL::List<SpritePtr> lSprites = pDialog->getSprites();
    for (int i = 0; i < lSprites.getLength(); ++i)
        nLabels += notNULL(KEL::SmartPtr<Label>::doDynamicCast(lSprites.getAt(i).getObject())) ? 1 : 0;
    EXPECT_EQ(0, nLabels) << "no message label";
    m_pInput->tap(XK_Return);
    pumpFor([this] { frame(); }, 150);
    EXPECT_EQ(pDialog, m_pApp->getTopMode());
    // An id of no role (a control of a subclass, say) does nothing.
    pDialog->onCallback(99, nullptr);
    EXPECT_EQ(pDialog, m_pApp->getTopMode());
    std::vector<KEL::SmartPtr<Button> > vButtons = buttons(pDialog);
    ASSERT_EQ(1u, vButtons.size());
    ASSERT_TRUE(after([&] { clickOn(vButtons[0]); }, [&] { return m_pApp->getTopMode() == m_pMode; }));
    EXPECT_TRUE(m_target.m_ids.empty());
}

// Labels wider than the maximum text width wrap at it, exactly as wide
// stay; named items are images, texts of the string table or the names.
TEST_F(DialogWindow, TextsWrapAboveTheMaximumWidthAndItemsFindTheirKind)
{
    CommonDialog* pDialog = new CommonDialog(&m_target);
    m_pApp->pushMode(pDialog);
    KEL::SmartPtr<Label> pProbe = new Label("Wide enough text for a probe");
    int nNatural = pProbe->getBoundingRect().getWidth();
    ASSERT_GT(nNatural, 10);
    pDialog->setMaxTextWidth(nNatural);
    KEL::SmartPtr<Label> pSame = pDialog->addText("Wide enough text for a probe", 1);
    EXPECT_EQ(0, pSame->getFixedWidth()) << "exactly as wide: not wrapped";
    pDialog->setMaxTextWidth(nNatural - 1);
    KEL::SmartPtr<Label> pWrapped = pDialog->addText("Wide enough text for a probe", 1);
    EXPECT_EQ(nNatural - 1, pWrapped->getFixedWidth());
    EXPECT_EQ(0, pSame->getFixedWidth()) << "only later labels";

    EXPECT_FALSE(notNULL(pDialog->addItem("star", 36))) << "an image";
    m_pApp->loadStringTable("nontranslated.txt");
    KEL::SmartPtr<Label> pText = pDialog->addItem("COPYRIGHT", 1);
    ASSERT_TRUE(notNULL(pText));
    EXPECT_STREQ("(c) Quillmark", pText->getText());
    KEL::SmartPtr<Label> pNeither = pDialog->addItem("NoSuchThingAnywhere", 1);
    ASSERT_TRUE(notNULL(pNeither));
    EXPECT_STREQ("NoSuchThingAnywhere", pNeither->getText());
    pDialog->endMode();
    frame();
}

// At threshold 0 the warnings of a frame open one message at its end,
// framed in the default frame with the default font; Return closes it.
TEST_F(DialogWindow, RuntimeWarningsOpenAMessageAtThresholdZero)
{
    m_pApp->setRuntimeWarningThreshold(0);
    m_pApp->addRuntimeWarning(0, "first");
    m_pApp->addRuntimeWarning(0, "second");
    Step step;
    DlgMessage* pSeen = nullptr;
    int nFrames = 0;
    step.m_fn = [&] {
        DlgMessage* pTop = dynamic_cast<DlgMessage*>(m_pApp->getTopMode());
        if (!pTop)
            return;
        ++nFrames;
        if (!pSeen) {
            pSeen = pTop;
            m_pInput->tap(XK_Return);
        } else if (nFrames > 400) {
            pTop->endMode(); // no answer: leave the modal loop all the same
        }
    };
    m_pApp->addUpdateTarget(&step);
    uint32_t nLast = m_pApp->getTicks();
    uint32_t nNext = nLast;
    m_pApp->frame(nLast, nNext, false);
    m_pApp->removeUpdateTarget(&step);
    ASSERT_NE(nullptr, pSeen);
    EXPECT_LE(nFrames, 400) << "Return did not close the warning dialog";
    EXPECT_STREQ("RUNTIME WARNINGS\n\nfirst\nsecond\n", pSeen->getMessage());
    EXPECT_EQ(GameApp::RWS_DIALOG_ID, pSeen->getOkId());
    EXPECT_STREQ(KEL::String("System::DefaultFrame").toLower(), pSeen->getTable()->getFrameStyle().toLower());
    EXPECT_TRUE(notNULL(pSeen->getFont()));
    EXPECT_EQ(m_pMode, m_pApp->getTopMode());
    frame();
}

} // namespace
