// The emitter's definition: its setters with their checks, copies between
// emitters, and the reader of emitter definition files with the
// process-wide cache of parsed files.
//
// An emitter file is keyword text (KEL::TokenFileReader: '#' comments,
// blank lines skipped, tokens split at blanks and tabs). The keyword is
// compared lower-cased; numbers are read as atof and atoi read them, each
// within +-KEL::DATA_NUMBER_LIMIT (floats finite), or the line fails. Each
// line is applied at once, in file order. A particle type line ("image",
// "emitter") takes an optional z offset, read only when the line has
// exactly three tokens.
#include "engine/anim/animations.h"
#include "engine/anim/particle.h"
#include "engine/gfx/pictures.h"
#include "engine/gfx/resources.h"

#include "engine/core/namedscriptreader.h"
#include "kel/callstack.h"
#include "kel/datanumber.h"
#include "kel/error.h"
#include "kel/resource.h"
#include "kel/tokenfilereader.h"

#include <limits.h>

namespace {

// Turns the whole degrees of setEmitAngleRange into radians. The start and end angles are stored
// without it.
const double PI = 3.141592653589793;

typedef KEL::Hash<KEL::String, ParticleEmitter*> DefinitionCache;

// Parsed definitions by the exact name they were loaded under; each value
// is an emitter without a mode that only serves as the source of copies.
DefinitionCache* s_pCache = nullptr;

// Builds the table on first use by load. clearDefinitionCache and isDefinitionCached look at
// s_pCache directly, so that clearing or asking does not create an empty table.
DefinitionCache& cache()
{
    if (!s_pCache)
        s_pCache = new DefinitionCache(97);
    return *s_pCache;
}

// Deletes every cached definition at program exit.
struct ParticleEmitterCacheClearer {
    ~ParticleEmitterCacheClearer()
    {
        if (s_pCache) {
            s_pCache->deleteAll();
            delete s_pCache;
            // Back to null, so that a later cache() call would build a new table rather than hand
            // out the deleted one.
            s_pCache = nullptr;
        }
    }
} s_cacheClearer;

// The names of the files being read, outermost first: a file that appears
// twice names itself through its sub-emitters.
KEL::List<KEL::String> s_lLoadChain;

// Keeps the chain right when a read fails.
struct LoadChainScope {
    explicit LoadChainScope(char const* psName) { s_lLoadChain.addTail(KEL::String(psName)); }
    // Scopes end in the reverse order of their start, as the nested load calls do, so the last
    // name is the one this scope added.
    ~LoadChainScope() { s_lLoadChain.remove(s_lLoadChain.getLength() - 1); }
};

// Names reach the resource lookups only: no absolute names, no "..".
void checkName(char const* psName)
{
    KEL::String sName(psName);
    // Tested first, because the checks below read sName[0].
    if (sName.getLength() == 0)
        KEL_THROW(FatalErrorException, "ParticleEmitter::load : empty emitter file name");
    // A drive is recognised by a colon at index 1, as in "c:fx"; the length is tested first so
    // that this index exists.
    bool bAbsolute = sName[0] == '/' || sName[0] == '\\' || (sName.getLength() > 1 && sName[1] == ':');
    bool bParent = false;
    // Whole parts are compared, so "fx/../spark" is refused while "fx/a..b" passes this test.
    KEL::List<KEL::String> lParts = sName.split("/\\");
    for (int i = 0; i < lParts.getLength(); ++i)
        if (lParts.getAt(i) == "..")
            bParent = true;
    if (bAbsolute || bParent)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("ParticleEmitter::load : '%s' is not a resource name (absolute names and "
                                      "'..' are refused)",
                                      psName));
}

// The optional z offset of a particle type line.
int typeZOffset(KEL::List<KEL::String> const& lTokens)
{
    // The keyword counts as a token: "image spark 5" has three and gives 5, while "image spark"
    // has two and gives 0.
    return lTokens.getLength() == 3 ? KEL::dataCoord(lTokens.getAt(2), "Z offset", nullptr) : 0;
}

// Index 0 is the keyword, here and in the other arg helpers, so a line's own values start at 1.
float argFloat(KEL::List<KEL::String> const& lTokens, int nIndex)
{
    return KEL::dataFloat(KEL::TokenFileReader::getToken(lTokens, nIndex), -(float)KEL::DATA_NUMBER_LIMIT,
                          (float)KEL::DATA_NUMBER_LIMIT, "Number", nullptr);
}

