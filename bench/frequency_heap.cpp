// Counts the heap bytes the frequency benchmark holds, so that it can print the most a check held
// at once. Apart from the benchmark, so that the compiler never sees these next to the
// allocations it pairs them with.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

std::atomic<std::size_t> g_heapBytes{0};
std::atomic<std::size_t> g_heapPeak{0};

namespace {

// Every block carries its size in front, so that the count stays right whatever delete is called.
constexpr std::size_t kHeader = alignof(std::max_align_t);

} // namespace

void *operator new(std::size_t size)
{
    auto *block = static_cast<unsigned char *>(std::malloc(size + kHeader));
    if (!block)
        throw std::bad_alloc();
    *reinterpret_cast<std::size_t *>(block) = size;
    const std::size_t now = g_heapBytes += size;
    std::size_t peak = g_heapPeak.load();
    while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now)) {
    }
    return block + kHeader;
}

void operator delete(void *pointer) noexcept
{
    if (!pointer)
        return;
    auto *block = static_cast<unsigned char *>(pointer) - kHeader;
    g_heapBytes -= *reinterpret_cast<std::size_t *>(block);
    std::free(block);
}

void operator delete(void *pointer, std::size_t) noexcept { operator delete(pointer); }

// Every other form goes through the two above, so that no block is made by one allocator and
// freed by another (a sanitizer replaces whatever forms are left to the library).
void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    try {
        return operator new(size);
    } catch (...) {
        return nullptr;
    }
}

void *operator new[](std::size_t size) { return operator new(size); }

void *operator new[](std::size_t size, const std::nothrow_t &tag) noexcept
{
    return operator new(size, tag);
}

void operator delete(void *pointer, const std::nothrow_t &) noexcept { operator delete(pointer); }

void operator delete[](void *pointer) noexcept { operator delete(pointer); }

void operator delete[](void *pointer, std::size_t) noexcept { operator delete(pointer); }

void operator delete[](void *pointer, const std::nothrow_t &) noexcept { operator delete(pointer); }
