// GameApp: resource providers, alias files and name lookups, and the
// caches of images, samples, music and animations.
#include "engine/app/gameapp.h"

#include "engine/sound/audiodriver.h"
#include "engine/gfx/color.h"
#include "engine/gfx/image.h"
#include "engine/app/platform.h"
#include "engine/ui/theme.h"
#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/file.h"
#include "kel/resource.h"
#include "kel/resourcefile.h"
#include "kel/tokenfilereader.h"

#include <errno.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Both files are looked for in each provider as it is added. The pairs of the first serve the
// image lookups in getImage(), loadImage() and hasImage(); those of the second serve
// locateResource().
char const* const IMAGE_ALIAS_FILE = "image-alias.txt";
char const* const RESOURCE_ALIAS_FILE = "resource-alias.txt";

// The extension list of a lookup without extensions: the name alone.
char const* const s_aNameAlone[] = {"", nullptr};

// Above this runtime-warning threshold a missing image or sample is fatal.
int const MISSING_RESOURCE_FATAL_ABOVE = 5;

// "<prefix><name>", with the loader's message, file and line appended in
// parentheses unless that text already says the name was not found.
KEL::String missingResourceMessage(char const* psPrefix, char const* psName, KEL::Exception const& e)
{
    KEL_FUNC();
    KEL::String sMessage = KEL::String(psPrefix) + psName;
    KEL::String sDetail = KEL::String::format("%s [%s:%d]\n", e.getMessage(), e.getFile(), e.getLine());
    // find() gives a negative position when the text is absent. The message that getResource()
    // throws contains "not found", so for it the result stays at prefix and name; another failure
    // keeps its loader detail.
    if (sDetail.find("not found", 0) < 0)
        sMessage = sMessage + " (" + sDetail + ")";
    return sMessage;
}

} // namespace

// ---------------------------------------------------------------------------
// Providers and aliases

void GameApp::addResourceFolder(char const* psPath, bool bAtHead)
{
    // Unlike addResourceFile(), this does not check that the path exists.
    KEL_FUNC();
    log("G: +%s\n", psPath);
    addResourceProvider(new KEL::FilesystemResourceProvider(psPath), bAtHead);
}

void GameApp::addResourceFile(char const* psPath, bool bAtHead)
{
    KEL_FUNC();
    log("G: +%s\n", psPath);
    if (!KEL::File::exists(psPath)) {
        // Saved before the message is built, since formatting may itself change errno.
        int nError = errno;
        KEL_THROW(FatalErrorException, KEL::String::format("Resource file %s not found [%d]", psPath, nError));
    }
    addResourceProvider(new KEL::ResourceFile(psPath), bAtHead);
}

// The list order is the search order: a provider added at the head is asked before those already
// there, one at the tail after them. Its aliases are merged at once wherever it goes in the list,
// so the position has no say in which aliases are loaded.
void GameApp::addResourceProvider(KEL::ResourceProvider* pProvider, bool bAtHead)
{
    KEL_FUNC();
    KEL_ASSERT(pProvider != NULL);
    if (bAtHead)
        m_lResourceProviders.addHead(pProvider);
    else
        m_lResourceProviders.addTail(pProvider);
    // A provider added inside a run joins it.
    if (m_nLookupRuns > 0)
        pProvider->beginLookupRun();
    // Comes after the provider has joined a run, so that the lookups of the alias files are part
    // of that run too.
    loadAliases(pProvider);
}

// Asks this one provider directly instead of going through locateResource(). The alias files
// themselves are therefore not subject to aliases, and another provider's alias file is not read
// in place of a missing one. A provider without either file, or one that hands over a null
// resource, adds nothing.
void GameApp::loadAliases(KEL::ResourceProvider* pProvider)
{
    KEL_FUNC();
    if (pProvider->exists(IMAGE_ALIAS_FILE)) {
        KEL::SmartPtr<KEL::Resource> pResource(pProvider->getResource(IMAGE_ALIAS_FILE));
        if (pResource)
            loadAliasFile(pResource, m_hImageAliases);
    }
    if (pProvider->exists(RESOURCE_ALIAS_FILE)) {
        KEL::SmartPtr<KEL::Resource> pResource(pProvider->getResource(RESOURCE_ALIAS_FILE));
        if (pResource)
            loadAliasFile(pResource, m_hResourceAliases);
    }
}

