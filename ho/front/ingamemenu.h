// InGameMenu: the pause menu a scene, a puzzle or a game screen opens over
// itself. A modal dialog with a title, an optional line of text and a
// column of buttons (Restart, Options, Instructions, Quit, Continue). It
// does not act on a button itself: it tells its owner which was pressed by
// a callback id, and closes itself for Restart, Quit and Continue.
#ifndef HO_INGAMEMENU_H
#define HO_INGAMEMENU_H

#include "engine/app/dialogmode.h"
#include "kel/str.h"

class InGameMenu : public DialogMode {
public:
    // Option flags.
    enum {
        IGM_NO_OPTIONS = 1,
        IGM_NO_INSTRUCTIONS = 2,
        IGM_RESTART = 4
    };
    // Callback ids sent to the owner.
    enum {
        IGM_ID_OPTIONS = 50000,
        IGM_ID_INSTRUCTIONS = 50001,
        IGM_ID_RESTART = 50002,
        IGM_ID_QUIT = 50003,
        IGM_ID_EXTRA1 = 50004,
        IGM_ID_EXTRA2 = 50005,
        IGM_ID_CONTINUE = -1
    };

    // The owner gets the callbacks; the text may be null.
    InGameMenu(GameMode* pOwner, char const* psText, int nFlags);
    virtual ~InGameMenu();

    virtual void onCallback(int nId, void* pData);
    virtual void onInit();
    virtual void onActivated();
    // Escape closes the menu without telling the owner.
    virtual bool onKeyUp(int nKey, int nModifiers);

    GameMode* getOwner() const { return m_pOwner; }
    int getOptionFlags() const { return m_nOptionFlags; }
    KEL::String getText() const { return m_sText; }

protected:
    GameMode* m_pOwner; // not owned
    int32_t m_nOptionFlags;
    KEL::String m_sText;
};

#endif // HO_INGAMEMENU_H
