// KEL::LogFile: the append-only stream behind the log file. It keeps only
// the path and opens, appends to and closes the file on every write, so that
// every line is on disk at once. It opens as KEL::FileReplace::openFollowing
// does: never waiting, and only a regular file or a character device.
#ifndef KEL_LOGFILE_H
#define KEL_LOGFILE_H

#include "kel/stream.h"

namespace KEL {

class LogFile : public Stream {
public:
    explicit LogFile(char const* psPath);
    virtual ~LogFile();

    // Throws BadStateException: log files are written only.
    virtual int read(int nSize, void* pBuffer);
    // Appends the bytes to the file (created by the first write); returns
    // the count written, 0 when the file cannot be opened.
    virtual int write(int nSize, void const* pBuffer);
    // tell and seek throw BadStateException.
    virtual int tell();
    virtual void seek(int nPosition);
    // The size of the file, 0 when it cannot be opened.
    virtual int getSize();
    virtual bool supports(int nMode);

    String getFileName() const;
    // The system's error number of the last write that did not reach the
    // file whole (it could not be opened, written or closed), 0 when the
    // last one did or none was made.
    int getLastError() const { return m_nLastError; }
    // Why the last write did not reach the file, in words where the file
    // was not opened ("it is a named pipe"); empty otherwise.
    String getLastFailure() const { return m_sLastFailure; }

private:
    String m_sFileName;
    int m_nLastError;
    String m_sLastFailure;
};

} // namespace KEL

#endif // KEL_LOGFILE_H
