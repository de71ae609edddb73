// Helpers shared by the tests of files, folders, resources and archives: a
// temporary folder removed with everything in it, whole-file reading and
// writing, the names in a folder, and a check of the class and text of a
// KEL exception.
#ifndef TESTS_KEL_FILE_TEST_UTIL_H
#define TESTS_KEL_FILE_TEST_UTIL_H

#include "kel/error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <ftw.h>
#include <iterator>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace filetest {

class TempDir {
public:
    TempDir()
    {
        char aTemplate[] = "/tmp/kel_files_XXXXXX";
        char* psPath = mkdtemp(aTemplate);
        if (psPath)
            m_sPath = psPath;
    }
    ~TempDir()
    {
        if (!m_sPath.empty())
            nftw(m_sPath.c_str(), removeOne, 16, FTW_DEPTH | FTW_PHYS);
    }
    TempDir(TempDir const&) = delete;
    TempDir& operator=(TempDir const&) = delete;

    // The folder, without a trailing '/'.
    std::string const& path() const { return m_sPath; }
    // A path inside the folder.
    std::string operator/(std::string const& sName) const { return m_sPath + "/" + sName; }

private:
    static int removeOne(char const* psPath, struct stat const*, int, struct FTW*)
    {
        ::remove(psPath);
        return 0;
    }

    std::string m_sPath;
};

inline void writeFile(std::string const& sPath, std::string const& sBytes)
{
    std::ofstream out(sPath, std::ios::binary | std::ios::trunc);
    out.write(sBytes.data(), (std::streamsize)sBytes.size());
}

inline std::string readFile(std::string const& sPath)
{
    std::ifstream in(sPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool isFolder(std::string const& sPath)
{
    struct stat info;
    return stat(sPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

inline bool pathExists(std::string const& sPath)
{
    struct stat info;
    return lstat(sPath.c_str(), &info) == 0;
}

// The names in the folder, in order.
inline std::vector<std::string> folderNames(std::string const& sFolder)
{
    std::vector<std::string> names;
    if (DIR* pDir = opendir(sFolder.c_str())) {
        while (dirent* pEntry = readdir(pDir))
            if (strcmp(pEntry->d_name, ".") != 0 && strcmp(pEntry->d_name, "..") != 0)
                names.push_back(pEntry->d_name);
        closedir(pDir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace filetest

// Runs the statement and expects a KEL exception of the class (by its
// getClassName text) with exactly the message.
#define EXPECT_KEL_THROW(statement, className, message)                                  \
    do {                                                                                 \
        bool bThrown_ = false;                                                           \
        try {                                                                            \
            statement;                                                                   \
        } catch (KEL::Exception const& e_) {                                             \
            bThrown_ = true;                                                             \
            EXPECT_STREQ(className, e_.getClassName());                                  \
            EXPECT_EQ(std::string(message), std::string(e_.getMessage()));               \
        }                                                                                \
        EXPECT_TRUE(bThrown_) << "expected " << (className) << " from: " #statement;    \
    } while (0)

#endif // TESTS_KEL_FILE_TEST_UTIL_H