// Merges the pairs into a table that all providers share. A pair Foo to Bar is stored as foo to
// bar. The image functions lower-case a name before they search their table; locateResource()
// searches with the name as passed, so its callers should use lower-case names for an alias to
// match.
void GameApp::loadAliasFile(KEL::Resource* pResource, KEL::Hash<KEL::String, KEL::String>& hTarget)
{
    KEL_FUNC();
    KEL_ASSERT(pResource != NULL);
    // The whole file is lower-cased, so both names of a pair are too.
    KEL::String sText = pResource->toString().toLower();
    KEL::TokenFileReader reader(sText);
    KEL::Hash<KEL::String, KEL::String> hPairs = reader.getKeyValues();
    hTarget.updateWith(hPairs);
    hTarget.rehash();
}

// ---------------------------------------------------------------------------
// Lookups

KEL::String GameApp::locateResource(char const* psName, KEL::ResourceProvider** pResFile,
                                    char const* const* ppExtensions)
{
    // Returns the path of the first hit and, through pResFile, the provider that has it. On a miss
    // the path is empty, but pResFile then holds the last provider asked, or null if there are
    // none. Callers must therefore judge success by the path and not by the provider.
    KEL_FUNC();
    KEL_ASSERT(pResFile);
    *pResFile = nullptr;

    // One alias step, on the name exactly as asked for.
    KEL::String sName(psName);
    // With aliases a to b and b to c, a request for a looks for b and goes no further.
    if (KEL::Hash<KEL::String, KEL::String>::Node* pAlias = m_hResourceAliases.findNode(sName))
        sName = pAlias->value;

    // A null list would be dereferenced in the loop below, and a list that holds just its
    // terminator would try nothing at all.
    if (!ppExtensions || !ppExtensions[0])
        ppExtensions = s_aNameAlone;

    // Provider-major: every extension on one provider before the next.
    for (int i = 0; i < m_lResourceProviders.getLength(); ++i) {
        KEL::ResourceProvider* pProvider = m_lResourceProviders.getAt(i);
        *pResFile = pProvider;
        // With providers A and B and extensions .x and .y, the order is A .x, A .y, B .x, B .y.
        // A's .y file thus wins over B's .x file.
        for (int j = 0; ppExtensions[j]; ++j) {
            KEL::String sPath = pProvider->find(sName + ppExtensions[j]);
            if (sPath.getLength() > 0)
                return sPath;
        }
    }
    return KEL::String();
}

KEL::String GameApp::findResource(char const* psName, char const* const* ppExtensions)
{
    KEL_FUNC();
    KEL::ResourceProvider* pProvider = nullptr;
    return locateResource(psName, &pProvider, ppExtensions);
}

// Finds the name without opening it, so getResource() can still throw after a true answer if the
// provider then hands over nothing.
bool GameApp::hasResource(char const* psName)
{
    KEL_FUNC();
    return findResource(psName, nullptr).getLength() > 0;
}

// Locates the name first, then asks the same provider for the path it found. A name nobody has and
// a provider that returns null both end in the exception, so a caller never gets a null pointer.
// The message shows the name as asked for, before any alias.
KEL::SmartPtr<KEL::Resource> GameApp::getResource(char const* psName)
{
    KEL_FUNC();
    KEL::ResourceProvider* pProvider = nullptr;
    KEL::String sPath = locateResource(psName, &pProvider, nullptr);
    if (sPath.getLength() > 0) {
        // Folders and packs hand over a new resource, the memory provider
        // one it keeps: the smart pointer is right for both.
        KEL::SmartPtr<KEL::Resource> pResource(pProvider->getFoundResource(sPath));
        if (pResource)
            return pResource;
    }
    KEL_THROW(ResourceException, KEL::String::format("GameApp::getResource() : Resource '%s' not found", psName));
}

