// A fixed-size array of zero-filled elements in pages of its own. The system hands such pages out
// zeroed on first touch, so the parts never written take no memory: the tile grid of a whole map
// costs only the rows of the sectors that arrived. Elements must be trivially copyable with all
// bytes zero meaning a default element.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <type_traits>
#include <utility>

namespace world {

template <typename T>
class ZeroedPages {
    static_assert(std::is_trivially_copyable_v<T>, "zeroed pages hold plain data");

public:
    ZeroedPages() = default;
    // `count` zero elements, or an empty array when the system has no room for them.
    explicit ZeroedPages(size_t count) {
        if (count == 0) return;
        void* pages = ::mmap(nullptr, count * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages == MAP_FAILED) return;
        elements_ = static_cast<T*>(pages);
        count_ = count;
    }
    ~ZeroedPages() { clear(); }
    ZeroedPages(const ZeroedPages&) = delete;
    ZeroedPages& operator=(const ZeroedPages&) = delete;
    ZeroedPages(ZeroedPages&& other) noexcept
        : elements_(std::exchange(other.elements_, nullptr)), count_(std::exchange(other.count_, 0)) {}
    ZeroedPages& operator=(ZeroedPages&& other) noexcept {
        if (this != &other) {
            clear();
            elements_ = std::exchange(other.elements_, nullptr);
            count_ = std::exchange(other.count_, 0);
        }
        return *this;
    }

    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }
    T& operator[](size_t i) { return elements_[i]; }
    const T& operator[](size_t i) const { return elements_[i]; }

    void clear() {
        if (elements_ != nullptr) ::munmap(elements_, count_ * sizeof(T));
        elements_ = nullptr;
        count_ = 0;
    }

private:
    T* elements_ = nullptr;
    size_t count_ = 0;
};

}  // namespace world
