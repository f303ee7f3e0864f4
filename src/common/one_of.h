#pragma once
// Whether a word is one of a short list of words: compared byte for byte,
// one after the other (the lists are a few words long).
#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace tessaron {

template <class Words>
bool is_one_of(std::string_view word, const Words& words) {
  return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

inline bool is_one_of(std::string_view word, std::initializer_list<std::string_view> words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

}  // namespace tessaron