int argInt(KEL::List<KEL::String> const& lTokens, int nIndex)
{
    return KEL::dataCoord(KEL::TokenFileReader::getToken(lTokens, nIndex), "Number", nullptr);
}

// A count: never below 0; the setters hold it to their own limit.
int argCount(KEL::List<KEL::String> const& lTokens, int nIndex)
{
    // The upper bound is left at INT_MAX so that a count such as 2000000000 still reaches
    // checkCount, whose message names the setter and the limit.
    return KEL::dataInt(KEL::TokenFileReader::getToken(lTokens, nIndex), 0, INT_MAX, "Count", nullptr);
}

KEL::String argString(KEL::List<KEL::String> const& lTokens, int nIndex)
{
    return KEL::TokenFileReader::getToken(lTokens, nIndex);
}

ImagePtr argImage(KEL::List<KEL::String> const& lTokens, int nIndex)
{
    IPictures* pPictures = pictures();
    KEL_ASSERT(pPictures);
    return pPictures->getImage(argString(lTokens, nIndex));
}

// Holds the upper limit only, and a count equal to it passes. For counts from a file the lower
// bound of 0 comes from argCount.
void checkCount(char const* psWhat, int nCount)
{
    if (nCount > ParticleEmitter::MAX_PARTICLE_COUNT)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("ParticleEmitter::%s : %d particles, more than the limit of %d", psWhat, nCount,
                                      (int)ParticleEmitter::MAX_PARTICLE_COUNT));
}

} // namespace

// ---------------------------------------------------------------------------
// Definition setters

void ParticleEmitter::setEmissionRate(float fPerSecond)
{
    m_fEmissionRate = fPerSecond;
}

// The check comes before the store, so a refused count leaves the old one in place.
void ParticleEmitter::setMinParticles(int nCount)
{
    KEL_FUNC();
    checkCount("setMinParticles", nCount);
    m_nMinParticles = nCount;
}

// Checked alone, like the minimum. The two counts are not compared here, so their lines may come
// in either order.
void ParticleEmitter::setMaxParticles(int nCount)
{
    KEL_FUNC();
    checkCount("setMaxParticles", nCount);
    m_nMaxParticles = nCount;
}

// Decides how setRadiusRange treats its two values, so it has to be set before them. Radii already
// stored are not checked again here.
void ParticleEmitter::setType(int nType)
{
    KEL_FUNC();
    KEL_ASSERT(nType == TYPE_RADIAL || nType == TYPE_RECT);
    m_nType = nType;
}

// The order check follows the type of the moment. A rectangle of 200 by 50 is accepted once the
// type is TYPE_RECT, but the same values fail the assertion while it is TYPE_RADIAL, so "type
// rect" belongs above "rectsize" in a file.
void ParticleEmitter::setRadiusRange(float fMin, float fMax)
{
    KEL_FUNC();
    m_fMinRadius = fMin;
    m_fMaxRadius = fMax;
    // A rectangle emitter keeps its width and height here.
    if (m_nType == TYPE_RADIAL)
        KEL_ASSERT(m_fMinRadius <= m_fMaxRadius);
}

// With the order asserted, testing the minimum is enough to keep the maximum above 0 too. A
// lifetime of 0 would make the progress a division by zero, and the negated comparison refuses a
// NaN as well.
void ParticleEmitter::setLifetimeRange(float fMin, float fMax)
{
    KEL_FUNC();
    m_fLifetimeMin = fMin;
    m_fLifetimeMax = fMax;
    KEL_ASSERT(m_fLifetimeMin <= m_fLifetimeMax);
    // The particle's progress is its age over its lifetime.
    if (!(m_fLifetimeMin > 0.0f))
        KEL_THROW(FatalErrorException,
                  KEL::String::format("ParticleEmitter::setLifetimeRange : a lifetime must be above 0 (have %g)",
                                      (double)m_fLifetimeMin));
}

void ParticleEmitter::setMaxAlpha(float fAlpha)
{
    m_fMaxAlpha = fAlpha;
}

