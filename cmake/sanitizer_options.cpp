// The defaults of AddressSanitizer and its leak checker for every program
// of a sanitizer build; ASAN_OPTIONS, where set, adds to them.
//
// intercept_tls_get_addr=0: the runtimes of GCC up to 13 and LLVM up to 16
// intercept __tls_get_addr and, where a block of dynamic thread-local
// storage happens to start 16 bytes into a page, take the block for the
// header a glibc older than 2.25 put before it and read the two words
// before it as an address and a length. The leak checker's tracer, which
// stops every thread at exit, then reads memory that is not there and dies
// ("Tracer caught signal 11"), failing a program whose every test passed.
// Mesa's software renderer, loaded at run time with thread-local storage of
// its own, brings such blocks into every window test. With the option the
// runtime leaves __tls_get_addr alone; the leak checker then does not look
// into dynamic thread-local storage, which holds no pointer of ours. The
// option can go once the runtimes are newer than GCC 13 and LLVM 16.
extern "C" char const* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
