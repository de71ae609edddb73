// KRF archive speed against plain zlib: inflating a 4 MB entry through the
// archive reader against zlib's uncompress of the same compressed bytes, and
// packing a 20 MB folder against compress2 at level 9 of the same files.
#include "kel/file.h"
#include "kel/resource.h"
#include "kel/resourcefile.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <fstream>
#include <ftw.h>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

const size_t ENTRY_SIZE = 4 * 1024 * 1024;
const int FOLDER_FILES = 40;
const size_t FOLDER_FILE_SIZE = 512 * 1024; // 40 files, 20 MB

// Bytes that compress like game data: runs of text-like symbols with
// stretches of noise.
std::string sampleBytes(size_t nSize, uint32_t nSeed)
{
    std::string s(nSize, '\0');
    uint32_t n = nSeed;
    for (size_t i = 0; i < nSize; ++i) {
        n = n * 1664525u + 1013904223u;
        bool bNoise = ((i >> 12) & 7) == 0;
        s[i] = bNoise ? (char)(n >> 24) : (char)('a' + (n >> 24) % 16);
    }
    return s;
}

int removeOne(char const* psPath, struct stat const*, int, struct FTW*)
{
    ::remove(psPath);
    return 0;
}

void writeFile(std::string const& sPath, std::string const& sBytes)
{
    std::ofstream out(sPath, std::ios::binary | std::ios::trunc);
    out.write(sBytes.data(), (std::streamsize)sBytes.size());
}

// The benchmark's files, made once in a temporary folder and removed at exit.
struct Workspace {
    std::string sRoot;
    std::string sArchive;            // holds "big.bin" of ENTRY_SIZE bytes
    std::string sEntryCompressed;    // that entry's zlib stream
    std::string sFolder;             // FOLDER_FILES files
    std::vector<std::string> files;  // their names, in packing order
    std::vector<std::string> contents;

    Workspace()
    {
        char aTemplate[] = "/tmp/bench_krf_XXXXXX";
        sRoot = mkdtemp(aTemplate);
        sArchive = sRoot + "/big.dat";
        {
            KEL::SmartPtr<KEL::Stream> pOutput(new KEL::File(sArchive.c_str(), KEL::File::MODE_WRITE));
            KEL::ResourceFileCompiler compiler(pOutput);
            compiler.begin();
            std::string sSource = sRoot + "/big.bin";
            writeFile(sSource, sampleBytes(ENTRY_SIZE, 7));
            KEL::File source(sSource.c_str(), KEL::File::MODE_READ);
            int nCompressed = compiler.addFile(&source, "big.bin");
            compiler.finish();
            std::ifstream in(sArchive, std::ios::binary);
            in.seekg(12);
            sEntryCompressed.resize((size_t)nCompressed);
            in.read(&sEntryCompressed[0], nCompressed);
        }
        sFolder = sRoot + "/folder";
        mkdir(sFolder.c_str(), 0777);
        for (int i = 0; i < FOLDER_FILES; ++i) {
            char aName[32];
            snprintf(aName, sizeof(aName), "file%02d.bin", i);
            files.push_back(aName);
            contents.push_back(sampleBytes(FOLDER_FILE_SIZE, 100 + (uint32_t)i));
            writeFile(sFolder + "/" + aName, contents.back());
        }
    }
    ~Workspace() { nftw(sRoot.c_str(), removeOne, 16, FTW_DEPTH | FTW_PHYS); }
};

Workspace& workspace()
{
    static Workspace s_workspace;
    return s_workspace;
}

void BM_ArchiveReadEntry4MB(benchmark::State& state)
{
    Workspace& ws = workspace();
    KEL::ResourceFile archive(ws.sArchive.c_str());
    for (auto _ : state) {
        KEL::SmartPtr<KEL::Resource> pResource(archive.getResource("big.bin"));
        benchmark::DoNotOptimize(pResource->getData());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)ENTRY_SIZE);
}
BENCHMARK(BM_ArchiveReadEntry4MB)->Unit(benchmark::kMillisecond);

void BM_ZlibUncompress4MB(benchmark::State& state)
{
    Workspace& ws = workspace();
    std::vector<unsigned char> output(ENTRY_SIZE);
    for (auto _ : state) {
        uLongf nSize = (uLongf)output.size();
        int nResult = uncompress(output.data(), &nSize, (Bytef const*)ws.sEntryCompressed.data(),
                                 (uLong)ws.sEntryCompressed.size());
        if (nResult != Z_OK || nSize != ENTRY_SIZE)
            state.SkipWithError("uncompress failed");
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)ENTRY_SIZE);
}
BENCHMARK(BM_ZlibUncompress4MB)->Unit(benchmark::kMillisecond);

void BM_ArchivePackFolder20MB(benchmark::State& state)
{
    Workspace& ws = workspace();
    std::string sOutput = ws.sRoot + "/packed.dat";
    for (auto _ : state) {
        KEL::SmartPtr<KEL::Stream> pOutput(new KEL::File(sOutput.c_str(), KEL::File::MODE_WRITE));
        KEL::ResourceFileCompiler compiler(pOutput);
        compiler.begin();
        for (std::string const& sName : ws.files) {
            KEL::File source((ws.sFolder + "/" + sName).c_str(), KEL::File::MODE_READ);
            compiler.addFile(&source, sName.c_str());
        }
        compiler.finish();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * FOLDER_FILES * (int64_t)FOLDER_FILE_SIZE);
}
BENCHMARK(BM_ArchivePackFolder20MB)->Unit(benchmark::kMillisecond);

void BM_ZlibCompress2Level9Folder20MB(benchmark::State& state)
{
    Workspace& ws = workspace();
    std::vector<unsigned char> output(compressBound((uLong)FOLDER_FILE_SIZE));
    for (auto _ : state) {
        for (std::string const& sContents : ws.contents) {
            uLongf nSize = (uLongf)output.size();
            if (compress2(output.data(), &nSize, (Bytef const*)sContents.data(), (uLong)sContents.size(), 9) != Z_OK)
                state.SkipWithError("compress2 failed");
            benchmark::DoNotOptimize(output.data());
        }
    }
    state.SetBytesProcessed((int64_t)state.iterations() * FOLDER_FILES * (int64_t)FOLDER_FILE_SIZE);
}
BENCHMARK(BM_ZlibCompress2Level9Folder20MB)->Unit(benchmark::kMillisecond);

} // namespace
