// Writes an image as a PNG file (8-bit RGBA, no interlace): the whole
// virtual canvas, with the canvas outside the stored pixels and the pixels
// of the colour key (when the image has one) fully transparent. Pending
// flips are applied to a copy; the image itself is left as it is. The
// insertion point is not part of the file.
#ifndef ENGINE_PNGWRITER_H
#define ENGINE_PNGWRITER_H

class Image;

namespace KEL {
class Stream;
}

void writePNG(Image* pImage, KEL::Stream* pOut);

#endif // ENGINE_PNGWRITER_H
