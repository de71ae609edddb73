// The check every picture file passes before a decoder sees its bytes: the
// format is one the loaders read (PNG, JPEG, BMP, GIF; TGA when the name
// says so, for a TGA has no mark of its own), its size is within
// MAX_PICTURE_SIDE (Image) in either direction, and what its header and
// chunks declare fits in the bytes the file holds. A decoder handed a
// picture that declares more than it holds may spend minutes on it or
// reserve memory for pixels that never come.
#ifndef ENGINE_PICTUREHEADER_H
#define ENGINE_PICTUREHEADER_H

#include "kel/str.h"

#include <stddef.h>

// The width and height a picture's header declares.
struct PictureSize {
    int nWidth;
    int nHeight;
};

// An empty text when the bytes may go to the decoder (their size in
// *pSize when given); else why not, e.g. "chunk IDAT declares 1241513992
// bytes, 89 are left".
KEL::String checkPictureBytes(unsigned char const* pData, size_t nSize, bool bTga, PictureSize* pSize = nullptr);

#endif // ENGINE_PICTUREHEADER_H
