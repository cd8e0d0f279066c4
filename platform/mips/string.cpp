#include "string.h"

// Byte by byte: the SDK copies at most 20 bytes, and only from a stream that is cut short.
void* memcpy(void* destination, const void* source, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        static_cast<char*>(destination)[i] = static_cast<const char*>(source)[i];
    }
    return destination;
}
