/// @file Handing freed heap memory back to the system.
#pragma once

namespace platform {

/// Gives the memory that the heap holds free (in every thread's arena) back
/// to the system, so that the process's resident size falls after a large
/// amount of data was freed. The C library keeps freed memory for reuse
/// otherwise. Safe on any thread; costs a walk over the heap.
void ReturnFreedMemoryToSystem();

}  // namespace platform
