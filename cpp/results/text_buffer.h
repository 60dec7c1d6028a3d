#pragma once
// A growing buffer of UTF-16 code units, written through raw pointers: no zero-filling of space that is about to be
// written, and its memory kept from one use to the next.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

namespace zel {

class TextBuffer {
 public:
  // Room for `n` more units at the end: returns where they go. The size grows by `n`.
  char16_t* extend(size_t n) {
    if (size_ + n > capacity_) reserve(std::max(size_ + n, capacity_ * 2));
    char16_t* at = data_.get() + size_;
    size_ += n;
    return at;
  }
  void clear() { size_ = 0; }
  // Frees the memory when it is larger than `units`.
  void trim(size_t units) {
    if (capacity_ > units) {
      data_.reset();
      size_ = capacity_ = 0;
    }
  }

  size_t size() const { return size_; }
  const char16_t* data() const { return data_.get(); }

 private:
  void reserve(size_t capacity) {
    std::unique_ptr<char16_t[]> grown(new char16_t[capacity]);
    if (size_ > 0) std::memcpy(grown.get(), data_.get(), size_ * sizeof(char16_t));
    data_ = std::move(grown);
    capacity_ = capacity;
  }

  std::unique_ptr<char16_t[]> data_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace zel
