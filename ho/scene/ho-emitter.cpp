// HOParticleEmitter: the saved form and the life of a named scene emitter.
#include "ho/scene/ho-emitter.h"

#include "engine/app/gameapp.h"
#include "engine/app/gamemode.h"
#include "kel/callstack.h"
#include "kel/datanumber.h"
#include "kel/error.h"

namespace {

// A name read from a save must be an emitter file the resource lookups
// know; nothing outside the data reaches the loader.
void checkSavedFile(KEL::String const& sFile)
{
    // The length tests come first, so an empty name is never indexed; it falls through to the
    // extension test, which refuses it. The second-character test catches drive forms such as
    // "c:smoke.emitter".
    bool bAbsolute = sFile.getLength() > 0 &&
                     (sFile[0] == '/' || sFile[0] == '\\' || (sFile.getLength() > 1 && sFile[1] == ':'));
    bool bParent = false;
    KEL::List<KEL::String> lParts = sFile.split("/\\");
    // Whole path parts are compared, so "fx/../a.emitter" is refused while "fx/a..b.emitter"
    // passes.
    for (int i = 0; i < lParts.getLength(); ++i)
        if (lParts.getAt(i) == "..")
            bParent = true;
    int nLength = sFile.getLength();
    // The extension is 8 characters long and the name must be longer, so a bare ".emitter" fails.
    // Case does not matter here: "Smoke.EMITTER" passes.
    bool bEmitter = nLength > 8 && sFile.right(8).toLower() == ".emitter";
    if (!bEmitter || bAbsolute || bParent)
        KEL_THROW(FatalErrorException,
                  "HOParticleEmitter::persistFrom : '" + sFile +
                      "' is not an emitter file name (a resource name ending in \".emitter\", not absolute, "
                      "without \"..\")");
    GameApp* pApp = GameApp::getInstance();
    // Without an application object there is no lookup to ask, so the name is refused as not
    // found.
    if (!pApp || !pApp->hasResource(sFile))
        KEL_THROW(FatalErrorException, "HOParticleEmitter::persistFrom : emitter file '" + sFile + "' not found");
}

} // namespace

HOParticleEmitter::HOParticleEmitter() : m_nX(0), m_nY(0), m_nLayer(0), m_nDelay(0) {}

HOParticleEmitter::HOParticleEmitter(char const* psFile, int nX, int nY, int nLayer, int nDelay)
    : m_sFile(psFile), m_nX(nX), m_nY(nY), m_nLayer(nLayer), m_nDelay(nDelay)
{
}

HOParticleEmitter::~HOParticleEmitter()
{
    KEL_FUNC();
    release();
}

void HOParticleEmitter::create(GameMode* pMode)
{
    KEL_FUNC();
    KEL::setCallStackNote(m_sFile);
    m_pTimer = new Timer(0.0f, 0);
    m_pTimer->setDuration((float)m_nDelay, true);
    // The emitter is prepared through a local pointer and stored only when complete. If loading
    // throws, m_pEmitter keeps its former value, and on a fresh record update() then does nothing.
    KEL::SmartPtr<ParticleEmitter> pEmitter = new ParticleEmitter(pMode);
    pEmitter->load(m_sFile);
    pEmitter->setZOrder(m_nLayer);
    pEmitter->setPosition(m_nX, m_nY);
    m_pEmitter = pEmitter;
}

int HOParticleEmitter::getRemainingDelay() const
{
    // Before create() or after release() no time has run, so the whole delay is still due.
    if (!m_pTimer)
        return m_nDelay;
    // Whole seconds elapsed (truncated), so a save taken inside a second of
    // the wait records the rest of that second as a full one: a loaded
    // emitter never starts earlier than the saved one would have.
    int nRemaining = m_nDelay - (int)m_pTimer->getElapsed();
    // The clamp also keeps a saved delay from being negative, which persistFrom() would refuse.
    return nRemaining < 0 ? 0 : nRemaining;
}

void HOParticleEmitter::update(float fSeconds)
{
    if (!m_pTimer || !m_pEmitter)
        return;
    if (m_pTimer->update(fSeconds))
        m_pEmitter->update(fSeconds);
}

void HOParticleEmitter::persistTo(KEL::ObjectStreamer& rStreamer)
{
    KEL_FUNC();
    // The order and the int width must match the reads in persistFrom(). The delay written is the
    // remainder, so a loaded record's m_nDelay can be smaller than the one first given.
    rStreamer << m_sFile;
    rStreamer << (int)m_nX;
    rStreamer << (int)m_nY;
    rStreamer << (int)m_nLayer;
    rStreamer << (int)getRemainingDelay();
}

void HOParticleEmitter::persistFrom(KEL::ObjectStreamer& rStreamer)
{
    KEL_FUNC();
    KEL::String sFile;
    // Everything is read into locals and checked before a member changes, so a refused record
    // leaves this object as it was.
    int nX = 0, nY = 0, nLayer = 0, nDelay = 0;
    rStreamer >> sFile;
    rStreamer >> nX;
    rStreamer >> nY;
    rStreamer >> nLayer;
    rStreamer >> nDelay;
    rStreamer.checkNotEnded("HOParticleEmitter::persistFrom");
    checkSavedFile(sFile);
    if (nDelay < 0 || nDelay > MAX_DELAY)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("HOParticleEmitter::persistFrom : '%s': delay %d out of range (0 to %d)",
                                      (char const*)sFile, nDelay, (int)MAX_DELAY));
    int const nLimit = KEL::DATA_NUMBER_LIMIT;
    if (nX < -nLimit || nX > nLimit || nY < -nLimit || nY > nLimit || nLayer < -nLimit || nLayer > nLimit)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("HOParticleEmitter::persistFrom : '%s': position %d, %d or layer %d out of "
                                      "range (%d to %d)",
                                      (char const*)sFile, nX, nY, nLayer, -nLimit, nLimit));
    // Only the five fields change here. A timer or emitter already present stays until create() or
    // release(), and getRemainingDelay() would go on counting with that old timer.
    m_sFile = sFile;
    m_nX = nX;
    m_nY = nY;
    m_nLayer = nLayer;
    m_nDelay = nDelay;
}

void HOParticleEmitter::release()
{
    KEL_FUNC();
    m_sFile = KEL::String();
    // With the delay zeroed and the timer gone, getRemainingDelay() returns 0. Calling release()
    // again is harmless, as the destructor does after an explicit call.
    m_nX = m_nY = m_nLayer = m_nDelay = 0;
    m_pEmitter = nullptr;
    m_pTimer = nullptr;
}
