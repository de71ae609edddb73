// StandInScreen: a screen the game does not have yet. It shows its name in
// the middle of a dark screen and ends on a click or a key, so that the
// menus that open it can already be walked through.
#ifndef GAME_MENUS_STANDINSCREEN_H
#define GAME_MENUS_STANDINSCREEN_H

#include "engine/app/gamemode.h"
#include "kel/str.h"

class StandInScreen : public GameMode {
public:
    explicit StandInScreen(char const* psName);
    virtual ~StandInScreen();

    virtual void onInit();
    virtual void onActivated();
    virtual bool onMouseButtonUp(int nButton, int nX, int nY);
    virtual bool onKeyDown(int nKey, int nModifiers);

    KEL::String getName() const { return m_sName; }

private:
    KEL::String m_sName;
};

#endif // GAME_MENUS_STANDINSCREEN_H