void ParticleEmitter::setFadeFractions(float fFadeIn, float fFadeOut)
{
    KEL_FUNC();
    // Both ends, 0 and 1, are allowed. The negated form also refuses a NaN, which fails every such
    // comparison, and nothing is stored until both values have passed.
    if (!(fFadeIn >= 0.0f && fFadeIn <= 1.0f && fFadeOut >= 0.0f && fFadeOut <= 1.0f))
        KEL_THROW(FatalErrorException, "Expecting fractions");
    m_bFadeSet = true;
    m_fFadeInFrac = fFadeIn;
    m_fFadeOutFrac = fFadeOut;
}

// Either scale setter raises the one flag m_bScaleSet. If just one of them is called, the flag is
// up while the other range still holds its earlier values.
void ParticleEmitter::setStartScaleRange(float fMin, float fMax)
{
    KEL_FUNC();
    m_bScaleSet = true;
    m_fScaleStartMin = fMin;
    m_fScaleStartMax = fMax;
    KEL_ASSERT(m_fScaleStartMin <= m_fScaleStartMax);
}

void ParticleEmitter::setEndScaleRange(float fMin, float fMax)
{
    KEL_FUNC();
    m_bScaleSet = true;
    m_fScaleEndMin = fMin;
    m_fScaleEndMax = fMax;
    KEL_ASSERT(m_fScaleEndMin <= m_fScaleEndMax);
}

// Whole degrees come in and radians are stored: 90 becomes about 1.5708. Angles are not wrapped,
// so a range across zero is written as -30 to 30; 330 to 30 would fail the order check.
void ParticleEmitter::setEmitAngleRange(int nMin, int nMax)
{
    KEL_FUNC();
    m_fAngleMin = (float)((double)nMin * PI / 180.0);
    m_fAngleMax = (float)((double)nMax * PI / 180.0);
    KEL_ASSERT(m_fAngleMin <= m_fAngleMax);
}

// Stored as given, with no conversion and no order check, so the first value may be the larger
// one. The same holds for setEndAngleRange.
void ParticleEmitter::setStartAngleRange(float fMin, float fMax)
{
    m_fRotStartMin = fMin;
    m_fRotStartMax = fMax;
}

void ParticleEmitter::setEndAngleRange(float fMin, float fMax)
{
    m_fRotEndMin = fMin;
    m_fRotEndMax = fMax;
}

void ParticleEmitter::setRelativePosition(bool bRelative)
{
    m_bRelative = bRelative;
}

void ParticleEmitter::setDelayRange(float fMin, float fMax)
{
    KEL_FUNC();
    m_fMinDelay = fMin;
    m_fMaxDelay = fMax;
    KEL_ASSERT(m_fMinDelay <= m_fMaxDelay);
}

void ParticleEmitter::setSpeedType(int nType)
{
    m_nSpeedType = nType;
}

void ParticleEmitter::setSpeedRange(float fXMin, float fXMax, float fYMin, float fYMax)
{
    KEL_FUNC();
    // A range alone is enough to switch the speed on, as absolute. A type set earlier is kept, and
    // a later setSpeedType replaces the default, so "speedtype radial" works above or below
    // "speedrange".
    if (m_nSpeedType == SPEED_NONE)
        m_nSpeedType = SPEED_ABSOLUTE;
    m_fSpeedXMin = fXMin;
    m_fSpeedXMax = fXMax;
    m_fSpeedYMin = fYMin;
    m_fSpeedYMax = fYMax;
    KEL_ASSERT(m_fSpeedXMin <= m_fSpeedXMax);
    KEL_ASSERT(m_fSpeedYMin <= m_fSpeedYMax);
}

void ParticleEmitter::setAccelerationRange(float fXMin, float fXMax, float fYMin, float fYMax)
{
    KEL_FUNC();
    // The same switch as for the speed: giving a range turns ACCEL_NONE into ACCEL_SET, even if
    // its four values are all 0, and another mode is kept.
    if (m_nAccelType == ACCEL_NONE)
        m_nAccelType = ACCEL_SET;
    m_fAccelXMin = fXMin;
    m_fAccelXMax = fXMax;
    m_fAccelYMin = fYMin;
    m_fAccelYMax = fYMax;
    KEL_ASSERT(m_fAccelXMin <= m_fAccelXMax);
    KEL_ASSERT(m_fAccelYMin <= m_fAccelYMax);
}

void ParticleEmitter::setEffectScale(float fScale)
{
    m_fEffectScale = fScale;
}

