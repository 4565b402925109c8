#pragma once
// A large buffer that starts as zeros without writing them: its pages come from the kernel's
// zero page and cost nothing until a command writes them. A work plane is 15 MB, and most
// pictures touch a small part of it; filling it with zeros took longer than the picture.

#include <sys/mman.h>

#include <cstddef>
#include <cstring>
#include <new>
#include <utility>

namespace tesmar::display {

template <class T>
class ZeroedBuffer {
  public:
    explicit ZeroedBuffer(std::size_t count) : count_(count), data_(map(count)) {}
    ZeroedBuffer(const ZeroedBuffer& other) : count_(other.count_), data_(map(other.count_)) {
        std::memcpy(data_, other.data_, bytes());
    }
    ZeroedBuffer(ZeroedBuffer&& other) noexcept
        : count_(std::exchange(other.count_, 0)), data_(std::exchange(other.data_, nullptr)) {}
    ZeroedBuffer& operator=(ZeroedBuffer other) noexcept {
        std::swap(count_, other.count_);
        std::swap(data_, other.data_);
        return *this;
    }
    ~ZeroedBuffer() {
        if (data_) ::munmap(data_, bytes());
    }

    // Zeros again: the pages written are handed back and read as zeros from now on.
    void clear() {
        if (data_ && ::madvise(data_, bytes(), MADV_DONTNEED) != 0) std::memset(data_, 0, bytes());
    }

    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    std::size_t size() const { return count_; }

  private:
    std::size_t bytes() const { return count_ * sizeof(T); }
    static T* map(std::size_t count) {
        if (count == 0) return nullptr;
        void* p = ::mmap(nullptr, count * sizeof(T), PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        return static_cast<T*>(p);
    }

    std::size_t count_;
    T* data_;
};

}  // namespace tesmar::display
