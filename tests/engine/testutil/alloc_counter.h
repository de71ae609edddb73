// Counts the allocations made through operator new on a thread that turned
// counting on (t_bCountAllocations), for checks that a path allocates
// nothing. It replaces the global allocation functions, so a program
// includes it in exactly one source file.
#ifndef TESTS_ENGINE_ALLOC_COUNTER_H
#define TESTS_ENGINE_ALLOC_COUNTER_H

#include <stdlib.h>

#include <atomic>
#include <new>

thread_local bool t_bCountAllocations = false;
std::atomic<long> s_nAllocations(0);

namespace {
void* countedAlloc(size_t nSize)
{
    if (t_bCountAllocations)
        ++s_nAllocations;
    void* p = malloc(nSize ? nSize : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}
} // namespace

void* operator new(size_t nSize)
{
    return countedAlloc(nSize);
}
void* operator new[](size_t nSize)
{
    return countedAlloc(nSize);
}
void operator delete(void* p) noexcept
{
    free(p);
}
void operator delete[](void* p) noexcept
{
    free(p);
}
void operator delete(void* p, size_t) noexcept
{
    free(p);
}
void operator delete[](void* p, size_t) noexcept
{
    free(p);
}

#endif // TESTS_ENGINE_ALLOC_COUNTER_H
