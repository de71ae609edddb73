#include "kel/resource.h"

#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/file.h"
#include "kel/memstream.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

namespace KEL {

// ---------------------------------------------------------------------------
// Resource

Resource::Resource(int nSize, void* pData, bool bOwns)
    : m_pData(pData), m_nSize(nSize), m_bOwn(bOwns)
{
    KEL_FUNC();
    KEL_ASSERT(nSize >= 0);
    if (m_pData == nullptr)
        m_pData = new unsigned char[nSize > 0 ? nSize : 1];
}

Resource::~Resource()
{
    KEL_FUNC();
    if (m_bOwn)
        delete[] static_cast<unsigned char*>(m_pData);
    m_pData = nullptr;
}

String Resource::toString() const
{
    KEL_FUNC();
    return String(static_cast<char const*>(m_pData), m_nSize);
}

MemStream* Resource::createStream() const
{
    KEL_FUNC();
    return new MemStream(m_pData, m_nSize);
}

// ---------------------------------------------------------------------------
// ResourceProvider

ResourceProvider::ResourceProvider()
{
}

ResourceProvider::~ResourceProvider()
{
}

String ResourceProvider::find(char const* psName)
{
    KEL_FUNC();
    return exists(psName) ? getPath(psName) : String();
}

Resource* ResourceProvider::getFoundResource(String const& sFound)
{
    KEL_FUNC();
    return getResource(sFound);
}

void ResourceProvider::beginLookupRun()
{
}

void ResourceProvider::endLookupRun()
{
}

// ---------------------------------------------------------------------------
// MemoryResourceProvider

MemoryResourceProvider::MemoryResourceProvider()
    : m_hResources(97)
{
    KEL_FUNC();
}

MemoryResourceProvider::~MemoryResourceProvider()
{
    KEL_FUNC();
}

bool MemoryResourceProvider::exists(char const* psName)
{
    KEL_FUNC();
    return m_hResources.hasKey(String(psName).toLower());
}

Resource* MemoryResourceProvider::getResource(char const* psName)
{
    KEL_FUNC();
    return m_hResources.getAt(String(psName).toLower());
}

List<String> MemoryResourceProvider::getResourceNames()
{
    KEL_FUNC();
    return m_hResources.getKeys();
}

String MemoryResourceProvider::getPath(char const* psName)
{
    KEL_FUNC();
    return String(psName);
}

String MemoryResourceProvider::find(char const* psName)
{
    KEL_FUNC();
    return m_hResources.hasKey(String(psName).toLower()) ? String(psName) : String();
}

void MemoryResourceProvider::addResource(char const* psName, Resource* pResource)
{
    KEL_FUNC();
    m_hResources.setAt(String(psName).toLower(), SmartPtr<Resource>(pResource));
}

// ---------------------------------------------------------------------------
// FilesystemResourceProvider

FilesystemResourceProvider::FilesystemResourceProvider(char const* psRoot)
    : m_sRoot(psRoot),
      m_bIndexValid(false),
      m_nIndexTime(0),
      m_bInRun(false),
      m_nRunIndexStands(-1),
      m_bRunListed(false)
{
    KEL_FUNC();
    int nLength = m_sRoot.getLength();
    if (nLength > 0 && m_sRoot[nLength - 1] != '/' && m_sRoot[nLength - 1] != '\\')
        m_sRoot += "/";
}

FilesystemResourceProvider::~FilesystemResourceProvider()
{
    KEL_FUNC();
}

String FilesystemResourceProvider::getBaseName(char const* psName) const
{
    KEL_FUNC();
    if (psName == nullptr)
        return String("");
    char const* psSlash = strrchr(psName, '/');
    char const* psBackslash = strrchr(psName, '\\');
    char const* psLast = psSlash > psBackslash ? psSlash : psBackslash;
    return String(psLast ? psLast + 1 : psName);
}

String FilesystemResourceProvider::findFile(String const& sBaseName) const
{
    KEL_FUNC();
    if (sBaseName.getLength() == 0 || sBaseName == "." || sBaseName == "..")
        return String("");
    std::string sKey(sBaseName.toLower());
    // An index that still stands for the folder lists every entry in it: a
    // name it lacks in every case is no file there, which one look at the
    // folder's time stamp tells (most lookups, of the extensions a picture
    // may have, miss).
    if (m_index.find(sKey) == m_index.end() && indexStands())
        return String("");
    if (!m_bInRun)
        return lookFor(sBaseName, sKey);
    // In a run each name is looked for once.
    std::string sName(sBaseName);
    auto it = m_runAnswers.find(sName);
    if (it != m_runAnswers.end())
        return it->second;
    String sFound = lookFor(sBaseName, sKey);
    m_runAnswers.emplace(sName, sFound);
    return sFound;
}

String FilesystemResourceProvider::lookFor(String const& sBaseName, std::string const& sKey) const
{
    KEL_FUNC();
    String sExact = m_sRoot + sBaseName;
    // In a run whose listing stands for the folder, a name the listing gave
    // as a regular file is one still: only whether it can be read is asked.
    if (m_bInRun && m_nRunIndexStands > 0 && m_regularFiles.count(std::string(sBaseName)) > 0) {
        if (access(sExact, R_OK) == 0)
            return sExact;
    } else if (File::exists(sExact)) {
        return sExact;
    }

    // No file of exactly that name: look for one whose name differs only in
    // case. When several do, the first in byte order wins, so the answer
    // does not depend on the order of the listing.
    refreshIndex();
    auto it = m_index.find(sKey);
    if (it == m_index.end())
        return String("");
    for (std::string const& sName : it->second) {
        String sPath = m_sRoot + sName.c_str();
        if (File::exists(sPath))
            return sPath;
    }
    return String("");
}

namespace {

// Nanoseconds of a time stamp.
int64_t nanoseconds(struct timespec const& t)
{
    return (int64_t)t.tv_sec * 1000000000 + (int64_t)t.tv_nsec;
}

} // namespace

char const* FilesystemResourceProvider::folderPath() const
{
    return m_sRoot.getLength() > 0 ? static_cast<char const*>(m_sRoot) : ".";
}

bool FilesystemResourceProvider::indexStands() const
{
    KEL_FUNC();
    if (m_bInRun && m_nRunIndexStands >= 0)
        return m_nRunIndexStands > 0;
    struct stat info;
    bool bStands = m_bIndexValid && stat(folderPath(), &info) == 0 && nanoseconds(info.st_mtim) == m_nIndexTime;
    if (m_bInRun)
        m_nRunIndexStands = bStands ? 1 : 0;
    return bStands;
}

void FilesystemResourceProvider::refreshIndex() const
{
    KEL_FUNC();
    // The index checked or made in the run stands for the whole run.
    if (m_bInRun && m_bRunListed)
        return;
    char const* psFolder = folderPath();
    struct stat info;
    int64_t nTime = stat(psFolder, &info) == 0 ? nanoseconds(info.st_mtim) : -1;
    if (m_bInRun)
        m_bRunListed = true;
    if (m_bIndexValid && nTime == m_nIndexTime && nTime >= 0) {
        if (m_bInRun)
            m_nRunIndexStands = 1;
        return;
    }
    m_index.clear();
    m_regularFiles.clear();
    // A folder that cannot be listed gives no index to rule names out by.
    bool bListed = false;
    if (DIR* pDir = opendir(psFolder)) {
        bListed = true;
        closedir(pDir);
    }
    Directory folder(psFolder);
    List<SmartPtr<DirEntry> > lEntries = folder.getEntries();
    int nEntries = lEntries.getLength();
    for (int i = 0; i < nEntries; ++i) {
        SmartPtr<DirEntry> pEntry = lEntries[i];
        if (pEntry->m_nType == DirEntry::TYPE_FOLDER)
            continue;
        String const& sName = pEntry->m_sName;
        m_index[std::string(sName.toLower())].push_back(std::string(sName));
        if (pEntry->m_nType == DirEntry::TYPE_FILE)
            m_regularFiles.insert(std::string(sName));
    }
    // Byte order within each name.
    for (auto& entry : m_index)
        std::sort(entry.second.begin(), entry.second.end(), [](std::string const& a, std::string const& b) {
            return strcmp(a.c_str(), b.c_str()) < 0;
        });
    // A change within the tick of the folder's time stamp would leave the
    // time as it is: an index made less than two seconds after the folder
    // changed is used for this lookup only.
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    m_bIndexValid = bListed && nTime >= 0 && nanoseconds(now) - nTime >= 2000000000LL;
    m_nIndexTime = nTime;
    // A listing made in the run stands for the run, kept or not.
    if (m_bInRun)
        m_nRunIndexStands = bListed && nTime >= 0 ? 1 : 0;
}

bool FilesystemResourceProvider::exists(char const* psName)
{
    KEL_FUNC();
    return findFile(getBaseName(psName)).getLength() > 0;
}

Resource* FilesystemResourceProvider::getResource(char const* psName)
{
    KEL_FUNC();
    return readFile(getPath(psName));
}

Resource* FilesystemResourceProvider::getFoundResource(String const& sFound)
{
    KEL_FUNC();
    // What find gives is the root and the name on disk, which getPath would
    // give again.
    return readFile(sFound);
}

Resource* FilesystemResourceProvider::readFile(String const& sPath) const
{
    KEL_FUNC();
    // A regular file read at once through one descriptor (without blocking
    // on a FIFO, which is no regular file).
    int nFile = open(sPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (nFile >= 0) {
        struct stat info;
        if (fstat(nFile, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 && info.st_size <= INT_MAX) {
            int nSize = (int)info.st_size;
            unsigned char* pData = new unsigned char[nSize > 0 ? nSize : 1];
            int nRead = 0;
            while (nRead < nSize) {
                ssize_t n = ::read(nFile, pData + nRead, (size_t)(nSize - nRead));
                if (n <= 0)
                    break;
                nRead += (int)n;
            }
            if (nRead == nSize) {
                close(nFile);
                return new Resource(nSize, pData, true);
            }
            delete[] pData;
        }
        close(nFile);
    }
    // Anything else goes through File, which names what is wrong.
    File file(sPath, File::MODE_READ);
    int nSize = file.getSize();
    if (nSize < 0)
        nSize = 0;
    unsigned char* pData = new unsigned char[nSize > 0 ? nSize : 1];
    file.read(nSize, pData);
    return new Resource(nSize, pData, true);
}

void FilesystemResourceProvider::beginLookupRun()
{
    KEL_FUNC();
    if (m_bInRun)
        return;
    m_bInRun = true;
    m_nRunIndexStands = -1;
    m_bRunListed = false;
    m_runAnswers.clear();
}

void FilesystemResourceProvider::endLookupRun()
{
    KEL_FUNC();
    m_bInRun = false;
    m_nRunIndexStands = -1;
    m_bRunListed = false;
    m_runAnswers.clear();
}

List<String> FilesystemResourceProvider::getResourceNames()
{
    KEL_FUNC();
    return List<String>();
}

String FilesystemResourceProvider::find(char const* psName)
{
    KEL_FUNC();
    return findFile(getBaseName(psName));
}

String FilesystemResourceProvider::getPath(char const* psName)
{
    KEL_FUNC();
    String sBaseName = getBaseName(psName);
    String sFound = findFile(sBaseName);
    if (sFound.getLength() > 0)
        return sFound;
    return m_sRoot + sBaseName;
}

} // namespace KEL