// The providers' lists are joined in search order; nothing here drops a name that two providers
// share.
KEL::List<KEL::String> GameApp::getResourceNames()
{
    KEL_FUNC();
    KEL::List<KEL::String> lNames;
    for (int i = 0; i < m_lResourceProviders.getLength(); ++i)
        lNames.append(m_lResourceProviders.getAt(i)->getResourceNames());
    return lNames;
}

// Runs nest by count. Going from 0 to 1 tells the providers; going from 1 to 2 only counts. Each
// call needs its own endLookupRun().
void GameApp::beginLookupRun()
{
    KEL_FUNC();
    if (m_nLookupRuns++ > 0)
        return;
    for (int i = 0; i < m_lResourceProviders.getLength(); ++i)
        m_lResourceProviders.getAt(i)->beginLookupRun();
}

void GameApp::endLookupRun()
{
    KEL_FUNC();
    // The first test also stops the decrement, so an end without a begin leaves the count at 0.
    // For two nested runs, the first end takes it from 2 to 1 and returns; the second reaches 0
    // and tells the providers.
    if (m_nLookupRuns <= 0 || --m_nLookupRuns > 0)
        return;
    for (int i = 0; i < m_lResourceProviders.getLength(); ++i)
        m_lResourceProviders.getAt(i)->endLookupRun();
}

void GameApp::dumpResourceNames()
{
    KEL_FUNC();
    log("U: ----- Resource names -----\n");
    KEL::List<KEL::String> lNames = getResourceNames();
    for (int i = 0; i < lNames.getLength(); ++i)
        log("U: %s\n", (char const*)lNames.getAt(i));
    log("U: --------------------------\n");
}

// ---------------------------------------------------------------------------
// Images

KEL::SmartPtr<Image> GameApp::getImage(char const* psName)
{
    // The name is lower-cased, taken through at most one alias and fetched from the cache. If that
    // throws, the failure is reported and the caller gets a placeholder image instead of null,
    // unless the warning threshold makes it fatal.
    KEL_FUNC();
    KEL::setCallStackNote(psName ? psName : "");
    KEL::String sKey = KEL::String(psName).toLower();
    if (KEL::Hash<KEL::String, KEL::String>::Node* pAlias = m_hImageAliases.findNode(sKey))
        sKey = pAlias->value;

    try {
        // The picture and its side files are looked up as one.
        LookupRun run(this);
        return m_cImageCache.get(sKey);
    } catch (KEL::Exception& e) {
        KEL::String sMessage = missingResourceMessage("[image] ", psName, e);
        reportMissingResource(sMessage);
        // At a threshold of 5 the placeholder is still made; at 6 the exception goes out. The
        // report comes first, so it is made in both cases.
        if (m_nWarningThreshold > MISSING_RESOURCE_FATAL_ABOVE)
            KEL_THROW(FatalErrorException, sMessage);
    }

    // A placeholder that shows the missing name in the theme's default
    // font; without a theme it is a blank 100 x 25.
    KEL::SmartPtr<Image> pImage;
    if (notNULL(m_pTheme)) {
        KEL::SmartPtr<Font> pFont = m_pTheme->getFont("System::DefaultFont");
        // The 10 extra pixels are a margin of 5 on each side of the text drawn at 5, 5. A name 80
        // wide in a font with a line height of 16 gives a 90 x 26 image.
        pImage = createImage(pFont->getTextWidth(psName) + 10, pFont->getLineHeight() + 10, true);
        KEL_ASSERT(pImage);
        pFont->drawLine(pImage, 5, 5, psName);
    } else {
        pImage = createImage(100, 25, true);
    }
    KEL_ASSERT(pImage);
    int nWidth = pImage->getWidth();
    int nHeight = pImage->getHeight();
    Color white(255, 255, 255, 255);
    // A white frame one pixel wide. On the blank 100 x 25 image it covers rows 0 and 24 and
    // columns 0 and 99.
    for (int x = 0; x < nWidth; ++x) {
        pImage->setPixel(x, 0, white);
        pImage->setPixel(x, nHeight - 1, white);
    }
    for (int y = 0; y < nHeight; ++y) {
        pImage->setPixel(0, y, white);
        pImage->setPixel(nWidth - 1, y, white);
    }
    // Under the name as asked for, not lower-cased.
    m_cImageCache.add(psName, pImage, false);
    return pImage;
}

