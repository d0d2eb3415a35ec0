#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace tormix {

// Reads a text file a block at a time and hands each line to a callback, without a copy or
// an allocation per line. Lines end at LF, CR LF or CR; blanks at a line's end are cut off;
// empty lines are passed over (their numbers still count).
class TextLines {
 public:
  static constexpr std::size_t kBlockSize = std::size_t{1} << 20;
  // No record line comes near this; a longer one means the file is no text of records.
  static constexpr std::size_t kLongestLine = 64 * 1024;

  enum class End { Done, Stopped, LineTooLong, ReadError };

  explicit TextLines(const std::string& path) : file_(std::fopen(path.c_str(), "rb")), buffer_(new char[kBlockSize]) {
    if (!file_) openError_ = errno;
  }

  bool IsOpen() const { return file_ != nullptr; }
  int OpenError() const { return openError_; }  // the errno of a failed open
  std::int64_t LineNumber() const { return lineNumber_; }

  // Calls `line(text)` for each line, from the file's start, until it returns false
  // (Stopped) or the file ends.
  template <class OnLine>
  End ForEach(OnLine&& line) {
    std::rewind(file_.get());
    lineNumber_ = 0;
    std::size_t held = 0;       // bytes of an unfinished line at the buffer's start
    bool skipLineFeed = false;  // the last block ended in CR: a LF that follows belongs to it
    for (;;) {
      const std::size_t got = std::fread(buffer_.get() + held, 1, kBlockSize - held, file_.get());
      if (got == 0 && std::ferror(file_.get())) return End::ReadError;
      const bool last = got == 0;
      char* cursor = buffer_.get();
      char* const end = buffer_.get() + held + got;
      if (skipLineFeed && held == 0 && cursor < end && *cursor == '\n') ++cursor;
      skipLineFeed = false;
      for (;;) {
        // A line ends at its first CR or LF; LF is looked for first, the way most files end.
        auto* lineFeed = static_cast<char*>(std::memchr(cursor, '\n', static_cast<std::size_t>(end - cursor)));
        char* stop = lineFeed ? lineFeed : end;
        if (auto* carriageReturn = static_cast<char*>(std::memchr(cursor, '\r', static_cast<std::size_t>(stop - cursor)))) {
          stop = carriageReturn;
        }
        if (stop == end && !last) break;  // the rest comes with the next block
        ++lineNumber_;
        char* trimmed = stop;
        while (trimmed > cursor && (trimmed[-1] == ' ' || trimmed[-1] == '\t')) --trimmed;
        if (static_cast<std::size_t>(trimmed - cursor) > kLongestLine) return End::LineTooLong;
        if (trimmed > cursor && !line(std::string_view(cursor, static_cast<std::size_t>(trimmed - cursor)))) {
          return End::Stopped;
        }
        if (stop == end) return End::Done;
        if (*stop == '\r') {
          if (stop + 1 < end) {
            if (stop[1] == '\n') ++stop;
          } else {
            skipLineFeed = true;
          }
        }
        cursor = stop + 1;
        if (cursor == end) {
          if (last) return End::Done;
          break;
        }
      }
      held = static_cast<std::size_t>(end - cursor);
      if (held > kLongestLine) return End::LineTooLong;
      std::memmove(buffer_.get(), cursor, held);
    }
  }

 private:
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, Closer> file_;
  std::unique_ptr<char[]> buffer_;
  int openError_ = 0;
  std::int64_t lineNumber_ = 0;
};

}  // namespace tormix
