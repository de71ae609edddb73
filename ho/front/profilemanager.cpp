/*
 * Keeps the records in two containers at once: a hash by normalised name, which owns them, and a
 * list of the same pointers, which gives the order for names and storage. Creating, deleting and
 * loading must change both together. Saving runs from encodeProfiles() through the application's
 * configuration to its file; loading runs back through decodeProfiles() and readProfiles(), which
 * fill the containers or, on an exception, leave them empty. Decoding may take two passes, one for
 * each byte order.
 */
#include "ho/front/profilemanager.h"

#include "engine/app/gameapp.h"
#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/memstream.h"
#include "kel/objectstreamer.h"

#include <memory>

// load() and save() share this key, so a changed text would leave profiles already stored unread.
char const* const ProfileManager::PROFILES_KEY = "PLAYER_MANAGER_PLAYER_PROFILE_DATA";
char const* const ProfileManager::PROFILES_BACKUP_KEY = "PLAYER_MANAGER_PLAYER_PROFILE_DATA.bak";

namespace {

// The smallest stored profile: an empty name (12 00), the reserved byte
// and a body that holds at least the empty name again.
unsigned int const MIN_ENTRY_SIZE = 5;

} // namespace

// ---------------------------------------------------------------------------
// ProfileData

ProfileData::ProfileData()
{
}

ProfileData::~ProfileData()
{
}

// An override has to write the name first through this method, and its persistFrom() has to read
// the same values in the same order: the entries carry no length, so one value too few shifts
// whatever follows.
void ProfileData::persistTo(KEL::ObjectStreamer& rStreamer)
{
    KEL_FUNC();
    rStreamer << m_sName;
}

void ProfileData::persistFrom(KEL::ObjectStreamer& rStreamer)
{
    KEL_FUNC();
    rStreamer >> m_sName;
}

// ---------------------------------------------------------------------------
// ProfileManager

KEL::String ProfileManager::normalizeName(char const* psName)
{
    // "  Anna Lee " becomes "anna lee". Normalising again changes nothing, so callers may pass a
    // shown name or a key alike.
    return KEL::String(psName).trim().toLower();
}

ProfileManager::ProfileManager() : m_hProfiles(97), m_bSaveOnDelete(true)
{
}

// Without the save in the destructor, a checker that was emptied by decodeFailure() does not
// overwrite the stored profiles.
ProfileManager::ProfileManager(Unsaved) : m_hProfiles(97), m_bSaveOnDelete(false)
{
}

ProfileManager::~ProfileManager()
{
    KEL_FUNC();
    // Saving must come before deleteAllProfiles(), or the empty list would be stored. An exception
    // must not leave a destructor, hence the two handlers.
    try {
        if (m_bSaveOnDelete)
            save();
    } catch (KEL::Exception const& e) {
        GameApp::log("G: Saving the profiles failed : %s\n", (char const*)KEL::String(e.getMessage()).trimRight());
    } catch (...) {
        GameApp::log("G: Saving the profiles failed\n");
    }
    deleteAllProfiles();
}

void ProfileManager::deleteAllProfiles()
{
    m_hProfiles.deleteAll();
    m_lProfiles.removeAll();
}

bool ProfileManager::hasProfile(char const* psName)
{
    return m_hProfiles.hasKey(normalizeName(psName));
}

ProfileData* ProfileManager::getProfile(char const* psName)
{
    KEL_FUNC();
    KEL::setCallStackNote(psName);
    return m_hProfiles.getAt(normalizeName(psName));
}

ProfileData* ProfileManager::createProfile(char const* psName)
{
    KEL_FUNC();
    KEL::String sName(psName);
    KEL_ASSERT(!hasProfile(sName));
    if (m_lProfiles.getLength() >= MAX_PROFILES)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("ProfileManager::createProfile : there are already %d profiles, no more can be kept",
                                      (int)MAX_PROFILES));
    ProfileData* pProfile = newProfileData();
    pProfile->m_sName = sName;
    m_hProfiles.setAt(normalizeName(sName), pProfile);
    m_lProfiles.addTail(pProfile);
    return pProfile;
}

void ProfileManager::deleteProfile(char const* psName)
{
    KEL_FUNC();
    // An unknown name fails here, before anything has changed. The record is deleted last because
    // psName may point into its own m_sName, which the removeKey() line still reads.
    ProfileData* pProfile = getProfile(psName);
    m_lProfiles.remove(m_lProfiles.indexOf(pProfile));
    m_hProfiles.removeKey(normalizeName(psName));
    delete pProfile;
}

KEL::List<KEL::String> ProfileManager::getProfileNames()
{
    KEL::List<KEL::String> lNames;
    for (int i = 0; i < m_lProfiles.getLength(); ++i)
        lNames.addTail(normalizeName(m_lProfiles.getAt(i)->m_sName));
    return lNames;
}

KEL::String ProfileManager::encodeProfiles()
{
    KEL_FUNC();
    KEL::MemStream* pStream = new KEL::MemStream();
    KEL::ObjectStreamer streamer(pStream, true);
    streamer << (int)m_lProfiles.getLength();
    for (int i = 0; i < m_lProfiles.getLength(); ++i) {
        ProfileData* pProfile = m_lProfiles.getAt(i);
        // The name goes out twice, here and at the start of persistTo(). readProfiles() reads both
        // but takes the key from the second.
        streamer << pProfile->m_sName;
        streamer << (char)0;
        pProfile->persistTo(streamer);
    }
    return KEL::binaryToString(pStream->getBuffer(), pStream->getSize());
}

void ProfileManager::save()
{
    KEL_FUNC();
    GameApp* pApp = GameApp::getInstance();
    KEL_ASSERT(pApp);
    // Encoded first, so a record that fails to write leaves the stored entry as it was.
    KEL::String sText = encodeProfiles();
    pApp->setConfig(PROFILES_KEY, sText);
    pApp->saveConfig();
}

