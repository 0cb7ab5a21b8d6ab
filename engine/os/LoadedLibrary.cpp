#include "engine/os/LoadedLibrary.hpp"

#include <dlfcn.h>

namespace spin {

LoadedLibrary::LoadedLibrary(const char* file) : file_(file) {
    // The library stays loaded for the rest of the run: what it hands out may be in use anywhere.
    handle_ = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        openError_ = why ? why : "cannot load " + file_;
    }
}

void* LoadedLibrary::symbol(const char* name) {
    void* p = handle_ ? dlsym(handle_, name) : nullptr;
    if (handle_ && !p) missing_ += (missing_.empty() ? "" : ", ") + std::string(name);
    return p;
}

std::string LoadedLibrary::problem() const {
    if (!openError_.empty()) return openError_;
    if (!missing_.empty()) return file_ + " lacks " + missing_;
    return {};
}

}  // namespace spin
