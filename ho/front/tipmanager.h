// TipManager: remembers which tips a player has seen, so that each tip
// shows once per player. A tip is named by a string-table key such as
// "TipFirstHO"; names are kept lower-cased and compared byte for byte.
// The display is a plain message dialog here; a game overrides showTip.
//
// Persisted form: the version byte 01, the byte 00, then the list of names
// (14, the count as a varint, each name in the string form).
#ifndef HO_FRONT_TIPMANAGER_H
#define HO_FRONT_TIPMANAGER_H

#include "kel/list_impl.h"
#include "kel/str.h"

namespace KEL {
class ObjectStreamer;
}

class TipManager {
public:
    TipManager();
    virtual ~TipManager();

    // Whether the tip (any letter case) was recorded as shown.
    virtual bool wasShown(char const* psName);
    virtual void persistTo(KEL::ObjectStreamer& rStreamer);
    // Replaces the names by those stored; the version and marker bytes are
    // not checked.
    virtual void persistFrom(KEL::ObjectStreamer& rStreamer);
    // Displays a tip: the localised text of the name (the name itself when
    // the string table lacks it) in a message dialog. The data is not read.
    virtual void showTip(char const* psName, void* pData);

    // When enabled and not shown yet: records the tip, then shows it (with
    // the name as given). True when it was shown now.
    bool showTipOnce(bool bEnabled, char const* psName, void* pData);
    // Records the tip as shown, or forgets it, without showing anything.
    void setTipShown(char const* psName, bool bShown);
    void clear();

    KEL::List<KEL::String> const& getShownTips() const { return m_lShown; }

private:
    TipManager(TipManager const&) = delete;
    TipManager& operator=(TipManager const&) = delete;

    KEL::List<KEL::String> m_lShown;
};

#endif // HO_FRONT_TIPMANAGER_H
