// Small engine services used by data-file readers and for profiling.
#ifndef ENGINE_HELPERS_H
#define ENGINE_HELPERS_H

class Image;

// A coordinate on one axis of the image's virtual canvas, counted from its
// left edge (bHorizontal) or its top edge, from a position word of a data
// file with an optional offset:
//   "left", "top"         0
//   "center", "middle"    half the canvas width (or height)
//   "right", "bottom"     the canvas width (or height)
//   "contents_center"     the centre of the stored pixels
//   anything else         the word read as a number (atoi)
// The offset is the number from the first "+" on, else from the first "-"
// on ("right-20", "center+5", "-8"). The words are case-sensitive and are
// not tied to an axis: "bottom" on the horizontal axis is the width.
// The number, the offset and the coordinate keep within
// +-KEL::DATA_NUMBER_LIMIT: beyond, FatalErrorException names the word and
// psWhere (the file and line of the reader).
int parsePositionSpec(char const* psSpec, Image* pImage, bool bHorizontal, char const* psWhere = nullptr);

// Prints "CLOCK : <label> : <since last> [acc <since start>]" with the
// processor time in seconds since the previous checkpoint and since the
// program started, on standard output and in the application log.
void clockCheckpoint(char const* psLabel);

#endif // ENGINE_HELPERS_H
