/*
 * Numbers the distinct key sequences of objects and manages the memory a tape grows in. A writer
 * goes from kEmpty through withKey key by key, and shapeOf numbers the node where the object ends.
 * takeNewCases then hands over each numbered shape once.
 */
#include "results/tape.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace zel {

ShapeTable::ShapeTable(std::uint32_t slot) : slot_(slot) { nodes_.push_back({nullptr, false, 0, -1, kEmpty, {}}); }

ShapeTable::Node ShapeTable::withKey(Node node, const char* key, bool number) {
  Entry& entry = nodes_[node];
  const auto is = [&](Node n) { return nodes_[n].key == key && nodes_[n].number == number; };
  if (entry.lastChild != kEmpty && is(entry.lastChild)) return entry.lastChild;
  for (Node child : entry.children) {
    if (is(child)) return entry.lastChild = child;
  }
  const auto child = static_cast<Node>(nodes_.size());
  entry.children.push_back(child);
  entry.lastChild = child;
  nodes_.push_back({key, number, node, -1, kEmpty, {}});  // `entry` is not used after this
  return child;
}

std::uint32_t ShapeTable::shapeOf(Node node) {
  Entry& entry = nodes_[node];
  if (entry.shape < 0) {
    // Slots interleave their numbers, so tables on different threads never give the same one: if
    // kSlots were 5, slot 2 would give 2, 7, 12.
    entry.shape = static_cast<std::int64_t>(shapes_.size()) * kSlots + slot_;
    shapes_.push_back(node);
  }
  return static_cast<std::uint32_t>(entry.shape);
}

ShapeCases ShapeTable::takeNewCases() {
  ShapeCases cases;
  for (; made_ < shapes_.size(); ++made_) {
    const Node shape = shapes_[made_];
    ShapeCase& made = cases.emplace_back();
    made.shape = static_cast<std::uint32_t>(nodes_[shape].shape);
    // Climbs from the last key to the root, which has no key, hence the reverse below.
    for (Node n = shape; n != kEmpty; n = nodes_[n].parent) made.keys.push_back({nodes_[n].key, nodes_[n].number});
    std::reverse(made.keys.begin(), made.keys.end());
  }
  return cases;
}

TapeBuffer::TapeBuffer() = default;
TapeBuffer::~TapeBuffer() = default;

void TapeBuffer::grow(size_t needed) {
  size_t capacity = capacity_ == 0 ? 4096 : capacity_;
  while (capacity < needed) capacity *= 2;
  // A fresh block, since others may share the old one; pointers from earlier extend calls go
  // stale.
  auto memory = std::make_shared<TapeMemory>(capacity);
  if (size_ > 0) std::memcpy(memory->entries(), entries_, size_ * sizeof(double));
  memory_ = std::move(memory);
  entries_ = memory_->entries();
  capacity_ = capacity;
}

void TapeBuffer::trim(size_t entries) {
  // Judges capacity, not size, and freeing loses any entries still held.
  if (capacity_ <= entries) return;
  memory_.reset();
  entries_ = nullptr;
  size_ = capacity_ = 0;
}

const std::shared_ptr<TapeMemory>& TapeBuffer::memory() {
  if (!memory_) grow(1);
  return memory_;
}

}  // namespace zel