bool ProfileManager::readProfiles(KEL::ObjectStreamer& rStreamer, bool bSwapped)
{
    KEL_FUNC();
    int nCount = 0;
    rStreamer >> nCount;
    rStreamer.checkNotEnded("ProfileManager::load");
    // The cast turns a negative count into a large one, so -1 asks for the second pass just as
    // 16777216 does, which is 1 with its bytes swapped. Nothing has been added yet, so that pass
    // starts from empty containers. In the second pass no count is sent back: one out of range
    // throws.
    if (!bSwapped && (unsigned int)nCount > MAX_PROFILES)
        return false;
    // Only the empty list is stored as a count of 0, and nothing follows
    // it; any other count below 1 is damage, not a list without players.
    if (nCount < 0)
        KEL_THROW(BadStreamFormatException,
                  KEL::String::format("ProfileManager::load : a count of %d profiles is stored\n", nCount));
    if (nCount == 0) {
        int nRest = rStreamer.getStream()->getReadableBytes();
        if (nRest > 0)
            KEL_THROW(BadStreamFormatException,
                      KEL::String::format("ProfileManager::load : no profiles are stored, yet %d bytes follow\n",
                                          nRest));
        return true;
    }
    // More than this manager keeps cannot have been written by it.
    if (nCount > MAX_PROFILES)
        KEL_THROW(BadStreamFormatException,
                  KEL::String::format("ProfileManager::load : %d profiles are stored, at most %d are kept\n", nCount,
                                      (int)MAX_PROFILES));
    rStreamer.checkCount((unsigned int)nCount, "ProfileManager::load", MIN_ENTRY_SIZE);
    for (int i = 0; i < nCount; ++i) {
        KEL::String sName;
        rStreamer >> sName;
        // Held here while it is being read, so an exception in persistFrom() or the duplicate
        // check frees it.
        std::unique_ptr<ProfileData> pProfile(newProfileData());
        char cReserved = 0;
        rStreamer >> cReserved;
        pProfile->persistFrom(rStreamer);
        rStreamer.checkNotEnded("ProfileManager::load");
        KEL::String sKey = normalizeName(pProfile->m_sName);
        if (m_hProfiles.hasKey(sKey))
            KEL_THROW(BadStreamFormatException,
                      KEL::String::format("ProfileManager::load : the name of profile %d is stored twice", i + 1));
        m_hProfiles.setAt(sKey, pProfile.get());
        m_lProfiles.addTail(pProfile.release());
    }
    // Every byte belongs to a counted profile: more after them is a count
    // that was damaged (or bytes that were added), and the next save would
    // drop them without a word.
    int nRest = rStreamer.getStream()->getReadableBytes();
    if (nRest > 0)
        KEL_THROW(BadStreamFormatException,
                  KEL::String::format("ProfileManager::load : %d profiles are stored, yet %d more bytes follow them\n",
                                      nCount, nRest));
    return true;
}

void ProfileManager::decodeProfiles(char const* psText)
{
    KEL_FUNC();
    deleteAllProfiles();
    try {
        for (int nPass = 0; nPass < 2; ++nPass) {
            // Decoded afresh for each pass. It is declared before the streamer and so outlives it.
            // The byte order is set before the streamer exists, so it holds from the first byte
            // read through it.
            std::unique_ptr<KEL::MemStream> pData(KEL::stringToBinary(psText));
            KEL::MemStream* pView = pData->createReader();
            if (nPass == 1)
                pView->setLittleEndian(false);
            KEL::ObjectStreamer streamer(pView, true);
            if (readProfiles(streamer, nPass == 1))
                break;
        }
    } catch (...) {
        deleteAllProfiles();
        throw;
    }
}

// Runs the real decoder on this manager, so the records it held are gone afterwards whatever the
// result. That is why checkStored() needs a temporary manager.
KEL::String ProfileManager::decodeFailure(char const* psText)
{
    KEL_FUNC();
    KEL::String sWhy;
    if (KEL::String(psText).getLength() > 0) {
        try {
            decodeProfiles(psText);
        } catch (KEL::Exception const& e) {
            sWhy = KEL::String(e.getMessage()).trimRight();
        }
    }
    deleteAllProfiles();
    return sWhy;
}

void ProfileManager::load()
{
    KEL_FUNC();
    GameApp* pApp = GameApp::getInstance();
    KEL_ASSERT(pApp);
    KEL::String sText = pApp->getConfig(PROFILES_KEY);
    if (sText.getLength() == 0)
        return;
    try {
        decodeProfiles(sText);
    } catch (KEL::Exception const& e) {
        // Kept aside before any save can overwrite the entry, under the
        // first free key of "<key>.bak", "<key>.bak.1", "<key>.bak.2" and
        // so on: an earlier kept blob is never replaced (one kept already
        // is not kept twice).
        KEL::String sKey;
        // With 1000 numbers the last key ends in ".999"; if that too holds another blob, the loop
        // runs out and sKey still names it.
        for (int nNumber = 0; nNumber < MAX_BACKUPS; ++nNumber) {
            sKey = PROFILES_BACKUP_KEY;
            if (nNumber > 0)
                sKey += KEL::String::format(".%d", nNumber);
            KEL::String sKept = pApp->getConfig(sKey);
            if (sKept.getLength() == 0 || sKept == sText)
                break;
        }
        pApp->setConfig(sKey, sText);
        KEL::String sWhy = KEL::String(e.getMessage()).trimRight();
        pApp->addRuntimeWarning(0, "The stored profiles could not be read (%s); their data is kept under %s",
                                (char const*)sWhy, (char const*)sKey);
    }
}
