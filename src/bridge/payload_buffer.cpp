#include "bridge/payload_buffer.hpp"

#include <cstdlib>

#include <sys/mman.h>

namespace talvex {
namespace {

constexpr std::size_t huge_page = std::size_t{2} << 20;

}  // namespace

void* payload_allocate(std::size_t bytes) {
    if (bytes < huge_page) {
        return ::operator new(bytes);
    }
    const std::size_t rounded = (bytes + huge_page - 1) / huge_page * huge_page;
    void* p = std::aligned_alloc(huge_page, rounded);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    // Only a hint: without huge pages the buffer works the same, more slowly.
    ::madvise(p, rounded, MADV_HUGEPAGE);
    return p;
}

void payload_deallocate(void* p, std::size_t bytes) noexcept {
    if (bytes < huge_page) {
        ::operator delete(p);
    } else {
        std::free(p);
    }
}

}  // namespace talvex