// The palette and the random tint share one image field, and m_nPaletteMode says how it is to be
// used. Whichever of the two setters runs last replaces both, so an emitter cannot have a palette
// and a random tint together.
void ParticleEmitter::setPalette(ImagePtr pPalette)
{
    m_nPaletteMode = PALETTE_LIFETIME;
    m_palette = pPalette;
}

void ParticleEmitter::setRandomTint(ImagePtr pImage)
{
    m_nPaletteMode = PALETTE_RANDOM_TINT;
    m_palette = pImage;
}

// All four pointers are written without a test, so none may be null. The three getters below work
// the same way.
void ParticleEmitter::getSpeedRange(float* pXMin, float* pXMax, float* pYMin, float* pYMax) const
{
    *pXMin = m_fSpeedXMin;
    *pXMax = m_fSpeedXMax;
    *pYMin = m_fSpeedYMin;
    *pYMax = m_fSpeedYMax;
}

void ParticleEmitter::getAccelerationRange(float* pXMin, float* pXMax, float* pYMin, float* pYMax) const
{
    *pXMin = m_fAccelXMin;
    *pXMax = m_fAccelXMax;
    *pYMin = m_fAccelYMin;
    *pYMax = m_fAccelYMax;
}

void ParticleEmitter::getRotationRanges(float* pStartMin, float* pStartMax, float* pEndMin, float* pEndMax) const
{
    *pStartMin = m_fRotStartMin;
    *pStartMax = m_fRotStartMax;
    *pEndMin = m_fRotEndMin;
    *pEndMax = m_fRotEndMax;
}

void ParticleEmitter::getScaleRanges(float* pStartMin, float* pStartMax, float* pEndMin, float* pEndMax) const
{
    *pStartMin = m_fScaleStartMin;
    *pStartMax = m_fScaleStartMax;
    *pEndMin = m_fScaleEndMin;
    *pEndMax = m_fScaleEndMax;
}

// ---------------------------------------------------------------------------
// Particle types

void ParticleEmitter::addImageType(ImagePtr pImage, int nZOffset)
{
    KEL_FUNC();
    // The emitter owns the entry through the list; removeParticleType deletes it again.
    ParticleType* pType = new ParticleType;
    pType->m_nKind = ParticleType::KIND_IMAGE;
    pType->m_nZOffset = nZOffset;
    pType->m_pImage = pImage;
    m_particleTypes.addTail(pType);
}

// Serves both the "animation" and the "randomframe" lines; m_bRandomFrame is what tells their
// entries apart.
void ParticleEmitter::addAnimationType(KEL::SmartPtr<Animation> pAnimation, bool bRandomFrame, int nZOffset)
{
    KEL_FUNC();
    ParticleType* pType = new ParticleType;
    pType->m_nKind = ParticleType::KIND_ANIMATION;
    pType->m_nZOffset = nZOffset;
    pType->m_pAnimation = pAnimation;
    pType->m_bRandomFrame = bRandomFrame;
    m_particleTypes.addTail(pType);
}

// Closes the recursion of the reader: load calls applyLine, which comes here, which calls load for
// the named file. The temporary emitter is dropped at the end and just the name and the depth are
// kept, but its load has left the parsed file in the cache.
void ParticleEmitter::addEmitterType(char const* psEmitterFile, int nZOffset)
{
    KEL_FUNC();
    // Read (and checked for nesting) now, so that a bad file fails the
    // definition that names it and not a spawn later on.
    ParticleEmitter definition(nullptr);
    definition.load(psEmitterFile);
    // Made after load has returned, so a file that fails leaves the type list as it was.
    ParticleType* pType = new ParticleType;
    pType->m_nKind = ParticleType::KIND_EMITTER;
    pType->m_nZOffset = nZOffset;
    pType->m_sEmitterFile = psEmitterFile;
    // Kept in the entry so that getNestDepth need not open the file again. The value is the
    // sub-emitter's own depth, 1 if it has no emitters inside.
    pType->m_nNestDepth = definition.getNestDepth();
    m_particleTypes.addTail(pType);
}

void ParticleEmitter::removeParticleType(int nIndex)
{
    KEL_FUNC();
    delete m_particleTypes.remove(nIndex);
}

