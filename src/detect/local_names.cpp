#include "detect/local_names.h"

#include <algorithm>
#include <cstring>

namespace tessaron {
namespace {

constexpr size_t kInitialSlots = 64;
// A table grown past this by one large file is dropped by clear(), so the
// files after it neither keep its memory nor pay to wipe it.
constexpr size_t kKeptSlots = 4096;

bool same(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

LocalNames::LocalNames() : slots_(kInitialSlots) {}

uint64_t LocalNames::hash(std::string_view name) {
  // FNV-1a: names are short, so a byte loop is as fast as anything wider.
  uint64_t h = 0xcbf29ce484222325ull;
  for (char c : name) {
    h ^= static_cast<uint8_t>(c);
    h *= 0x100000001b3ull;
  }
  return h ^ (h >> 29);
}

void LocalNames::insert(std::string_view name) {
  size_t mask = slots_.size() - 1;
  for (size_t i = hash(name) & mask;; i = (i + 1) & mask) {
    std::string_view& slot = slots_[i];
    if (slot.data() == nullptr) {
      slot = name;
      // At most half full, so every probe meets a free slot soon.
      if (++size_ * 2 > slots_.size()) grow();
      return;
    }
    if (same(slot, name)) return;
  }
}

bool LocalNames::contains(std::string_view name) const {
  size_t mask = slots_.size() - 1;
  for (size_t i = hash(name) & mask;; i = (i + 1) & mask) {
    const std::string_view& slot = slots_[i];
    if (slot.data() == nullptr) return false;
    if (same(slot, name)) return true;
  }
}

void LocalNames::grow() {
  std::vector<std::string_view> old(slots_.size() * 2);
  old.swap(slots_);
  size_t mask = slots_.size() - 1;
  for (std::string_view name : old) {
    if (name.data() == nullptr) continue;
    size_t i = hash(name) & mask;
    while (slots_[i].data() != nullptr) i = (i + 1) & mask;
    slots_[i] = name;
  }
}

void LocalNames::clear() {
  if (slots_.size() > kKeptSlots) {
    std::vector<std::string_view>(kInitialSlots).swap(slots_);
  } else if (size_ != 0) {
    std::fill(slots_.begin(), slots_.end(), std::string_view());
  }
  size_ = 0;
}

}  // namespace tessaron
