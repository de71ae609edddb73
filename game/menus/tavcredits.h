// TAVCredits: the credits popup of the main menu. Over the dimmed menu, on
// the panel "pop_up_bg_credits", the items of the string "CreditsText"
// (separated by "|") scroll upwards at 20 pixels a second, each centred on
// x 400: an item starting with "**" is a subtitle, one starting with "*" a
// title, any other a plain line (theme fonts "Credits::Subtitle",
// "Credits::Title", "Credits::Text"; the stars are not shown). A pass
// starts at y 420, each line 5 pixels into the one above it; a line shows
// once it is at y 419 or above and goes at y 149. When the last one has
// gone, the next pass starts. Scrolling stops while the application is in
// the background. Only OK closes the popup.
#ifndef GAME_MENUS_TAVCREDITS_H
#define GAME_MENUS_TAVCREDITS_H

#include "engine/app/dialogmode.h"
#include "engine/ui/custombutton.h"
#include "engine/ui/label.h"
#include "kel/list_impl.h"

class TAVCredits : public DialogMode {
public:
    enum { ID_OK = 0 };
    enum { FIRST_Y = 420, SHOWN_Y = 419, GONE_Y = 149, OVERLAP = 5 };
    static float const SPEED; // pixels a second

    TAVCredits();
    virtual ~TAVCredits();

    virtual void onCallback(int nId, void* pData);
    virtual void onInit();
    virtual void onUpdate(float fSeconds);
    virtual void onActivate();
    virtual void onDeactivate();

    // One trimmed item below the last line.
    void addLine(char const* psItem);

    KEL::List<KEL::SmartPtr<Label> > const& getLabels() const { return m_lLabels; }
    bool isScrolling() const { return m_bActive; }
    KEL::SmartPtr<CustomButton> getOkButton() const { return m_pOkButton; }

private:
    KEL::List<KEL::SmartPtr<Label> > m_lLabels;
    bool m_bActive;
    KEL::SmartPtr<CustomButton> m_pOkButton;
};

#endif // GAME_MENUS_TAVCREDITS_H
