#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace talvex {

void* payload_allocate(std::size_t bytes);
void payload_deallocate(void* p, std::size_t bytes) noexcept;

// Allocates without zero-filling, and asks for huge pages for large buffers: for a payload of
// tens of MiB, first-touch page faults on small pages cost more than decoding it.
template <class T>
class PayloadAllocator {
public:
    using value_type = T;

    PayloadAllocator() = default;
    template <class U>
    explicit PayloadAllocator(const PayloadAllocator<U>& /*other*/) noexcept {}

    T* allocate(std::size_t n) { return static_cast<T*>(payload_allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { payload_deallocate(p, n * sizeof(T)); }

    // Default-initialises: the decoder overwrites every byte it keeps.
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    friend bool operator==(const PayloadAllocator&, const PayloadAllocator&) = default;
};

using Bytes = std::vector<std::uint8_t, PayloadAllocator<std::uint8_t>>;

}  // namespace talvex
