#pragma once
// A shared library loaded from the program's own folder only: the name is a
// plain file name ("plexa3.so"), never searched in the working folder or the
// library path. Freed when the object ends (or by free()).
//
// DeepBind makes the library prefer its own dependencies' symbols over those
// already in the process (rastrel.so needs its OSMesa GL, not the GL that Qt
// has loaded).
#include <string>

namespace platform {

class SharedLibrary {
public:
    enum Flags : unsigned { Default = 0, DeepBind = 1, Global = 2 };

    SharedLibrary() = default;
    ~SharedLibrary() { free(); }
    SharedLibrary(SharedLibrary&& o) noexcept;
    SharedLibrary& operator=(SharedLibrary&& o) noexcept;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Loads name from programDir(). False (with error()) when name is not a
    // plain file name, the file is missing or cannot be loaded.
    bool loadFromProgramDir(const std::string& name, unsigned flags = Default);
    // Loads name from the given folder (the same rules; for tests and tools).
    bool loadFromDir(const std::string& dir, const std::string& name, unsigned flags = Default);

    bool loaded() const { return handle_ != nullptr; }
    // The export's address, nullptr when absent (or nothing loaded).
    void* symbol(const char* name) const;
    template <typename Fn> Fn function(const char* name) const
    {
        return reinterpret_cast<Fn>(symbol(name));
    }
    void free();
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }

private:
    void* handle_ = nullptr;
    std::string path_;
    std::string error_;
};

} // namespace platform
