// Player profiles: ProfileData, the base of a player's record (the name),
// and ProfileManager, the owner of every record, which finds a record by
// its normalised name (trimmed of blanks, tabs, carriage returns and line
// feeds, then lower-cased), creates and deletes records, and saves them all
// as one escaped entry of the application's configuration,
// "PLAYER_MANAGER_PLAYER_PROFILE_DATA":
//
//     05                  object-stream signature
//     <int count>         number of profiles
//     per profile:        the name (string form), the byte 00, the
//                         record's persistTo body (beginning with the name)
//
// A game plugs its own record in through ProfileManagerImpl<Record>.
//
// At most MAX_PROFILES records exist: a stored count above that is taken
// for a blob written with byte-swapped integers, so more could not be read
// back. The empty list is the count 0 alone: a count below 0, or a count
// of 0 that more bytes follow, read either way, does not decode, and
// neither do bytes after the last counted profile (none of the profiles is
// then loaded: the blob as a whole is damaged). A stored
// blob that does not decode is never lost: the failure is logged and its
// text kept under the first free backup key (see MAX_BACKUPS) before the
// next save can overwrite the entry.
#ifndef HO_FRONT_PROFILEMANAGER_H
#define HO_FRONT_PROFILEMANAGER_H

#include "kel/hash_impl.h"
#include "kel/list_impl.h"
#include "kel/str.h"

namespace KEL {
class ObjectStreamer;
}

class ProfileData {
public:
    ProfileData();
    virtual ~ProfileData();

    // The name, in the string form.
    virtual void persistTo(KEL::ObjectStreamer& rStreamer);
    virtual void persistFrom(KEL::ObjectStreamer& rStreamer);

    // As given to createProfile: case and inner blanks kept.
    KEL::String m_sName;

private:
    ProfileData(ProfileData const&) = delete;
    ProfileData& operator=(ProfileData const&) = delete;
};

class ProfileManager {
public:
    static char const* const PROFILES_KEY;        // "PLAYER_MANAGER_PLAYER_PROFILE_DATA"
    static char const* const PROFILES_BACKUP_KEY; // the same with ".bak"
    // Blobs that did not decode are kept under PROFILES_BACKUP_KEY, then
    // the same with ".1", ".2" and so on; the last of these keys is
    // reused once all are taken.
    enum { MAX_PROFILES = 100, MAX_BACKUPS = 1000 };

    // The key of a name: trimmed, then lower-cased.
    static KEL::String normalizeName(char const* psName);

    ProfileManager();
    // Saves (a failed save is logged, never thrown), then deletes every
    // record.
    virtual ~ProfileManager();

    // The record of the name; "Hash key not found : "<key>"" when none.
    virtual ProfileData* getProfile(char const* psName);
    // A new record of the name (kept as given), appended last; not saved.
    // An existing name fails "Assertion failed : !hasProfile(sName)"; a
    // record beyond MAX_PROFILES is refused with FatalErrorException.
    virtual ProfileData* createProfile(char const* psName);
    // A new empty record of the game's class.
    virtual ProfileData* newProfileData() = 0;

    bool hasProfile(char const* psName);
    // Deletes the record of the name (the lookup's error when none); not
    // saved.
    void deleteProfile(char const* psName);
    // The normalised names of every record, in creation or load order.
    KEL::List<KEL::String> getProfileNames();
    int getProfileCount() const { return m_lProfiles.getLength(); }

    // Writes every record into the configuration entry and the
    // configuration file.
    void save();
    // Replaces the records by those of the configuration entry; an absent
    // or empty entry leaves them as they are. A blob that does not decode
    // leaves no record, a log line and a backup entry.
    void load();

    // The escaped blob of the records as save() stores it.
    KEL::String encodeProfiles();
    // Replaces the records by those of a blob; throws on a blob that does
    // not decode (no record is then left).
    void decodeProfiles(char const* psText);
    // Why a blob does not decode (the reader's message), empty when it
    // does or is empty; the records are left empty.
    KEL::String decodeFailure(char const* psText);

protected:
    // A manager whose destructor saves nothing: one that only looks at
    // stored data.
    struct Unsaved {};
    explicit ProfileManager(Unsaved);

private:
    ProfileManager(ProfileManager const&) = delete;
    ProfileManager& operator=(ProfileManager const&) = delete;

    void deleteAllProfiles();
    // Reads the count and the entries; false when the count calls for
    // reading again with byte-swapped integers.
    bool readProfiles(KEL::ObjectStreamer& rStreamer, bool bSwapped);

    KEL::Hash<KEL::String, ProfileData*> m_hProfiles; // by normalised name; owns
    KEL::List<ProfileData*> m_lProfiles;              // creation or load order
    bool m_bSaveOnDelete;
};

template <class Record>
class ProfileManagerImpl : public ProfileManager {
public:
    ProfileManagerImpl() {}
    virtual ~ProfileManagerImpl() {}

    virtual Record* getProfile(char const* psName)
    {
        return static_cast<Record*>(ProfileManager::getProfile(psName));
    }
    virtual Record* createProfile(char const* psName)
    {
        return static_cast<Record*>(ProfileManager::createProfile(psName));
    }
    virtual ProfileData* newProfileData() { return new Record(); }

    // Why a stored blob does not decode into records of this class (the
    // reader's message), empty when it does; nothing is kept or saved.
    static KEL::String checkStored(char const* psText)
    {
        ProfileManagerImpl checker{Unsaved()};
        return checker.decodeFailure(psText);
    }

private:
    explicit ProfileManagerImpl(Unsaved unsaved) : ProfileManager(unsaved) {}
};

#endif // HO_FRONT_PROFILEMANAGER_H