// Goes to the platform's image factory instead of the cache's loader, and lets a failure reach the
// caller without a placeholder. An alias only serves to find an image that is already cached; a
// fresh load uses psName itself. bDisplayFormat matters only for a fresh load, as a cached image
// is returned as it is.
KEL::SmartPtr<Image> GameApp::loadImage(char const* psName, bool bDisplayFormat)
{
    KEL_FUNC();
    KEL::String sLower = KEL::String(psName).toLower();
    if (KEL::Hash<KEL::String, KEL::String>::Node* pAlias = m_hImageAliases.findNode(sLower)) {
        if (m_cImageCache.has(pAlias->value))
            return m_cImageCache.get(pAlias->value);
    }
    if (m_cImageCache.has(psName))
        return m_cImageCache.get(psName);

    KEL_ASSERT(m_pPlatform != NULL);
    ImageFactory* pFactory = m_pPlatform->getImageFactory();
    KEL_ASSERT(pFactory != NULL);
    LookupRun run(this);
    KEL::SmartPtr<Image> pImage(pFactory->load(psName, bDisplayFormat));
    KEL_ASSERT(pImage);
    addImage(psName, pImage, false);
    return pImage;
}

// Answers without loading the image: the cache is checked first, then the loader is asked whether
// the name exists. A cache without a loader knows only what it holds.
bool GameApp::hasImage(char const* psName)
{
    KEL_FUNC();
    LookupRun run(this);
    KEL::String sKey = KEL::String(psName).toLower();
    if (KEL::Hash<KEL::String, KEL::String>::Node* pAlias = m_hImageAliases.findNode(sKey))
        sKey = pAlias->value;
    if (m_cImageCache.has(sKey))
        return true;
    IResourceLoader<Image>* pLoader = m_cImageCache.getLoader();
    return pLoader && pLoader->exists(sKey);
}

// Aliases are not applied here or in removeCachedImage(). With an alias a to b, getImage() looks
// for a under b, so these two must be given b.
bool GameApp::isImageCached(char const* psName)
{
    KEL_FUNC();
    return m_cImageCache.has(KEL::String(psName).toLower());
}

KEL::List<KEL::String> GameApp::getCachedImageNames()
{
    KEL_FUNC();
    return m_cImageCache.getKeys();
}

bool GameApp::removeCachedImage(char const* psName)
{
    KEL_FUNC();
    return m_cImageCache.remove(KEL::String(psName).toLower());
}

// lKeep must be an earlier result of getCachedImageNames(), with every name in it still cached.
// For a cache of a, b, c, d and a keep list of a, c, the walk keeps a, removes b, keeps c, and the
// last loop removes d. With a keep list in another order, such as c, a, the walk would remove a
// before it reached c.
void GameApp::removeCachedImagesExcept(KEL::List<KEL::String> const& lKeep)
{
    KEL_FUNC();
    KEL::List<KEL::String> lCached = getCachedImageNames();
    int i = 0;
    int j = 0;
    // Both lists come from the same table, whose order of the entries that
    // stay does not change: one walk pairs them up.
    while (i < lCached.getLength() && j < lKeep.getLength()) {
        if (lCached.getAt(i) == lKeep.getAt(j)) {
            ++i;
            ++j;
        } else {
            removeCachedImage(lCached.getAt(i));
            ++i;
        }
    }
    // Once the keep list is used up, the remaining names have no partner. An empty keep list comes
    // straight here and removes every name.
    for (; i < lCached.getLength(); ++i)
        removeCachedImage(lCached.getAt(i));
}

