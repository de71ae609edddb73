// Mutex: the engine's lock object. Its implementation comes from the
// platform (IPlatform::createMutex), made as soon as an application with a
// platform exists, or at the first lock when the mutex was built before
// that (a static object, for example).
#ifndef ENGINE_THREADS_H
#define ENGINE_THREADS_H

// What a platform gives a Mutex to lock.
class MutexImpl {
public:
    virtual ~MutexImpl() {}
    virtual void lock() = 0;
    virtual void unlock() = 0;
};

class Mutex {
public:
    Mutex();
    virtual ~Mutex();
    // Makes the implementation first when there is none yet; throws
    // KEL::AssertFailException when there is still no platform to make it.
    virtual void lock();
    // Only after a lock.
    virtual void unlock();

    // Null until a platform made it.
    MutexImpl* getImpl() const { return m_pImpl; }

private:
    Mutex(Mutex const&) = delete;
    Mutex& operator=(Mutex const&) = delete;

    MutexImpl* m_pImpl; // owned
};

#endif // ENGINE_THREADS_H
