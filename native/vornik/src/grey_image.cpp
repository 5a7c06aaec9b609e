#include "grey_image.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vornik {
namespace {

// From half a megapixel on (a frame, a level of the search), whole huge pages; below it the
// ordinary heap, where small crops come and go.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kHugeFrom = kHugePage / 4;

std::size_t hugePagesFor(std::size_t bytes) {
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

} // namespace

std::uint8_t* PixelAllocator::allocate(std::size_t count) {
    if (count < kHugeFrom) return static_cast<std::uint8_t*>(::operator new(count));
    const std::size_t bytes = hugePagesFor(count);
    void* pixels = std::aligned_alloc(kHugePage, bytes);
    if (!pixels) throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
    // Only advice: where the kernel has no huge page to give, it gives small ones.
    madvise(pixels, bytes, MADV_HUGEPAGE);
#endif
    return static_cast<std::uint8_t*>(pixels);
}

void PixelAllocator::deallocate(std::uint8_t* pixels, std::size_t count) noexcept {
    if (count < kHugeFrom)
        ::operator delete(pixels);
    else
        std::free(pixels);
}

} // namespace vornik
