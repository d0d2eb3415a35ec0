/*
 * Splits text in one pass into views of the caller's characters, so the words stay valid only as
 * long as the text behind them does.
 */
#include "bench/TextWords.h"

#include <algorithm>

namespace tormix::bench {

std::vector<std::string_view> Words(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while ((at = text.find_first_not_of(kBlanks, at)) != std::string_view::npos) {
    const std::size_t end = std::min(text.find_first_of(kBlanks, at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

}  // namespace tormix::bench
