// SuspendableModeManager: starts the suspendable modes (the mini-puzzles a
// scene starts by name). Asked for a mode by name, it hands back the mode
// suspended under that name when there is one, else it creates a new mode
// from a type name; either way the mode is pushed on the mode stack. It
// files the modes that are put aside (solve later) by name.
//
// Creation goes through a process-wide registry of factories by lower-cased
// type name, filled by the puzzles' sources while the program starts; a
// subclass (the game's puzzle launcher) replaces createMode with its own
// table. Mode names are compared exactly.
//
// Ownership: the scene that uses the manager owns it. The manager owns the
// modes it has filed: a filed mode replaced by another of the same name is
// deleted, and so are the modes still filed when the manager goes.
#ifndef HO_SUSPENDABLEMODEMANAGER_H
#define HO_SUSPENDABLEMODEMANAGER_H

#include "kel/hash_impl.h"
#include "kel/list_impl.h"
#include "kel/str.h"

class SuspendableMode;

// Builds a new mode of one class from its definition files.
typedef SuspendableMode* (*SuspendableModeFactory)(KEL::List<KEL::String> const& lDefinitionFiles);

class SuspendableModeManager {
public:
    SuspendableModeManager();
    virtual ~SuspendableModeManager();

    // The mode suspended under the mode name, else the one suspended under
    // "<type>::<name>" (as the game's launcher names its puzzles), else a
    // new one from createMode (files unused for a suspended one); pushed
    // and returned. Throws "Assertion
    // failed : pMode" when neither exists.
    virtual SuspendableMode* startMode(char const* psTypeName, char const* psModeName,
                                       KEL::List<KEL::String> const& lDefinitionFiles);
    // A new mode of the registered type with its name set, not pushed;
    // null when the type is not registered.
    virtual SuspendableMode* createMode(char const* psTypeName, char const* psModeName,
                                        KEL::List<KEL::String> const& lDefinitionFiles);
    // Takes the top mode off the stack and files it under its name; a mode
    // that is not the top mode is refused before anything is filed.
    virtual void suspendMode(SuspendableMode* pMode);

    // Adds a factory under the lower-cased type name; a name registered
    // before is a fatal error. Meant for static initialisation.
    static bool registerFactory(char const* psTypeName, SuspendableModeFactory factory);
    // The lower-cased type names registered, sorted.
    static KEL::List<KEL::String> getRegisteredTypes();

    // The mode filed under the name, or null.
    SuspendableMode* getSuspendedMode(char const* psModeName) const;
    int getSuspendedCount() const;

private:
    static KEL::Hash<KEL::String, SuspendableModeFactory>* s_pRegistry;

    KEL::Hash<KEL::String, SuspendableMode*> m_hSuspended;

    SuspendableModeManager(SuspendableModeManager const&) = delete;
    SuspendableModeManager& operator=(SuspendableModeManager const&) = delete;
};

#endif // HO_SUSPENDABLEMODEMANAGER_H
