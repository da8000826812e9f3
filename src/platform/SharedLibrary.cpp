/*
 * Holds one dlopen handle with a single owner. Both load functions end in loadFromDir, which first
 * frees the library held before, then checks name and folder, and calls dlopen with the full path
 * only after that. Addresses from symbol() are good only while the handle stays open.
 */
#include "platform/SharedLibrary.h"

#include "platform/Folders.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <utility>

namespace platform {

SharedLibrary::SharedLibrary(SharedLibrary&& o) noexcept
    : handle_(std::exchange(o.handle_, nullptr)), path_(std::move(o.path_)), error_(std::move(o.error_))
{
}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& o) noexcept
{
    // Moving an object onto itself must skip free(), which would close the library being kept.
    if (this != &o) {
        free();
        handle_ = std::exchange(o.handle_, nullptr);
        path_ = std::move(o.path_);
        error_ = std::move(o.error_);
    }
    return *this;
}

bool SharedLibrary::loadFromProgramDir(const std::string& name, unsigned flags)
{
    return loadFromDir(programDir(), name, flags);
}

bool SharedLibrary::loadFromDir(const std::string& dir, const std::string& name, unsigned flags)
{
    free();
    error_.clear();
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        error_ = "not a plain library name: " + name;
        return false;
    }
    if (dir.empty() || dir.front() != '/') {
        error_ = "library folder is not absolute: " + dir;
        return false;
    }
    path_ = joinPath(dir, name);
    struct stat st;
    if (::stat(path_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error_ = "library not found: " + path_;
        return false;
    }
    // RTLD_NOW binds all functions at once, so an unresolved one fails here and not at a later
    // call.
    int mode = RTLD_NOW | ((flags & Global) ? RTLD_GLOBAL : RTLD_LOCAL);
#ifdef RTLD_DEEPBIND
    if (flags & DeepBind)
        mode |= RTLD_DEEPBIND;
#endif
    ::dlerror();
    handle_ = ::dlopen(path_.c_str(), mode);
    if (!handle_) {
        // dlerror() gives its text once and then clears it, so the pointer is kept for both uses.
        const char* e = ::dlerror();
        error_ = e ? e : "cannot load " + path_;
        return false;
    }
    return true;
}

void* SharedLibrary::symbol(const char* name) const
{
    if (!handle_)
        return nullptr;
    return ::dlsym(handle_, name);
}

void SharedLibrary::free()
{
    if (handle_) {
        ::dlclose(handle_);
        handle_ = nullptr;
    }
}

} // namespace platform
