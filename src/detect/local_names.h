#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tessaron {

// The names one file declares: a hash set that stores each distinct name
// once and answers whether it holds a name. Names are borrowed (views into
// the file's text or arena), so the set must be cleared before they go;
// clear() keeps the table of an ordinary file for the next one.
class LocalNames {
 public:
  LocalNames();

  // Adds `name` (not empty) unless it is there already.
  void insert(std::string_view name);
  bool contains(std::string_view name) const;
  size_t size() const { return size_; }
  void clear();

 private:
  static uint64_t hash(std::string_view name);
  void grow();

  // Open addressing with linear probing; a slot whose data() is null is free.
  std::vector<std::string_view> slots_;
  size_t size_ = 0;
};

}  // namespace tessaron
