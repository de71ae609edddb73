// krfpack: packs a folder into a KRF resource archive, lists an archive and
// extracts one. The build uses it to make the sample packs.
//
//   krfpack pack FOLDER ARCHIVE
//   krfpack list ARCHIVE
//   krfpack extract ARCHIVE FOLDER
//
// Packing takes every regular file below the folder, names it by its path
// relative to the folder with '/' separators, and adds the files in byte
// order of their names, so the same folder always gives the same archive.
#include "kel/callstack.h"
#include "kel/error.h"
#include "kel/file.h"
#include "kel/folders.h"
#include "kel/list_impl.h"
#include "kel/resource.h"
#include "kel/resourcefile.h"
#include "kel/str.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

using KEL::DirEntry;
using KEL::Directory;
using KEL::File;
using KEL::List;
using KEL::ResourceFile;
using KEL::ResourceFileCompiler;
using KEL::ResourceFileEntry;
using KEL::SmartPtr;
using KEL::String;

namespace {

// Folders nested deeper than this below the packed folder are refused.
const int MAX_FOLDER_DEPTH = 64;

const char* const s_psUsage =
    "usage: krfpack pack FOLDER ARCHIVE\n"
    "       krfpack list ARCHIVE\n"
    "       krfpack extract ARCHIVE FOLDER\n"
    "       krfpack --help\n";

const char* const s_psHelp =
    "krfpack: makes, lists and unpacks KRF resource archives (.dat packs).\n"
    "\n"
    "  pack FOLDER ARCHIVE     writes every regular file below FOLDER into a new\n"
    "                          ARCHIVE, named by its path relative to FOLDER with\n"
    "                          '/' separators, in byte order of the names, so the\n"
    "                          same folder always gives the same archive. Links and\n"
    "                          other special files are skipped.\n"
    "  list ARCHIVE            prints one line per entry: its name, its size and its\n"
    "                          compressed size in bytes, separated by tabs.\n"
    "  extract ARCHIVE FOLDER  writes every entry to a file below FOLDER, creating\n"
    "                          the folders it needs. Archives with absolute names or\n"
    "                          '..' parts are refused before anything is written.\n"
    "  --help                  shows this text.\n"
    "\n"
    "Entry names are found without regard to case. A damaged archive is reported\n"
    "with the reader's error text; the exit status is then 1 (2 for bad usage).\n";

// Carries the tool's own refusals. It does not derive from KEL::Exception, so main needs a
// separate handler for it.
class ToolError {
public:
    explicit ToolError(String const& sMessage) : m_sMessage(sMessage) {}
    String m_sMessage;
};

// strcmp compares unsigned byte values and ignores the locale, so 'B' (66) sorts before 'a' (97)
// wherever the tool runs. The repeatable archive order rests on this.
bool compareNames(String a, String b, void*)
{
    // Byte order; never true for equal names, which cannot occur here.
    return strcmp(a, b) < 0;
}

bool compareEntryNames(ResourceFileEntry* a, ResourceFileEntry* b, void*)
{
    return strcmp(a->m_sName, b->m_sName) <= 0;
}

// Puts entries that are neighbours in the archive next to each other, which list needs to work out
// compressed sizes.
bool compareEntryOffsets(ResourceFileEntry* a, ResourceFileEntry* b, void*)
{
    return a->m_nOffset <= b->m_nOffset;
}

// Adds the relative names of every regular file below sFolder to lNames.
void collectFiles(String const& sFolder, String const& sPrefix, int nDepth, List<String>& lNames,
                  List<String>& lSkipped)
{
    KEL_FUNC();
    // The packed folder itself has depth 0, so folders 64 levels below it are still read and the
    // 65th level is refused. This bounds the recursion.
    if (nDepth > MAX_FOLDER_DEPTH)
        throw ToolError(String::format("folders nested deeper than %d levels at '%s'", MAX_FOLDER_DEPTH,
                                       static_cast<char const*>(sFolder)));
    Directory folder(sFolder);
    List<SmartPtr<DirEntry> > lEntries = folder.getEntries();
    int nEntries = lEntries.getLength();
    for (int i = 0; i < nEntries; ++i) {
        SmartPtr<DirEntry> pEntry = lEntries[i];
        String const& sName = pEntry->m_sName;
        // These two entries name the folder itself and its parent; following them would recurse
        // without getting deeper into the tree.
        if (sName == "." || sName == "..")
            continue;
        // sFolder grows as the path on disk and sPrefix as the name in the archive: for
        // "data/gfx/a.png" packed from "data", the prefix is "gfx/" and the stored name
        // "gfx/a.png".
        if (pEntry->m_nType == DirEntry::TYPE_FOLDER)
            collectFiles(sFolder + "/" + sName, sPrefix + sName + "/", nDepth + 1, lNames, lSkipped);
        else if (pEntry->m_nType == DirEntry::TYPE_FILE)
            lNames.addTail(sPrefix + sName);
        else
            lSkipped.addTail(sPrefix + sName);
    }
}

// Collects and sorts all names before the archive is opened, then adds the files one by one.
// Either a finished archive remains or, after an exception, the partial file is removed and the
// exception goes on to main.
int pack(char const* psFolder, char const* psArchive)
{
    KEL_FUNC();
    String sFolder(psFolder);
    // "data//" becomes "data", so joined paths get one separator. The length test keeps a lone
    // "/", which would otherwise become an empty name.
    while (sFolder.getLength() > 1 && sFolder[-1] == '/')
        sFolder = sFolder.left(sFolder.getLength() - 1);
    if (!File::isDirectory(sFolder))
        throw ToolError(String::format("'%s' is not a folder", psFolder));

    List<String> lNames;
    List<String> lSkipped;
    collectFiles(sFolder, "", 0, lNames, lSkipped);
    lNames.customSort(compareNames);
    lSkipped.customSort(compareNames);
    for (int i = 0; i < lSkipped.getLength(); ++i)
        printf("skipped %s (not a regular file)\n", static_cast<char const*>(lSkipped[i]));

    // Opened after the names are collected, so a new archive is not in the list. One left in the
    // folder by an earlier run is, and the real path comparison in the loop drops it, however the
    // path was spelled on the command line.
    SmartPtr<KEL::Stream> pOutput(new File(psArchive, File::MODE_WRITE));
    // An archive written inside the packed folder must not pack itself.
    String sArchiveReal = KEL::getRealPath(psArchive);
    int nFiles = 0;
    // Sizes of single files are int, but their sum can pass the int range, so the totals are long
    // long.
    long long nTotal = 0;
    long long nCompressed = 0;
    try {
        SmartPtr<ResourceFileCompiler> pCompiler(new ResourceFileCompiler(pOutput));
        pCompiler->begin();
        int nNames = lNames.getLength();
        for (int i = 0; i < nNames; ++i) {
            String const& sName = lNames[i];
            String sPath = sFolder + "/" + sName;
            if (KEL::getRealPath(sPath) == sArchiveReal) {
                printf("skipped %s (the archive itself)\n", static_cast<char const*>(sName));
                continue;
            }
            File source(sPath, File::MODE_READ);
            int nSize = source.getSize();
            int nPacked = pCompiler->addFile(&source, sName);
            printf("added %s (%d bytes, %d compressed)\n", static_cast<char const*>(sName), nSize, nPacked);
            ++nFiles;
            nTotal += nSize;
            nCompressed += nPacked;
        }
        // Must come after the last addFile, and stays inside the try block so that a failure here
        // also removes the archive.
        pCompiler->finish();
    } catch (...) {
        // pCompiler has already been destroyed on leaving the try block. Dropping pOutput gives up
        // the tool's own hold on the file before it is removed, as some systems refuse to delete
        // an open file.
        pOutput = SmartPtr<KEL::Stream>();
        File::remove(psArchive);
        throw;
    }
    printf("packed %d files from %s into %s (%lld bytes, %lld compressed)\n", nFiles, psFolder, psArchive, nTotal,
           nCompressed);
    return 0;
}

// The position of the archive's index, read from its header (the reader has
// checked the header already; only the byte order is looked at again).
int readIndexOffset(char const* psArchive)
{
    KEL_FUNC();
    File file(psArchive, File::MODE_READ);
    unsigned char aHeader[12] = {};
    file.read(12, aHeader);
    // Anything but this mark is taken as big-endian, so a ResourceFile must have accepted the
    // archive first, as list makes sure by its order of calls.
    bool bLittleEndian = memcmp(aHeader + 4, "KRF\x01", 4) == 0;
    unsigned int nOffset = 0;
    for (int i = 0; i < 4; ++i) {
        // Goes from the most significant byte to the least. The bytes 10 02 00 00 are read from
        // index 11 down to 8 in a little-endian archive and give 0x210 = 528; a big-endian one
        // stores 00 00 02 10 and is read from 8 up.
        unsigned int nByte = aHeader[8 + (bLittleEndian ? 3 - i : i)];
        nOffset = (nOffset << 8) | nByte;
    }
    return (int)nOffset;
}

int list(char const* psArchive)
{
    KEL_FUNC();
    ResourceFile archive(psArchive);
    List<ResourceFileEntry*>* pEntries = archive.getEntries();
    List<ResourceFileEntry*> lByOffset(*pEntries);
    List<ResourceFileEntry*> lByName(*pEntries);
    // The list is deleted, but not the entries: both copies go on using the same pointers below.
    delete pEntries;

    // Entry data lies in the order the entries were added, without gaps:
    // each entry's compressed bytes end where the next one's begin.
    lByOffset.customSort(compareEntryOffsets);
    KEL::Hash<String, int> hCompressed(97);
    int nCount = lByOffset.getLength();
    int nIndexOffset = readIndexOffset(psArchive);
    for (int i = 0; i < nCount; ++i) {
        ResourceFileEntry* pEntry = lByOffset[i];
        // With offsets 16, 116 and 150 and the index at 190, the sizes are 100, 34 and 40. The
        // last entry has no successor, so the index marks its end.
        int nEnd = i + 1 < nCount ? lByOffset[i + 1]->m_nOffset : nIndexOffset;
        // Stored by name because the printing loop walks the entries in another order.
        hCompressed.setAt(pEntry->m_sName, nEnd - pEntry->m_nOffset);
    }

    lByName.customSort(compareEntryNames);
    long long nTotal = 0;
    for (int i = 0; i < nCount; ++i) {
        ResourceFileEntry* pEntry = lByName[i];
        printf("%s\t%d\t%d\n", static_cast<char const*>(pEntry->m_sName), (int)pEntry->m_nSize,
               hCompressed.getAt(pEntry->m_sName));
        nTotal += pEntry->m_nSize;
    }
    printf("%d entries, %lld bytes\n", nCount, nTotal);
    return 0;
}

// Why a name cannot be extracted safely, or null when it can.
char const* unsafeNameReason(String const& sName)
{
    KEL_FUNC();
    // Has to come first: the tests below read the first and last characters, which an empty name
    // does not have.
    if (sName.getLength() == 0)
        return "empty name";
    if (sName[0] == '/' || sName[0] == '\\')
        return "absolute name";
    // Backslashes count as separators on every platform, so "a\\..\\b" is split and refused just
    // like "a/../b".
    List<String> lParts = sName.replace("\\", "/").split("/");
    if (lParts.getLength() == 0 || sName[-1] == '/' || sName[-1] == '\\')
        return "no file name";
    for (int i = 0; i < lParts.getLength(); ++i) {
        // The whole part must be "..", so a name such as "a..b" passes.
        if (lParts[i] == "..")
            return "'..' part";
    }
    return nullptr;
}

int extract(char const* psArchive, char const* psFolder)
{
    KEL_FUNC();
    ResourceFile archive(psArchive);
    List<ResourceFileEntry*>* pEntries = archive.getEntries();
    List<ResourceFileEntry*> lEntries(*pEntries);
    delete pEntries;
    lEntries.customSort(compareEntryNames);

    int nCount = lEntries.getLength();
    // All names are checked before the first folder is made, so one bad name stops the extraction
    // with nothing written. Merging this loop with the writing loop would lose that.
    for (int i = 0; i < nCount; ++i) {
        String const& sName = lEntries[i]->m_sName;
        if (char const* psReason = unsafeNameReason(sName))
            throw ToolError(String::format("refusing to extract '%s': %s", static_cast<char const*>(sName),
                                           psReason));
    }

    String sFolder(psFolder);
    // An empty argument means the current folder. It also makes sure there is a last character to
    // look at when the slash is added.
    if (sFolder.getLength() == 0)
        sFolder = ".";
    if (!File::isDirectory(sFolder) && !File::mkdir(sFolder))
        throw ToolError(String::format("cannot create the folder '%s'", psFolder));
    if (sFolder[-1] != '/')
        sFolder += "/";

    long long nTotal = 0;
    for (int i = 0; i < nCount; ++i) {
        String const& sName = lEntries[i]->m_sName;
        // Splits the same way as unsafeNameReason, so the parts used here are the parts that were
        // checked. That check also refuses names without parts, which keeps nParts - 1 valid.
        List<String> lParts = sName.replace("\\", "/").split("/");
        String sPath = sFolder;
        int nParts = lParts.getLength();
        // Makes the folders from the top down and leaves the last part for the file:
        // "gfx/ui/a.png" into "out/" needs "out/gfx", then "out/gfx/ui". Folders present from
        // earlier entries are accepted.
        for (int j = 0; j + 1 < nParts; ++j) {
            sPath += lParts[j];
            if (!File::isDirectory(sPath) && !File::mkdir(sPath))
                throw ToolError(String::format("cannot create the folder '%s'", static_cast<char const*>(sPath)));
            sPath += "/";
        }
        sPath += lParts[nParts - 1];
        SmartPtr<KEL::Resource> pResource(archive.getResource(sName));
        File output(sPath, File::MODE_WRITE);
        // A short write counts as a failure. Files extracted before it stay on disk, unlike in
        // pack, which removes its output.
        if (output.write(pResource->getSize(), pResource->getData()) != pResource->getSize())
            throw ToolError(String::format("cannot write '%s'", static_cast<char const*>(sPath)));
        printf("extracted %s (%d bytes)\n", static_cast<char const*>(sName), pResource->getSize());
        nTotal += pResource->getSize();
    }
    printf("extracted %d files from %s into %s (%lld bytes)\n", nCount, psArchive, psFolder, nTotal);
    return 0;
}

int run(int nArgs, char** apArgs)
{
    KEL_FUNC();
    // Help wins wherever it stands, so "pack --help" prints the text instead of running or failing
    // on the argument count.
    for (int i = 1; i < nArgs; ++i) {
        if (strcmp(apArgs[i], "--help") == 0 || strcmp(apArgs[i], "-h") == 0) {
            fputs(s_psHelp, stdout);
            fputs("\n", stdout);
            fputs(s_psUsage, stdout);
            return 0;
        }
    }
    // The empty string matches no command, so a call without arguments falls through to the usage
    // text. The counts compared below include the program name, hence 4 for two operands.
    char const* psCommand = nArgs > 1 ? apArgs[1] : "";
    if (strcmp(psCommand, "pack") == 0 && nArgs == 4)
        return pack(apArgs[2], apArgs[3]);
    if (strcmp(psCommand, "list") == 0 && nArgs == 3)
        return list(apArgs[2]);
    if (strcmp(psCommand, "extract") == 0 && nArgs == 4)
        return extract(apArgs[2], apArgs[3]);
    fputs(s_psUsage, stderr);
    return 2;
}

} // namespace

int main(int nArgs, char** apArgs)
{
    KEL_FUNC();
    try {
        int nStatus = run(nArgs, apArgs);
        fflush(stdout);
        return nStatus;
    } catch (KEL::Exception const& e) {
        // Flushing first puts the progress lines already printed ahead of the error when both
        // streams go to the same place.
        fflush(stdout);
        fprintf(stderr, "krfpack: %s\n", e.getMessage());
    } catch (ToolError const& e) {
        fflush(stdout);
        fprintf(stderr, "krfpack: %s\n", static_cast<char const*>(e.m_sMessage));
    }
    // Reached after either handler; status 2 comes from run alone, for bad usage.
    return 1;
}
