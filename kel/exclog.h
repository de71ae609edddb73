// The exception log: an optional, process-wide stream to which every
// exception writes a short block about itself while it is being built, so
// that a program can keep a trace of all exceptions raised, including those
// that are caught. It is empty unless a program sets it.
#ifndef KEL_EXCLOG_H
#define KEL_EXCLOG_H

#include "kel/refcount.h"
#include "kel/stream.h"

namespace KEL {

class Exception;

// The exception log stream (a new reference), empty when none is set.
SmartPtr<Stream> getExceptionLog();
// Makes the stream the exception log; an empty pointer switches it off.
// The log holds a reference to its stream.
void setExceptionLog(SmartPtr<Stream> const& pStream);

// Called by the exception constructor once the message, file and line are
// stored: when the log is set, writes the block
//     ---------------------
//     <class name> in file <file>, line <line> : 
//     <message>
//     ---------------------
// (the class name is "Exception": the base part is being built). Write
// failures and exceptions raised while writing are ignored, and an
// exception built while a block is written writes no block of its own.
void writeExceptionLogBlock(Exception const& exception);

} // namespace KEL

#endif // KEL_EXCLOG_H
