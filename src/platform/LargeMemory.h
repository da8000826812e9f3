#pragma once
// Room for a large text that is written once from start to end (a file-wide
// worker's or a converter writer's whole output). The room is marked for
// transparent huge pages: filling tens of megabytes then takes a page fault
// every 2 MB instead of every 4 KB, which on a virtual machine is most of the
// time of writing the text. Where the system has no huge pages the room is
// plain; the text itself is an ordinary std::string either way.
#include <cstddef>
#include <string>

namespace platform {

// Makes room for `bytes` characters in text (as reserve does) and marks the
// room for huge pages when it is large.
void ReserveLargeText(std::string& text, std::size_t bytes);

} // namespace platform