void GameApp::purgeUnusedImages()
{
    KEL_FUNC();
    m_cImageCache.cleanup();
}

// Returns the previous setting, so that a caller can switch the cache off for a while and then
// pass the result back in. The cache stores the opposite, a read-only flag, hence the two
// negations.
bool GameApp::setImageCacheEnabled(bool bEnabled)
{
    KEL_FUNC();
    bool bWasEnabled = !m_cImageCache.getReadonly();
    m_cImageCache.setReadonly(!bEnabled);
    return bWasEnabled;
}

// Stored in lower case because getImage() searches that way.
void GameApp::addImage(char const* psName, KEL::SmartPtr<Image> pImage, bool bPinned)
{
    KEL_FUNC();
    m_cImageCache.add(KEL::String(psName).toLower(), pImage, bPinned);
}

KEL::SmartPtr<Image> GameApp::createImage(int nWidth, int nHeight, bool bAlpha)
{
    KEL_FUNC();
    KEL_ASSERT(m_pPlatform != NULL);
    ImageFactory* pFactory = m_pPlatform->getImageFactory();
    KEL_ASSERT(pFactory != NULL);
    return pFactory->createImage(nWidth, nHeight, bAlpha);
}

// Null while there is no platform, as with createVideoStream(), so callers must check.
// createImage() and loadImage() assert a platform instead.
ImageFactory* GameApp::getImageFactory()
{
    KEL_FUNC();
    return m_pPlatform ? m_pPlatform->getImageFactory() : nullptr;
}

IVideoSpriteImpl* GameApp::createVideoStream()
{
    KEL_FUNC();
    return m_pPlatform ? m_pPlatform->createVideoStream() : nullptr;
}

// ---------------------------------------------------------------------------
// Samples and music: names are used as passed.

KEL::SmartPtr<Sample> GameApp::getSample(char const* psName)
{
    KEL_FUNC();
    try {
        return m_cSampleCache.get(psName);
    } catch (KEL::Exception& e) {
        KEL::String sMessage = missingResourceMessage("[sample] ", psName, e);
        reportMissingResource(sMessage);
        if (m_nWarningThreshold > MISSING_RESOURCE_FATAL_ABOVE)
            KEL_THROW(FatalErrorException, sMessage);
    }
    return KEL::SmartPtr<Sample>();
}

bool GameApp::hasSample(char const* psName)
{
    KEL_FUNC();
    if (m_cSampleCache.has(psName))
        return true;
    IResourceLoader<Sample>* pLoader = m_cSampleCache.getLoader();
    return pLoader && pLoader->exists(psName);
}

bool GameApp::removeCachedSample(char const* psName)
{
    KEL_FUNC();
    return m_cSampleCache.remove(psName);
}

void GameApp::purgeUnusedSamples()
{
    KEL_FUNC();
    m_cSampleCache.cleanup();
}

// Nothing is caught here: a failed load reaches the caller as an exception, with no report and
// whatever the warning threshold is.
KEL::SmartPtr<Music> GameApp::getMusic(char const* psName)
{
    KEL_FUNC();
    return m_cMusicCache.get(psName);
}

bool GameApp::hasMusic(char const* psName)
{
    KEL_FUNC();
    if (m_cMusicCache.has(psName))
        return true;
    IResourceLoader<Music>* pLoader = m_cMusicCache.getLoader();
    return pLoader && pLoader->exists(psName);
}

bool GameApp::removeCachedMusic(char const* psName)
{
    KEL_FUNC();
    return m_cMusicCache.remove(psName);
}

