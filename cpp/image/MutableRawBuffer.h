#pragma once
// Native bytes as the storage of a JS ArrayBuffer, without a copy.

#include <jsi/jsi.h>

#include <cstdint>
#include <memory>

class MutableRawBuffer : public facebook::jsi::MutableBuffer {
 public:
  // With `ownsData`, destruction frees `data` (allocated with malloc). `keepAlive` holds whatever else keeps the
  // bytes valid for as long as this buffer exists (an image's shared byte block).
  MutableRawBuffer(unsigned char* data, unsigned int size, bool ownsData, std::shared_ptr<void> keepAlive = {});
  MutableRawBuffer(const MutableRawBuffer&) = delete;
  MutableRawBuffer& operator=(const MutableRawBuffer&) = delete;
  ~MutableRawBuffer() override;

  size_t size() const override { return size_; }
  uint8_t* data() override { return data_; }

  // A new JS ArrayBuffer over the bytes; the runtime keeps the buffer object until it collects the ArrayBuffer.
  static facebook::jsi::ArrayBuffer makeArrayBuffer(facebook::jsi::Runtime& rt, unsigned char* data, unsigned int size,
                                                    bool ownsData, std::shared_ptr<void> keepAlive = {});

 private:
  unsigned char* data_;
  unsigned int size_;
  bool ownsData_ : 1;
  std::shared_ptr<void> keepAlive_;
};
