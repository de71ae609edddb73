// How layout code measures, places and sizes the objects of a table's
// cells: a nested table by its outer box (its frame's border included),
// any other visual object by its own box.
#ifndef ENGINE_VISUALOBJ_H
#define ENGINE_VISUALOBJ_H

#include "engine/gfx/visualobject.h"

void measureObject(IVisualObject* pObject, int* pWidth, int* pHeight);
void placeObject(IVisualObject* pObject, int nX, int nY);
// What the object does with the size is its own: sprites ignore it,
// tables take what their resize flags allow as their minimum size.
void resizeObject(IVisualObject* pObject, int nWidth, int nHeight);

#endif // ENGINE_VISUALOBJ_H