void GameApp::purgeUnusedMusic()
{
    KEL_FUNC();
    m_cMusicCache.cleanup();
}

void GameApp::purgeUnusedResources()
{
    KEL_FUNC();
    // Animations hold the images that the image purge then finds unused.
    purgeUnusedAnimations();
    purgeUnusedSamples();
    purgeUnusedMusic();
    purgeUnusedImages();
    // Modes that have ended but are still listed may hold on to resources, which this purge then
    // finds in use. The flag asks for another purge once they are gone.
    if (!m_lEndedModes.isEmpty())
        m_bPurgeAfterEndedModes = true;
    // A purge runs when a screen is left for another: what the old screen
    // freed goes back to the system at the end of the frame, so that the
    // new screen, loaded meanwhile, first reuses it instead of the system
    // handing out fresh pages.
    m_bTrimPending = true;
}

// Does nothing on other C libraries, since malloc_trim() belongs to glibc.
void GameApp::trimHeap()
{
    KEL_FUNC();
#ifdef __GLIBC__
    // What is freed goes back to the system instead of staying resident in
    // the allocator's free lists.
    malloc_trim(0);
#endif
}

void GameApp::dumpCacheStats()
{
    KEL_FUNC();
    log("========== Image cache stats ==========\n");
    int nTotal = 0;
    KEL::List<KEL::String> lNames = getCachedImageNames();
    for (int i = 0; i < lNames.getLength(); ++i) {
        KEL::String sName = lNames.getAt(i);
        KEL::SmartPtr<Image> pImage = getImage(sName);
        int nWidth = pImage->getPhysWidth();
        int nHeight = pImage->getPhysHeight();
        int nBPP = pImage->getPixelFormat().m_nBPP;
        // Physical size times whole bytes per pixel: 256 x 128 at 32 bits is 131072 bytes, printed
        // as 128 KB.
        int nBytes = nWidth * nHeight * (nBPP / 8);
        nTotal += nBytes;
        // The users besides the cache and this fetch.
        log("%5d KB %30s  %3dx%3d  %2d BPP [%d refs]\n", nBytes / 1024, (char const*)sName, nWidth, nHeight,
            (nBPP / 8) * 8, pImage.getRefCount() - 2);
    }
    // Bytes are summed first and divided once. Three images of 1535 bytes each print as 1 KB, yet
    // the total of 4605 bytes prints as 4 KB.
    log("Total size = %d KB\n", nTotal / 1024);
    log("\n\n");

    // Each animation's frame images, counted once for the unique total;
    // every animation listed leaves the cache.
    log("========== Animation cache stats ==========\n");
    int nAnimTotal = 0;
    int nUnique = 0;
    KEL::Hash<Image*, bool> hCounted(97);
    KEL::List<KEL::String> lKeys = getCachedAnimationNames();
    for (int i = 0; i < lKeys.getLength(); ++i) {
        KEL::String sKey = lKeys.getAt(i);
        // The key is passed in the place of a script name. That works for keys with parameters
        // too, because the entry is in the table and is returned before any script is loaded.
        KEL::SmartPtr<Animation> pAnimation = getAnimation(sKey);
        KEL::List<KEL::SmartPtr<Image> > lImages = pAnimation->getAllImages();
        int nBytes = 0;
        for (int j = 0; j < lImages.getLength(); ++j) {
            Image* pImage = lImages[j].getObject();
            int nImageBytes = pImage->getPhysWidth() * pImage->getPhysHeight() * (pImage->getPixelFormat().m_nBPP / 8);
            nBytes += nImageBytes;
            // An image used by two animations adds to the bytes of both but only once to nUnique.
            // Two animations of 300 KB with 100 KB in common give 600 KB in total and 500 KB
            // unique.
            if (!hCounted.hasKey(pImage)) {
                hCounted.setAt(pImage, true);
                nUnique += nImageBytes;
            }
        }
        nAnimTotal += nBytes;
        log("%5d KB %30s\n", nBytes / 1024, (char const*)sKey);
        // The dump therefore changes state: the next getAnimation() for this key has to load
        // again.
        removeCachedAnimation(sKey);
    }
    log("Total size = %d KB (%d KB unique)\n", nAnimTotal / 1024, nUnique / 1024);
    log("\n\n");
}

