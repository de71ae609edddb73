// Service<T>: the one installed implementation of a service interface T
// through which the engine's lower folders (gfx, sound, anim, ui) reach
// what only the application has: its pictures, resources, sounds, texts,
// theme and log. The interfaces are declared next to the folder that uses
// them; the application implements them and installs itself at its start
// (and uninstalls at its end). A test of a lower folder may install a
// small fake instead of a whole application. Null while none is installed.
#ifndef ENGINE_SERVICE_H
#define ENGINE_SERVICE_H

template <class T>
class Service {
public:
    static T* get() { return s_pService; }
    static void install(T* pService) { s_pService = pService; }
    // Only when pService is the one installed.
    static void uninstall(T* pService)
    {
        if (s_pService == pService)
            s_pService = nullptr;
    }

private:
    static inline T* s_pService = nullptr;
};

#endif // ENGINE_SERVICE_H
