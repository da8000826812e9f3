#pragma once
// Large memory that is filled once from start to end (a file-wide worker's or
// a converter writer's output, the record stream, the plot's points). It is
// marked for transparent huge pages: filling tens of megabytes then takes a
// page fault every 2 MB instead of every 4 KB, which on a virtual machine is
// most of the time of writing it. Where the system has no huge pages the
// memory is plain.
#include <cstddef>
#include <string>

namespace platform {

inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// Marks the whole huge pages inside [p, p + bytes) for huge pages; the memory
// around them may belong to other allocations.
void AdviseHugePages(void* p, std::size_t bytes);

// Maps `bytes` (rounded up to whole huge pages) of zeroed memory marked for
// huge pages; nullptr when the system has no memory for it.
void* MapLargeBlock(std::size_t bytes);
// Gives back a block of MapLargeBlock with the same `bytes`.
void UnmapLargeBlock(void* p, std::size_t bytes);
// The size MapLargeBlock maps for `bytes`.
inline std::size_t LargeBlockSize(std::size_t bytes)
{
    return (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
}

// Makes room for `bytes` characters in text (as reserve does) and marks the
// room for huge pages when it is large.
void ReserveLargeText(std::string& text, std::size_t bytes);

// Memory freed by this process stays with it, up to `bytes` at the top of
// the heap, instead of going back to the system at once: for work that frees
// and takes the same large amount again and again on several threads (a
// software renderer's frames), whose page faults would wait for each other.
void KeepFreedMemory(std::size_t bytes);
// Back to giving freed memory back (the C library's usual threshold), and
// what was kept goes back now.
void GiveBackFreedMemory();
// The freed memory the C library holds goes back to the system now, also
// where it lies between memory still in use; the threshold stays as it is.
void TrimFreedMemory();

} // namespace platform
