// What the process holds, for the checks and benchmarks of memory: the
// heap in use by the allocator's own count (glibc's statistics, or the
// sanitizer allocator's under AddressSanitizer, which replaces malloc) and
// the resident size the kernel reports.
#ifndef TESTS_ENGINE_HEAP_UTIL_H
#define TESTS_ENGINE_HEAP_UTIL_H

#include <malloc.h>
#include <stddef.h>
#include <stdio.h>

#if defined(__SANITIZE_ADDRESS__)
#define TAV_HEAP_FROM_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAV_HEAP_FROM_SANITIZER 1
#endif
#endif

#ifdef TAV_HEAP_FROM_SANITIZER
// The sanitizer runtime's own count (its header does not come with every
// compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes(void);
#endif

namespace heaputil {

// Bytes handed out and not yet freed, on every thread.
inline size_t heapInUse()
{
#ifdef TAV_HEAP_FROM_SANITIZER
    return __sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// The process's resident size in kB (VmRSS), 0 when it cannot be read.
inline long residentKb()
{
    FILE* pFile = fopen("/proc/self/status", "r");
    if (!pFile)
        return 0;
    char acLine[256];
    long nKb = 0;
    while (fgets(acLine, sizeof acLine, pFile))
        if (sscanf(acLine, "VmRSS: %ld", &nKb) == 1)
            break;
    fclose(pFile);
    return nKb;
}

} // namespace heaputil

#endif // TESTS_ENGINE_HEAP_UTIL_H
