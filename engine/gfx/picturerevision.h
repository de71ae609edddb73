// PictureRevision: one count for every change an image's picture can make
// on the screen that its sprite does not show: an image made, its pixels
// rewritten, its canvas or cut changed, a surface's pixels marked
// modified. The video driver compares it from frame to frame to tell a
// picture that must be drawn again from one that stands still.
#ifndef ENGINE_PICTUREREVISION_H
#define ENGINE_PICTUREREVISION_H

#include <atomic>
#include <stdint.h>

namespace PictureRevision {

// Images are made on loader threads too.
inline std::atomic<uint64_t>& counter()
{
    static std::atomic<uint64_t> s_nRevision(0);
    return s_nRevision;
}

inline void note()
{
    counter().fetch_add(1, std::memory_order_relaxed);
}

inline uint64_t get()
{
    return counter().load(std::memory_order_relaxed);
}

} // namespace PictureRevision

#endif // ENGINE_PICTUREREVISION_H
