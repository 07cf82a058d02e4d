#include <malloc.h>

#include "store.hpp"

namespace vantrel::store {

void reuse_freed_memory() {
  // glibc hands blocks above its mmap threshold back to the system on free
  // and trims the heap's top above the trim threshold, so each save or load
  // would fault a Document's worth of fresh pages in again. Up to the largest
  // threshold glibc allows, such blocks come from the heap instead, and freed
  // memory stays for the next one.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
}

}  // namespace vantrel::store
