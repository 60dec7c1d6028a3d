/*
 * Lends native memory to a JS ArrayBuffer without a copy: the runtime shares ownership of the
 * buffer object, whose destructor ends the hold on the bytes.
 */
#include "image/MutableRawBuffer.h"

#include <cstdlib>
#include <utility>

namespace jsi = facebook::jsi;

MutableRawBuffer::MutableRawBuffer(unsigned char* data, unsigned int size, bool ownsData,
                                   std::shared_ptr<void> keepAlive)
    : data_(data), size_(size), ownsData_(ownsData), keepAlive_(std::move(keepAlive)) {}

MutableRawBuffer::~MutableRawBuffer() {
  // Without ownsData_ the block is left alone; keepAlive_ is let go after this body, when the
  // members are destroyed.
  if (ownsData_ && data_ != nullptr) {
    std::free(data_);
    data_ = nullptr;
  }
}

jsi::ArrayBuffer MutableRawBuffer::makeArrayBuffer(jsi::Runtime& rt, unsigned char* data, unsigned int size,
                                                   bool ownsData, std::shared_ptr<void> keepAlive) {
  std::shared_ptr<jsi::MutableBuffer> buffer =
      std::make_shared<MutableRawBuffer>(data, size, ownsData, std::move(keepAlive));
  return jsi::ArrayBuffer(rt, std::move(buffer));
}