// Counts this emitter as one level on top of its deepest sub-emitter. With images alone the result
// is 1; with two sub-emitters of depths 1 and 2 it is 1 + 2 = 3.
int ParticleEmitter::getNestDepth() const
{
    int nDeepest = 0;
    for (int i = 0; i < m_particleTypes.getLength(); ++i) {
        ParticleType* pType = m_particleTypes.getAt(i);
        if (pType->m_nKind == ParticleType::KIND_EMITTER && pType->m_nNestDepth > nDeepest)
            nDeepest = pType->m_nNestDepth;
    }
    return 1 + nDeepest;
}

// Makes this emitter's definition equal to the source's, replacing its particle types. load uses
// it both to fill the cache and to serve from it. The mode is not among the copied fields, so an
// emitter keeps its own when it copies a cached definition that has none.
void ParticleEmitter::copyDefinition(ParticleEmitter const* pSrc)
{
    KEL_FUNC();
    KEL_ASSERT(pSrc);
    // Every entry is checked before anything changes.
    for (int i = 0; i < pSrc->m_particleTypes.getLength(); ++i) {
        ParticleType* pDef = pSrc->m_particleTypes.getAt(i);
        KEL_ASSERT(pDef);
    }
    // Without this return, clearParticleTypes below would empty the very list that is to be
    // copied.
    if (pSrc == this)
        return;
    // A definition field added to the class needs a line here too. Without it the first load of a
    // file would carry the value, but the emitters filled from the cache would not.
    m_fEmissionRate = pSrc->m_fEmissionRate;
    m_nMinParticles = pSrc->m_nMinParticles;
    m_nMaxParticles = pSrc->m_nMaxParticles;
    m_nType = pSrc->m_nType;
    m_fMinRadius = pSrc->m_fMinRadius;
    m_fMaxRadius = pSrc->m_fMaxRadius;
    m_bScaleSet = pSrc->m_bScaleSet;
    m_fScaleStartMin = pSrc->m_fScaleStartMin;
    m_fScaleStartMax = pSrc->m_fScaleStartMax;
    m_fScaleEndMin = pSrc->m_fScaleEndMin;
    m_fScaleEndMax = pSrc->m_fScaleEndMax;
    m_fAngleMin = pSrc->m_fAngleMin;
    m_fAngleMax = pSrc->m_fAngleMax;
    m_nSpeedType = pSrc->m_nSpeedType;
    m_fSpeedXMin = pSrc->m_fSpeedXMin;
    m_fSpeedXMax = pSrc->m_fSpeedXMax;
    m_fSpeedYMin = pSrc->m_fSpeedYMin;
    m_fSpeedYMax = pSrc->m_fSpeedYMax;
    m_nAccelType = pSrc->m_nAccelType;
    m_fAccelXMin = pSrc->m_fAccelXMin;
    m_fAccelXMax = pSrc->m_fAccelXMax;
    m_fAccelYMin = pSrc->m_fAccelYMin;
    m_fAccelYMax = pSrc->m_fAccelYMax;
    m_fRotStartMin = pSrc->m_fRotStartMin;
    m_fRotStartMax = pSrc->m_fRotStartMax;
    m_fRotEndMin = pSrc->m_fRotEndMin;
    m_fRotEndMax = pSrc->m_fRotEndMax;
    m_fMinDelay = pSrc->m_fMinDelay;
    m_fMaxDelay = pSrc->m_fMaxDelay;
    m_fLifetimeMin = pSrc->m_fLifetimeMin;
    m_fLifetimeMax = pSrc->m_fLifetimeMax;
    m_fMaxAlpha = pSrc->m_fMaxAlpha;
    m_bFadeSet = pSrc->m_bFadeSet;
    m_fFadeInFrac = pSrc->m_fFadeInFrac;
    m_fFadeOutFrac = pSrc->m_fFadeOutFrac;
    m_bRelative = pSrc->m_bRelative;
    m_fEffectScale = pSrc->m_fEffectScale;
    m_nPaletteMode = pSrc->m_nPaletteMode;
    m_palette = pSrc->m_palette;
    m_nBlendMode = pSrc->m_nBlendMode;
    clearParticleTypes();
    // Entries are duplicated, not shared, because each emitter deletes its own. A shared one would
    // dangle as soon as one emitter removed it.
    for (int i = 0; i < pSrc->m_particleTypes.getLength(); ++i)
        m_particleTypes.addTail(new ParticleType(*pSrc->m_particleTypes.getAt(i)));
}

// ---------------------------------------------------------------------------
// Reading emitter files

