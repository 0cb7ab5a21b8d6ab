#pragma once
// A shared library opened the first time it is needed rather than linked: a library linked is
// loaded and relocated at every start, before the first frame, and stays resident whether or
// not the run uses it.
#include <string>

namespace spin {

class LoadedLibrary {
public:
    // Opens `file` (a soname such as "librsvg-2.so.2"); see problem() for how that went.
    explicit LoadedLibrary(const char* file);
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    // Points `out` at the library's function `name` (searched in the library and what it
    // brings with it); a name not found is remembered for problem().
    template <class F>
    void resolve(const char* name, F& out) {
        out = reinterpret_cast<F>(symbol(name));
    }
    // Empty when the library opened and every name resolved; else why not.
    std::string problem() const;

private:
    void* symbol(const char* name);

    std::string file_;
    void* handle_ = nullptr;
    std::string openError_;
    std::string missing_;
};

// The functions of `file` gathered into one T by `resolveAll`, the library opened once for the
// run (on the first call, from whichever thread); nullptr with the reason when it is missing or
// lacks one of them.
template <class T>
const T* openOnce(const char* file, void (*resolveAll)(LoadedLibrary&, T&), std::string* error) {
    static std::string failure;
    static const T* loaded = [&]() -> const T* {
        static LoadedLibrary lib(file);
        static T functions;
        resolveAll(lib, functions);
        failure = lib.problem();
        return failure.empty() ? &functions : nullptr;
    }();
    if (!loaded && error) *error = failure;
    return loaded;
}

}  // namespace spin
