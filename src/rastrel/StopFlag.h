// A flag that another thread raises to end a preview early. It is read with
// relaxed atomic loads, often and cheaply, by the readers, the tool-path walk
// and the drawing; a default one is never raised.
#pragma once

#include <cstdint>

namespace rastrel {

class StopFlag {
public:
    StopFlag() = default;
    explicit StopFlag(const int32_t* flag) : flag_(flag) {}
    bool Raised() const { return flag_ && __atomic_load_n(flag_, __ATOMIC_RELAXED) != 0; }

private:
    const int32_t* flag_ = nullptr;
};

}  // namespace rastrel
