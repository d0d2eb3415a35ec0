#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "editor/HexDocument.h"
#include "editor/TextLines.h"

namespace tormix {

// What a record parser makes of one line.
struct RecordVerdict {
  enum Kind { Ok, NotThisFormat, Unreadable };
  Kind kind = Ok;
  const char* why = "";  // for the two failures: "the checksum does not hold"
};

// How a text image load ended. NotThisFormat: the file is no valid file of the format (a
// bad start character, type, length or checksum; data beyond the largest image), so it
// may be read as binary. Unreadable: a field is no hexadecimal number, a line is shorter
// than its fields, or the file could not be read; the load ends there.
struct TextLoad {
  enum class Result { Loaded, NotThisFormat, Unreadable };
  Result result = Result::Loaded;
  std::string problem;  // "line 12: the checksum does not hold"
};

// Loads a text format in two passes over the file, as Parser reads its lines: the first
// checks every line and finds the end of the highest data byte, the second fills a new
// image of exactly that length (bytes no record covers stay 0x00). The document's image is
// replaced only once the second pass went through. ImageAllocationError when the image
// cannot be had.
template <class Parser>
TextLoad LoadTextImage(HexDocument& document, const std::string& path, std::int64_t limit) {
  TextLines lines(path);
  if (!lines.IsOpen()) return {TextLoad::Result::Unreadable, std::strerror(lines.OpenError())};

  // One pass; `store` takes each data record's bytes and may refuse them (with `refusal`).
  auto pass = [&lines](auto&& store, const char*& refusal) -> TextLoad {
    Parser parser;
    RecordVerdict verdict;
    refusal = nullptr;
    const TextLines::End end = lines.ForEach([&](std::string_view line) {
      verdict = parser.Parse(line, store);
      if (verdict.kind == RecordVerdict::Ok && refusal) verdict = {RecordVerdict::NotThisFormat, refusal};
      return verdict.kind == RecordVerdict::Ok;
    });
    const std::string where = "line " + std::to_string(lines.LineNumber()) + ": ";
    switch (end) {
      case TextLines::End::Done: return {};
      case TextLines::End::ReadError: return {TextLoad::Result::Unreadable, "the file could not be read"};
      case TextLines::End::LineTooLong: return {TextLoad::Result::NotThisFormat, where + "longer than any record"};
      case TextLines::End::Stopped: break;
    }
    return {verdict.kind == RecordVerdict::Unreadable ? TextLoad::Result::Unreadable : TextLoad::Result::NotThisFormat,
            where + verdict.why};
  };

  std::int64_t highestEnd = 0;
  const char* refusal = nullptr;
  TextLoad first = pass(
      [&](std::int64_t offset, const std::uint8_t*, int count) {
        highestEnd = std::max(highestEnd, offset + count);
        if (highestEnd > limit) refusal = "data beyond the largest image allowed here";
      },
      refusal);
  if (first.result != TextLoad::Result::Loaded) return first;

  std::vector<std::uint8_t> image = document.NewBuffer(highestEnd);
  TextLoad second = pass(
      [&](std::int64_t offset, const std::uint8_t* bytes, int count) {
        if (offset + count > highestEnd) {
          refusal = "the file changed while it was read";
          return;
        }
        std::memcpy(image.data() + offset, bytes, static_cast<std::size_t>(count));
      },
      refusal);
  if (second.result != TextLoad::Result::Loaded) return second;
  document.SwapInImage(path, image);
  return {};
}

}  // namespace tormix
