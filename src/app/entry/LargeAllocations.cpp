// The program's operator new: the C library's allocation, and a large block
// (8 MB and more: the editor component's text and style buffers of a big
// program, which it zero-fills as it makes them, a copy of a program's text,
// a plot's vectors) marked for transparent huge pages before anything is
// written to it. Filled, such a block takes a page fault every 2 MB instead
// of every 4 KB; on a virtual machine the 4 KB faults of a 40 MB program's
// buffers were a fifth of the processor time of opening it. Freeing is the C
// library's, as with the default operator new. Linked into the program and
// the benches that stand for it, not into the libraries.
#include <cstddef>
#include <cstdlib>
#include <new>

#include "platform/LargeMemory.h"

namespace {

constexpr std::size_t kAdviseFrom = std::size_t{8} << 20;

void* Allocate(std::size_t n)
{
    if (n == 0)
        n = 1;
    for (;;) {
        if (void* p = std::malloc(n)) {
            if (n >= kAdviseFrom)
                platform::AdviseHugePages(p, n);
            return p;
        }
        const std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

} // namespace

void* operator new(std::size_t n)
{
    return Allocate(n);
}

void* operator new[](std::size_t n)
{
    return Allocate(n);
}
