/// @file Handing freed heap memory back to the system, with glibc's malloc_trim.
#include "platform/memory.h"

#include <malloc.h>

namespace platform {

void ReturnFreedMemoryToSystem()
{
    // Trims the top of every arena and releases whole free pages inside them.
    malloc_trim(0);
}

}  // namespace platform
