// KRF archive speed against plain zlib: reading an entry of 64 KiB, 1 MiB
// and 4 MiB through the archive reader (BM_ArchiveReadEntry/size) against
// zlib's uncompress of the same compressed bytes already in memory
// (BM_ZlibUncompress/size, the limit) and against a bare reader that reads
// the compressed bytes from the file, makes one new buffer and uncompresses
// into it (BM_BareReadUncompress/size); and packing a 20 MB folder against
// compress2 at level 9 of the same files.
#include "kel/file.h"
#include "kel/resource.h"
#include "kel/resourcefile.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <fstream>
#include <memory>
#include <stdio.h>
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
// The entries of the archive, by benchmark argument.
const size_t ENTRY_SIZES[] = {64 * 1024, 1024 * 1024, ENTRY_SIZE};
char const* const ENTRY_NAMES[] = {"small.bin", "mid.bin", "big.bin"};
const int ENTRIES = 3;

struct Workspace {
    std::string sRoot;
    std::string sArchive;            // holds the entries of ENTRY_NAMES
    std::string sEntryCompressed;    // the 4 MB entry's zlib stream
    std::string asCompressed[ENTRIES]; // each entry's zlib stream
    long anOffsets[ENTRIES];          // and where it starts in the archive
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
            int anCompressed[ENTRIES];
            for (int i = 0; i < ENTRIES; ++i) {
                std::string sSource = sRoot + "/" + ENTRY_NAMES[i];
                writeFile(sSource, sampleBytes(ENTRY_SIZES[i], 7 + (uint32_t)i));
                KEL::File source(sSource.c_str(), KEL::File::MODE_READ);
                anCompressed[i] = compiler.addFile(&source, ENTRY_NAMES[i]);
            }
            compiler.finish();
            // The entries follow the 12-byte header one after the other.
            std::ifstream in(sArchive, std::ios::binary);
            long nOffset = 12;
            for (int i = 0; i < ENTRIES; ++i) {
                anOffsets[i] = nOffset;
                in.seekg(nOffset);
                asCompressed[i].resize((size_t)anCompressed[i]);
                in.read(&asCompressed[i][0], anCompressed[i]);
                nOffset += anCompressed[i];
            }
            sEntryCompressed = asCompressed[ENTRIES - 1];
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

void BM_ArchiveReadEntry(benchmark::State& state)
{
    Workspace& ws = workspace();
    int nEntry = (int)state.range(0);
    KEL::ResourceFile archive(ws.sArchive.c_str());
    for (auto _ : state) {
        KEL::SmartPtr<KEL::Resource> pResource(archive.getResource(ENTRY_NAMES[nEntry]));
        if ((size_t)pResource->getSize() != ENTRY_SIZES[nEntry])
            state.SkipWithError("the entry came back short");
        benchmark::DoNotOptimize(pResource->getData());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)ENTRY_SIZES[nEntry]);
}
BENCHMARK(BM_ArchiveReadEntry)->DenseRange(0, ENTRIES - 1)->Unit(benchmark::kMicrosecond);

void BM_ZlibUncompress(benchmark::State& state)
{
    Workspace& ws = workspace();
    int nEntry = (int)state.range(0);
    std::string const& sCompressed = ws.asCompressed[nEntry];
    std::vector<unsigned char> output(ENTRY_SIZES[nEntry]);
    for (auto _ : state) {
        uLongf nSize = (uLongf)output.size();
        int nResult = uncompress(output.data(), &nSize, (Bytef const*)sCompressed.data(), (uLong)sCompressed.size());
        if (nResult != Z_OK || nSize != ENTRY_SIZES[nEntry])
            state.SkipWithError("uncompress failed");
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)ENTRY_SIZES[nEntry]);
}
BENCHMARK(BM_ZlibUncompress)->DenseRange(0, ENTRIES - 1)->Unit(benchmark::kMicrosecond);

// What any reader of the archive must do: read the compressed bytes from
// the open file, make the result buffer, uncompress into it.
void BM_BareReadUncompress(benchmark::State& state)
{
    Workspace& ws = workspace();
    int nEntry = (int)state.range(0);
    size_t nCompressed = ws.asCompressed[nEntry].size();
    FILE* pFile = fopen(ws.sArchive.c_str(), "rb");
    std::vector<unsigned char> input(nCompressed);
    for (auto _ : state) {
        fseek(pFile, ws.anOffsets[nEntry], SEEK_SET);
        if (fread(input.data(), 1, nCompressed, pFile) != nCompressed)
            state.SkipWithError("short read");
        std::unique_ptr<unsigned char[]> pOutput(new unsigned char[ENTRY_SIZES[nEntry]]);
        uLongf nSize = (uLongf)ENTRY_SIZES[nEntry];
        if (uncompress(pOutput.get(), &nSize, input.data(), (uLong)nCompressed) != Z_OK)
            state.SkipWithError("uncompress failed");
        benchmark::DoNotOptimize(pOutput.get());
    }
    fclose(pFile);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)ENTRY_SIZES[nEntry]);
}
BENCHMARK(BM_BareReadUncompress)->DenseRange(0, ENTRIES - 1)->Unit(benchmark::kMicrosecond);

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