void ParticleEmitter::clearDefinitionCache()
{
    // Emitters loaded earlier are not affected, since they hold their own copies of the type
    // entries. The table object itself stays for the next load.
    KEL_FUNC();
    if (s_pCache)
        s_pCache->deleteAll();
}

// A file that is still being read does not count yet, because load stores it as its last step.
bool ParticleEmitter::isDefinitionCached(char const* psName)
{
    return s_pCache && s_pCache->hasKey(KEL::String(psName));
}

// Fills this emitter from a definition file. A name found in the cache is copied; otherwise the
// file is read line by line into this emitter, and a copy goes into the cache at the end. If a
// line fails, the exception leaves the emitter with the lines before it already applied.
void ParticleEmitter::load(char const* psName)
{
    KEL_FUNC();
    KEL::setCallStackNote(psName ? psName : "");
    checkName(psName);
    KEL::String sName(psName);
    DefinitionCache& hCache = cache();
    // A hit ends here without touching the resources or the chain. Its nesting depth was checked
    // when the file was first read.
    if (DefinitionCache::Node* pNode = hCache.findNode(sName)) {
        copyDefinition(pNode->value);
        return;
    }

    // A file enters the cache only after its last line, so the lookup above cannot hide a loop. If
    // a names b and b names a, the second load of a finds the chain "a > b" and reports "a > b >
    // a".
    if (s_lLoadChain.containsValue(sName))
        KEL_THROW(FatalErrorException,
                  KEL::String::format("ParticleEmitter::load : '%s' names itself through its sub-emitters (%s > %s)",
                                      psName, (char const*)s_lLoadChain.join(" > "), psName));
    // The chain does not hold this file yet, hence the >=: were the limit 3, a chain of three
    // names would already be full. This ends the recursion on the way down, before the file is
    // opened.
    if (s_lLoadChain.getLength() >= MAX_NEST_DEPTH)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("ParticleEmitter::load : emitters nested deeper than %d levels (%s > %s)",
                                      (int)MAX_NEST_DEPTH, (char const*)s_lLoadChain.join(" > "), psName));
    // Entered after both checks, so that the name does not match itself, and left on every way
    // out, including an exception from a nested file.
    LoadChainScope scope(psName);

    IResources* pResources = resources();
    KEL_ASSERT(pResources);
    KEL::SmartPtr<KEL::Resource> pResource = pResources->getResource(psName);
    KEL::String sText = pResource->toString();
    NamedScriptReader reader(sText, psName);
    while (!reader.atEnd()) {
        reader.nextLine();
        try {
            applyLine(reader.getTokens());
        } catch (KEL::Exception& e) {
            e.setMessage(KEL::String::format("%s in '%s' at line %d", e.getMessage(), psName,
                                             reader.getFileLine()));
            // A bare throw passes on the same exception object, with the changed message and its
            // own type.
            throw;
        }
    }
    // The chain counts files being read, and a sub-emitter taken from the cache adds nothing to
    // it. Were the limit 3, a file naming a cached emitter of depth 3 would come out at 1 + 3 = 4
    // and be refused here.
    if (getNestDepth() > MAX_NEST_DEPTH)
        KEL_THROW(FatalErrorException,
                  KEL::String::format("ParticleEmitter::load : '%s' nests emitters %d levels deep, more than %d",
                                      psName, getNestDepth(), (int)MAX_NEST_DEPTH));

    // Reached when every line and the depth check have passed, so a failed file is not cached and
    // is read again next time. The cache gets an emitter of its own, because the caller may go on
    // changing this one.
    ParticleEmitter* pDefinition = new ParticleEmitter(nullptr);
    pDefinition->copyDefinition(this);
    hCache.setAt(sName, pDefinition);
}

