// The picture of the built-in glyph font, "Corvane::SystemFont.png": a PNG
// in the font-image layout of bitmapfont.h, drawn by tools/gen_fontimage.py
// when the program is built and compiled in.
#ifndef ENGINE_SYSTEMFONT_H
#define ENGINE_SYSTEMFONT_H

extern unsigned char const g_acSystemFontPng[];
extern int const g_nSystemFontPngSize;

#endif // ENGINE_SYSTEMFONT_H
