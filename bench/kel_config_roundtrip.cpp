// A configuration-sized round trip: a string-to-string table of 2000 pairs
// plus one 100 KB value (the shape of the configuration file, whose profile
// value is large) written through the object serialiser into a zlib stream
// over a memory stream, and read back. Beside it, zlib's own one-call
// deflate and inflate of the same uncompressed bytes at the same level:
// the difference is what the serialiser, the table and the streams add.
#include "kel/hash_impl.h"
#include "kel/hash_persist.h"
#include "kel/memstream.h"
#include "kel/objectstreamer.h"
#include "kel/zstream.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

typedef KEL::Hash<KEL::String, KEL::String> Table;

// Keys and values like those of a configuration: short dotted names,
// numbers and words; one value of 100 KB of escaped binary-like text.
std::unique_ptr<Table> makeTable()
{
    std::unique_ptr<Table> pTable(new Table(97));
    for (int i = 0; i < 2000; ++i)
        pTable->setAt(KEL::String::format("player%d.option.%d", i % 37, i),
                      KEL::String::format("value %d of %s", i * 7919 % 10007, (i % 3) ? "on" : "off"));
    std::string sBig;
    sBig.reserve(100 * 1024);
    unsigned nSeed = 12345;
    while (sBig.size() < 100 * 1024) {
        nSeed = nSeed * 1103515245u + 12345u;
        char c = (char)(0x20 + (nSeed >> 16) % 0x5F);
        sBig += (nSeed >> 8) % 4 == 0 ? 'A' : c;
    }
    pTable->setAt("profiles", sBig.c_str());
    pTable->rehash();
    return pTable;
}

Table const& table()
{
    static std::unique_ptr<Table> s_pTable = makeTable();
    return *s_pTable;
}

// The object stream of the table, uncompressed.
std::vector<unsigned char> const& plainBytes()
{
    static std::vector<unsigned char> s_bytes = [] {
        KEL::MemStream stream;
        {
            KEL::ObjectStreamer streamer(&stream, false);
            streamer << table();
        }
        return std::vector<unsigned char>(stream.getBuffer(), stream.getBuffer() + stream.getSize());
    }();
    return s_bytes;
}

void writeCompressed(KEL::MemStream& target)
{
    KEL::ZStream zipped(&target, -1);
    KEL::ObjectStreamer streamer(&zipped, false);
    streamer << table();
    // The streamer goes first, then the zlib stream finishes the data.
}

void readCompressed(KEL::MemStream& source, Table& result)
{
    std::unique_ptr<KEL::MemStream> pReader(source.createReader());
    KEL::ZStream zipped(pReader.get(), -1);
    KEL::ObjectStreamer streamer(&zipped, false);
    streamer >> result;
}

void BM_ConfigWrite(benchmark::State& state)
{
    table();
    for (auto _ : state) {
        KEL::MemStream target;
        writeCompressed(target);
        benchmark::DoNotOptimize(target.getBuffer());
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)plainBytes().size());
}
BENCHMARK(BM_ConfigWrite)->Unit(benchmark::kMillisecond);

void BM_ConfigRead(benchmark::State& state)
{
    KEL::MemStream source;
    writeCompressed(source);
    for (auto _ : state) {
        // The read fills a table that the program then keeps: its
        // destruction is not part of the read (inflate's output buffer is
        // not freed either).
        std::unique_ptr<Table> pResult(new Table(97));
        readCompressed(source, *pResult);
        benchmark::DoNotOptimize(pResult.get());
        state.PauseTiming();
        pResult.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)plainBytes().size());
}
BENCHMARK(BM_ConfigRead)->Unit(benchmark::kMillisecond);

void BM_ConfigRoundTrip(benchmark::State& state)
{
    table();
    for (auto _ : state) {
        KEL::MemStream target;
        writeCompressed(target);
        Table result(97);
        readCompressed(target, result);
        if (result.getKeys().getLength() != 2001)
            state.SkipWithError("the table did not come back whole");
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)plainBytes().size());
}
BENCHMARK(BM_ConfigRoundTrip)->Unit(benchmark::kMillisecond);

void BM_RawDeflate(benchmark::State& state)
{
    std::vector<unsigned char> const& plain = plainBytes();
    std::vector<unsigned char> packed(compressBound((uLong)plain.size()));
    for (auto _ : state) {
        uLongf nPacked = (uLongf)packed.size();
        compress2(packed.data(), &nPacked, plain.data(), (uLong)plain.size(), 9);
        benchmark::DoNotOptimize(packed.data());
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)plain.size());
}
BENCHMARK(BM_RawDeflate)->Unit(benchmark::kMillisecond);

void BM_RawInflate(benchmark::State& state)
{
    std::vector<unsigned char> const& plain = plainBytes();
    std::vector<unsigned char> packed(compressBound((uLong)plain.size()));
    uLongf nPacked = (uLongf)packed.size();
    compress2(packed.data(), &nPacked, plain.data(), (uLong)plain.size(), 9);
    std::vector<unsigned char> out(plain.size());
    for (auto _ : state) {
        uLongf nOut = (uLongf)out.size();
        uncompress(out.data(), &nOut, packed.data(), nPacked);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)plain.size());
}
BENCHMARK(BM_RawInflate)->Unit(benchmark::kMillisecond);

void BM_RawRoundTrip(benchmark::State& state)
{
    std::vector<unsigned char> const& plain = plainBytes();
    std::vector<unsigned char> packed(compressBound((uLong)plain.size()));
    std::vector<unsigned char> out(plain.size());
    for (auto _ : state) {
        uLongf nPacked = (uLongf)packed.size();
        compress2(packed.data(), &nPacked, plain.data(), (uLong)plain.size(), 9);
        uLongf nOut = (uLongf)out.size();
        uncompress(out.data(), &nOut, packed.data(), nPacked);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)plain.size());
}
BENCHMARK(BM_RawRoundTrip)->Unit(benchmark::kMillisecond);

} // namespace