// ---------------------------------------------------------------------------
// Animations

KEL::String GameApp::makeAnimationKey(char const* psScript, KEL::List<KEL::String> const& lParams)
{
    // Script walk with parameters a and 2 gives walk-a-2. Without parameters the key is the script
    // name, the same key that the overloads without a parameter list use.
    KEL_FUNC();
    KEL::String sKey(psScript);
    for (int i = 0; i < lParams.getLength(); ++i)
        sKey = sKey + "-" + lParams.getAt(i);
    return sKey;
}

KEL::SmartPtr<Animation> GameApp::getAnimation(char const* psScript)
{
    KEL_FUNC();
    return getAnimation(psScript, psScript, KEL::List<KEL::String>());
}

KEL::SmartPtr<Animation> GameApp::getAnimation(char const* psScript, KEL::List<KEL::String> const& lParams)
{
    KEL_FUNC();
    return getAnimation(psScript, makeAnimationKey(psScript, lParams), lParams);
}

// The key alone decides what is returned; script and parameters count only for a fresh load. A key
// must therefore stand for the same script and parameters in each call, here and in
// preloadAnimation(). A cached animation is returned at once, a preload under way is run to its
// end within this call, and one still waiting is dropped in favour of a direct load.
KEL::SmartPtr<Animation> GameApp::getAnimation(char const* psScript, char const* psKey,
                                               KEL::List<KEL::String> const& lParams)
{
    KEL_FUNC();
    KEL::String sKey(psKey);
    if (KEL::HashNode<KEL::String, KEL::SmartPtr<Animation> >* pNode = m_hAnimations.findNode(sKey))
        return pNode->value;
    KEL::SmartPtr<Animation> pAnimation;
    if (m_pAnimationPreload && m_sAnimationPreloadKey == sKey) {
        // The loader already under way is finished rather than started again.
        KEL::SmartPtr<AnimationLoader> pLoader = m_pAnimationPreload;
        // Cleared before the remaining steps run, so that a step that throws does not leave a
        // failed loader behind for updateAnimationPreload(). The local pointer keeps the loader
        // alive. The key string may stay, as it is only compared while the pointer is set.
        m_pAnimationPreload = KEL::SmartPtr<AnimationLoader>();
        while (!pLoader->isDone())
            pLoader->step();
        pAnimation = pLoader->getAnimation();
    } else {
        // Left in the queue, this loader would later load the animation a second time and replace
        // the cached one.
        if (m_hAnimationPreloads.hasKey(sKey))
            m_hAnimationPreloads.removeKey(sKey);
        // The script and its frames are looked up as one.
        LookupRun run(this);
        KEL::SmartPtr<AnimationLoader> pLoader(new AnimationLoader());
        pLoader->setParams(lParams);
        pAnimation = pLoader->load(psScript);
    }
    // The name has to equal the key in the table, because purgeUnusedAnimations() removes an entry
    // by the animation's name.
    pAnimation->setName(sKey);
    m_hAnimations.setAt(sKey, pAnimation);
    return pAnimation;
}

void GameApp::preloadAnimation(char const* psScript)
{
    KEL_FUNC();
    preloadAnimation(psScript, psScript, KEL::List<KEL::String>());
}

void GameApp::preloadAnimation(char const* psScript, KEL::List<KEL::String> const& lParams)
{
    KEL_FUNC();
    preloadAnimation(psScript, makeAnimationKey(psScript, lParams), lParams);
}

