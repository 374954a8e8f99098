/*
 * Raises glibc's mmap and trim thresholds, keeping large picture blocks on the heap.
 */
#include "app/picture_memory.h"

#include <malloc.h>

namespace vantrel::app {

void KeepPictureBlocksOnHeap() {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

}  // namespace vantrel::app
