// Named blocks of bytes (KEL::Resource) and the sources that serve them
// (KEL::ResourceProvider): resources added in memory, and the files of one
// folder. The packed archive, the third kind of source, is in
// "kel/resourcefile.h".
//
// Names: the memory provider (like the archive) compares names without
// regard to case, lower-casing them with String::toLower; the folder provider
// drops any folder part of a name and looks for the remaining file name in
// its root folder.
#ifndef KEL_RESOURCE_H
#define KEL_RESOURCE_H

#include "kel/hash_impl.h"
#include "kel/list_impl.h"
#include "kel/refcount.h"
#include "kel/str.h"

#include <stdint.h>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace KEL {

class MemStream;

class Resource : public RefCountedObject {
public:
    // Takes the bytes as given; a null pData makes the resource allocate
    // nSize bytes of its own (contents not set). With bOwns set the
    // destructor frees the bytes with array delete, so owned bytes must come
    // from new unsigned char[] (or new char[]).
    Resource(int nSize, void* pData, bool bOwns);
    virtual ~Resource();

    void* getData() const { return m_pData; }
    int getSize() const { return m_nSize; }

    // The bytes up to the first zero byte, at most getSize() of them.
    String toString() const;
    // A new read-only memory stream over the bytes, owned by the caller; it
    // does not hold a reference to the resource, which must outlive it.
    MemStream* createStream() const;

private:
    Resource(Resource const&) = delete;
    Resource& operator=(Resource const&) = delete;

    void* m_pData;    // never null
    int32_t m_nSize;
    bool m_bOwn;
};

// A source of resources. Not reference-counted: whoever registers a provider
// owns it and deletes it through this base.
class ResourceProvider {
public:
    ResourceProvider();
    virtual ~ResourceProvider();

    // Whether getResource would find the name.
    virtual bool exists(char const* psName) = 0;
    // The resource of the name (who owns it, and what happens when it is
    // missing, depends on the provider).
    virtual Resource* getResource(char const* psName) = 0;
    // The names the provider can enumerate.
    virtual List<String> getResourceNames() = 0;
    // The name or file path under which the provider finds the resource.
    virtual String getPath(char const* psName) = 0;
    // The path getPath gives when exists holds, else the empty string: one
    // lookup where a provider can answer both at once.
    virtual String find(char const* psName);
    // The resource at a path find has just given: getResource of it, which
    // a provider may serve without looking the name up again.
    virtual Resource* getFoundResource(String const& sFound);

    // A run of lookups, such as a picture and its side files: from
    // beginLookupRun to endLookupRun the provider may answer from what it
    // saw of its source in the run instead of looking again (the same name
    // the same answer, a name its first look ruled out still missing).
    // Nothing that changes the source should happen inside a run. The
    // caller pairs the calls; a second begin without an end continues the
    // run.
    virtual void beginLookupRun();
    virtual void endLookupRun();
};

// Resources added in memory, found by their lower-cased names.
class MemoryResourceProvider : public ResourceProvider {
public:
    MemoryResourceProvider();
    virtual ~MemoryResourceProvider();

    virtual bool exists(char const* psName);
    // The pointer the table holds (the provider keeps its reference); a
    // missing name throws FatalErrorException "Hash key not found : ...".
    virtual Resource* getResource(char const* psName);
    // The lower-cased names.
    virtual List<String> getResourceNames();
    // The name unchanged.
    virtual String getPath(char const* psName);
    // The name when it is stored, with one look at the table.
    virtual String find(char const* psName);

    // Stores the resource under the lower-cased name, taking a reference; a
    // resource already stored under that name is released.
    virtual void addResource(char const* psName, Resource* pResource);

private:
    Hash<String, SmartPtr<Resource> > m_hResources;
};

// The files of one folder, each served by its file name (the last part of
// the name asked for). When no file has exactly that name, the file whose
// name matches without regard to case is served, so data made on a
// case-blind file system works unchanged. Empty, "." and ".." file names
// are never found.
class FilesystemResourceProvider : public ResourceProvider {
public:
    // Keeps the root and appends '/' unless it ends in '/' or '\\' (an empty
    // root stays empty and means the working folder).
    explicit FilesystemResourceProvider(char const* psRoot);
    virtual ~FilesystemResourceProvider();

    // The part of the name after its last '/' or '\\'; the whole name when
    // it holds neither.
    String getBaseName(char const* psName) const;

    virtual bool exists(char const* psName);
    // Reads the whole file into a new resource owned by the caller; a
    // missing file throws FileAccessException.
    virtual Resource* getResource(char const* psName);
    // Always empty: a folder is not enumerated.
    virtual List<String> getResourceNames();
    // The root followed by the file name (the name the file has on disk
    // when only a case-blind match exists).
    virtual String getPath(char const* psName);
    // The file served for the name, looked up once.
    virtual String find(char const* psName);
    // Reads the file find gave without looking for it again.
    virtual Resource* getFoundResource(String const& sFound);

    // Within a run the folder's listing is checked against the folder at
    // most once, and each name is looked for once.
    virtual void beginLookupRun();
    virtual void endLookupRun();

    String const& getRoot() const { return m_sRoot; }

private:
    // The path of the file served for a base name, or the empty string when
    // there is none (in a run, the answer the run already gave).
    String findFile(String const& sBaseName) const;
    // The same looked for in the folder (sKey: the name lower-cased), when
    // the index does not rule it out.
    String lookFor(String const& sBaseName, std::string const& sKey) const;
    // Lists the folder again unless the index still stands for it (in a
    // run, looks at the folder once).
    void refreshIndex() const;
    // Whether the index still stands for the folder: made from a listing
    // that could tell later changes, and the folder's time stamp the same.
    // In a run: what the run's first look at the folder found (a listing
    // made in the run stands for it).
    bool indexStands() const;
    // The folder to list ("." for an empty root).
    char const* folderPath() const;
    // The whole file at the path, owned by the caller.
    Resource* readFile(String const& sPath) const;

    String m_sRoot;
    // The case-blind index of the folder: every lower-cased file name with
    // the names on disk that lower-case to it, in byte order. It is made
    // when first needed and again whenever the folder's modification time
    // differs from the one it was made at, or when that time was too recent
    // to tell a later change within the same tick.
    mutable std::unordered_map<std::string, std::vector<std::string> > m_index;
    // The names in the index that the listing gave as regular files (no
    // links), as they are on disk.
    mutable std::unordered_set<std::string> m_regularFiles;
    mutable bool m_bIndexValid;
    mutable int64_t m_nIndexTime; // nanoseconds

    // The run of lookups under way: whether there is one, what the check
    // of the index against the folder gave in it (-1 before the first),
    // whether the folder was looked at for a listing in it, and the answer
    // for each base name the run had to look for in the folder (names the
    // index rules out are not kept).
    bool m_bInRun;
    mutable int m_nRunIndexStands;
    mutable bool m_bRunListed;
    mutable std::unordered_map<std::string, String> m_runAnswers;
};

} // namespace KEL

#endif // KEL_RESOURCE_H
