/*
 * Sends each measuring, placing or sizing call to a table's outer-box method or to the object's
 * own, chosen by a dynamic_cast; a null object falls through to the second and is dereferenced, so
 * callers check first.
 */
#include "engine/ui/visualobj.h"

#include "engine/ui/uitable.h"

void measureObject(IVisualObject* pObject, int* pWidth, int* pHeight)
{
    if (Table* pTable = dynamic_cast<Table*>(pObject))
        pTable->getOuterSize(pWidth, pHeight, true);
    else
        pObject->getSize(pWidth, pHeight);
}

void placeObject(IVisualObject* pObject, int nX, int nY)
{
    if (Table* pTable = dynamic_cast<Table*>(pObject))
        pTable->setOuterPosition(nX, nY, true);
    else
        pObject->setPosition(nX, nY);
}

void resizeObject(IVisualObject* pObject, int nWidth, int nHeight)
{
    if (Table* pTable = dynamic_cast<Table*>(pObject))
        pTable->setOuterSize(nWidth, nHeight, true);
    else
        pObject->setSize(nWidth, nHeight);
}