// Turns one line into one setter or add call. Token 0 is read without a test, so the list must not
// be empty; the reader sees to that by skipping blank lines.
void ParticleEmitter::applyLine(KEL::List<KEL::String> const& lTokens)
{
    KEL_FUNC();
    // Only the keyword is lowered here. File, image and animation names are passed on in the case
    // they were written in.
    KEL::String sKey = lTokens.getAt(0).toLower();
    if (sKey == "image") {
        addImageType(argImage(lTokens, 1), typeZOffset(lTokens));
    } else if (sKey == "emitter") {
        addEmitterType(argString(lTokens, 1), typeZOffset(lTokens));
    } else if (sKey == "animation" || sKey == "randomframe") {
        IAnimations* pAnimations = animations();
        KEL_ASSERT(pAnimations);
        addAnimationType(pAnimations->getAnimation(argString(lTokens, 1)), sKey == "randomframe", typeZOffset(lTokens));
    } else if (sKey == "palette") {
        setPalette(argImage(lTokens, 1));
    } else if (sKey == "randomtint") {
        setRandomTint(argImage(lTokens, 1));
    } else if (sKey == "type") {
        KEL::String sType = argString(lTokens, 1).toLower();
        if (sType == "radial")
            setType(TYPE_RADIAL);
        else if (sType == "rect")
            setType(TYPE_RECT);
        else
            KEL_ASSERT(false);
    } else if (sKey == "emissionrate") {
        setEmissionRate(argFloat(lTokens, 1));
    } else if (sKey == "lifetimerange") {
        setLifetimeRange(argFloat(lTokens, 1), argFloat(lTokens, 2));
    } else if (sKey == "maxalpha") {
        setMaxAlpha(argFloat(lTokens, 1));
    } else if (sKey == "fadefracrange") {
        setFadeFractions(argFloat(lTokens, 1), argFloat(lTokens, 2));
    } else if (sKey == "startscalerange") {
        setStartScaleRange(argFloat(lTokens, 1), argFloat(lTokens, 2));
    } else if (sKey == "endscalerange") {
        setEndScaleRange(argFloat(lTokens, 1), argFloat(lTokens, 2));
    } else if (sKey == "maxparticles") {
        setMaxParticles(argCount(lTokens, 1));
    } else if (sKey == "minparticles") {
        setMinParticles(argCount(lTokens, 1));
    } else if (sKey == "radiusrange" || sKey == "rectsize") {
        // Both keywords fill the same two fields, so the later line wins. The type set by then
        // decides whether their order is checked.
        setRadiusRange(argFloat(lTokens, 1), argFloat(lTokens, 2));
    } else if (sKey == "emitanglerange") {
        setEmitAngleRange(argInt(lTokens, 1), argInt(lTokens, 2));
    } else if (sKey == "startanglerange") {
        setStartAngleRange(argFloat(lTokens, 1), argFloat(lTokens, 2));
    } else if (sKey == "endanglerange") {
        setEndAngleRange(argFloat(lTokens, 1), argFloat(lTokens, 2));
    } else if (sKey == "relativeposition") {
        // The keyword alone switches this on; no argument is read.
        setRelativePosition(true);
    } else if (sKey == "delayrange") {
        setDelayRange(argFloat(lTokens, 1), argFloat(lTokens, 2));
    } else if (sKey == "speedtype") {
        KEL::String sType = argString(lTokens, 1);
        // The lowered copy is for comparing; the error message shows the word as it was written.
        KEL::String sLower = sType.toLower();
        if (sLower == "radial")
            setSpeedType(SPEED_RADIAL);
        else if (sLower == "absolute")
            setSpeedType(SPEED_ABSOLUTE);
        else
            KEL_THROW(FatalErrorException, KEL::String("Unknown SpeedType ") + sType);
    } else if (sKey == "blendingmode" || sKey == "blendmode") {
        KEL::String sMode = argString(lTokens, 1);
        KEL::String sLower = sMode.toLower();
        if (sLower == "normal")
            setBlendMode(Sprite::BLEND_NORMAL);
        else if (sLower == "additive")
            setBlendMode(Sprite::BLEND_ADDITIVE);
        else
            KEL_THROW(FatalErrorException, KEL::String("Unknown BlendingMode ") + sMode);
    } else if (sKey == "speedrange") {
        // The order is x min, x max, y min, y max, and the setter asserts each pair on its own.
        setSpeedRange(argFloat(lTokens, 1), argFloat(lTokens, 2), argFloat(lTokens, 3), argFloat(lTokens, 4));
    } else if (sKey == "accelerationrange") {
        setAccelerationRange(argFloat(lTokens, 1), argFloat(lTokens, 2), argFloat(lTokens, 3),
                             argFloat(lTokens, 4));
    } else if (sKey == "effectscale") {
        setEffectScale(argFloat(lTokens, 1));
    } else {
        // A misspelt keyword stops the load instead of being passed over, and load adds the file
        // name and line to this message.
        KEL_THROW(FatalErrorException, KEL::String("Unknown command : ") + sKey);
    }
}