// Only queues the work, which updateAnimationPreload() then does in steps. A key that is cached,
// waiting or being loaded is ignored, so repeated requests cost nothing.
void GameApp::preloadAnimation(char const* psScript, char const* psKey, KEL::List<KEL::String> const& lParams)
{
    KEL_FUNC();
    KEL::String sKey(psKey);
    if (m_hAnimations.hasKey(sKey) || m_hAnimationPreloads.hasKey(sKey) ||
        (m_pAnimationPreload && m_sAnimationPreloadKey == sKey))
        return;
    KEL::SmartPtr<AnimationLoader> pLoader(new AnimationLoader());
    pLoader->setParams(lParams);
    // Comes before the loader enters the queue, so that a script that fails here leaves nothing
    // waiting.
    pLoader->begin(psScript);
    m_hAnimationPreloads.setAt(sKey, pLoader);
    m_bAnimationPreloadPending = true;
}

// Does at most one loader step per call and works on one loader at a time. Waiting loaders are
// taken in the order the table lists its keys, which need not be the order of the requests.
void GameApp::updateAnimationPreload()
{
    KEL_FUNC();
    if (!m_bAnimationPreloadPending)
        return;
    if (!m_pAnimationPreload) {
        KEL::List<KEL::String> lKeys = m_hAnimationPreloads.getKeys();
        // Reached only with no loader under way and none waiting. The flag then spares later calls
        // the key list until preloadAnimation() sets it again.
        if (lKeys.isEmpty()) {
            m_bAnimationPreloadPending = false;
            return;
        }
        m_sAnimationPreloadKey = lKeys.getAt(0);
        m_pAnimationPreload = m_hAnimationPreloads.removeKey(m_sAnimationPreloadKey);
    }
    try {
        m_pAnimationPreload->step();
    } catch (...) {
        // A loader that failed is of no further use.
        m_pAnimationPreload = KEL::SmartPtr<AnimationLoader>();
        // The caller still learns of the failure. The pending flag stays set, so the next call
        // goes on with the next waiting loader.
        throw;
    }
    // Checked right after the step, so the call that does the last step also puts the animation in
    // the cache.
    if (m_pAnimationPreload->isDone()) {
        KEL::SmartPtr<Animation> pAnimation = m_pAnimationPreload->getAnimation();
        pAnimation->setName(m_sAnimationPreloadKey);
        m_hAnimations.setAt(m_sAnimationPreloadKey, pAnimation);
        m_pAnimationPreload = KEL::SmartPtr<AnimationLoader>();
    }
}

// An animation that is still waiting or being preloaded does not count as cached.
bool GameApp::isAnimationCached(char const* psKey)
{
    KEL_FUNC();
    return m_hAnimations.hasKey(KEL::String(psKey));
}

KEL::List<KEL::String> GameApp::getCachedAnimationNames()
{
    KEL_FUNC();
    return m_hAnimations.getKeys();
}

// An unknown key is ignored. Only the table's reference goes: whoever else holds the animation
// keeps it.
void GameApp::removeCachedAnimation(char const* psKey)
{
    KEL_FUNC();
    KEL::String sKey(psKey);
    if (m_hAnimations.hasKey(sKey))
        m_hAnimations.removeKey(sKey);
}

void GameApp::purgeUnusedAnimations()
{
    KEL_FUNC();
    KEL::List<KEL::SmartPtr<Animation> > lAnimations = m_hAnimations.getValues();
    for (int i = 0; i < lAnimations.getLength(); ++i) {
        // A count of 3 means that nobody else holds the animation; with one outside user it is 4
        // and the animation stays. Another reference taken in this loop would need a higher limit.
        // The walk goes over a separate list, so removing from the table does not disturb it.
        KEL::SmartPtr<Animation> pAnimation = lAnimations.getAt(i);
        // The table, the list and this reference.
        if (pAnimation.getRefCount() < 4)
            removeCachedAnimation(pAnimation->getName());
    }
}
