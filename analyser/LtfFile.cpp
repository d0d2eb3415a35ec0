/*
 * Turns a recording into .ltf bytes and back, and wraps both in the page's save and load. Saving
 * runs from SaveRecording through WriteLtf and EncodeLtf to SaveFile, and clears the modified flag
 * only after the write succeeded. Loading lets ReadLtf build a separate recording, which
 * LoadRecording swaps in once it is complete. The raw header block travels with the recording:
 * ReadLtf hands it over, and EncodeLtf starts from it and overwrites only the fields it knows.
 */
#include "analyser/LtfFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <new>

namespace tormix {

namespace {

namespace fs = std::filesystem;

// Records read per block: a few hundred kilobytes at a time, so a large file needs neither
// a read per record nor a second copy of itself in memory.
constexpr std::size_t kRecordsPerRead = 65536;

// Goes byte by byte, low byte first, so the layout depends on neither the host's byte order nor
// alignment: 0xB6F1 is stored as F1 B6.
void PutU16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(std::uint8_t* at, std::uint32_t value) {
  PutU16(at, static_cast<std::uint16_t>(value));
  PutU16(at + 2, static_cast<std::uint16_t>(value >> 16));
}

std::uint16_t GetU16(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | (at[1] << 8)); }

// The upper half is widened before the shift; as a 16-bit value it would be promoted to int, and
// 0x8000 or more would run into the sign bit.
std::uint32_t GetU32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(GetU16(at)) | (static_cast<std::uint32_t>(GetU16(at + 2)) << 16);
}

// A length byte and up to `chars` characters; the rest of the field keeps what it held.
void PutString(std::uint8_t* at, const std::string& text, std::size_t chars) {
  // Longer text is cut to the field, so the caller must provide chars + 1 bytes at `at`.
  const std::size_t length = std::min(text.size(), chars);
  at[0] = static_cast<std::uint8_t>(length);
  std::memcpy(at + 1, text.data(), length);
}

// A length byte larger than its field counts as the whole field.
std::string GetString(const std::uint8_t* at, std::size_t chars) {
  const std::size_t length = std::min<std::size_t>(at[0], chars);
  // Built by count and not up to a terminator, so a zero byte inside the text is kept.
  return std::string(reinterpret_cast<const char*>(at + 1), length);
}

}  // namespace

std::vector<std::uint8_t> EncodeLtf(const Recording& recording) {
  using namespace ltf;
  // A copy, so the recording itself stays unchanged while the current fields are laid over its
  // stored block.
  Recording::HeaderBlock header = recording.HeaderBytes();
  PutU16(header.data() + kSignatureAt, kSignature);
  PutString(header.data() + kDescriptionAt, recording.Description(), Recording::kDescriptionChars);
  for (std::size_t input = 0; input < 4; ++input) {
    PutString(header.data() + kInputNameAt[input], recording.InputName(input), Recording::kInputNameChars);
  }
  // Written afresh, since a loaded header may give a larger length, while the records below go to
  // kFirstRecordAt regardless.
  header[kHeaderLengthAt] = kHeaderLength;
  PutU32(header.data() + kCycleTimeAt, recording.CycleTime);
  PutString(header.data() + kDeviceIdAt, recording.DeviceId(), Recording::kDeviceChars);

  const std::size_t count = recording.SampleCount();
  // One event needs 256 + 8 = 264 bytes, but none would give 256, less than the header block; the
  // maximum keeps room for all 260.
  std::vector<std::uint8_t> bytes(std::max(header.size(), kFirstRecordAt + kRecordBytes * count));
  // Must come before the records: the block's bytes 256 to 259 are also the first record's time,
  // which the loop then overwrites. Without events they stay as the header had them.
  std::memcpy(bytes.data(), header.data(), header.size());
  const auto& times = recording.SampleTimes();
  const auto& values = recording.SampleValues();
  const auto& markers = recording.SampleMarkers();
  std::uint8_t* record = bytes.data() + kFirstRecordAt;
  for (std::size_t i = 0; i < count; ++i, record += kRecordBytes) {
    PutU32(record + kRecordTimeAt, times[i]);
    record[kRecordValueAt] = values[i];
    record[kRecordValueAt + 1] = 0;
    PutU16(record + kRecordMarkerAt, markers[i]);
  }
  return bytes;
}

// The whole image is built in memory before SaveFile is called, so running out of memory during
// encoding leaves the file on disk untouched and comes back as an error text.
FileResult WriteLtf(const Recording& recording, const std::string& path) {
  std::vector<std::uint8_t> bytes;
  try {
    bytes = EncodeLtf(recording);
  } catch (const std::bad_alloc&) {
    return {path + ": not enough memory to write " + std::to_string(recording.SampleCount()) + " events"};
  }
  return SaveFile(path, bytes);
}

std::optional<Recording> ReadLtf(const std::string& path) {
  using namespace ltf;
  // The error_code overloads report a failing file system call as a value, so it ends in an empty
  // result and not in an exception.
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error || size < Recording::kHeaderBlockBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;

  Recording::HeaderBlock header{};
  if (!in.read(reinterpret_cast<char*>(header.data()), header.size())) return std::nullopt;
  const std::uintmax_t headerRecords = header[kHeaderLengthAt];
  // Whole 8-byte units, the header's included: 260 bytes give 32, and less a header length of 32
  // that is no events; 264 bytes give one event.
  const std::uintmax_t records = size / kRecordBytes;
  // Records that would overlay the header's fields, or begin past the end, make no file.
  if (headerRecords < kHeaderLength || headerRecords > records) return std::nullopt;
  // Cannot wrap below zero, because headerRecords was just checked against records.
  const std::uintmax_t count = records - headerRecords;
  if (count > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;

  Recording recording(GetU32(header.data() + kCycleTimeAt));
  recording.SetDescription(GetString(header.data() + kDescriptionAt, Recording::kDescriptionChars));
  for (std::size_t input = 0; input < 4; ++input) {
    recording.SetInputName(input, GetString(header.data() + kInputNameAt[input], Recording::kInputNameChars));
  }
  recording.SetDeviceId(GetString(header.data() + kDeviceIdAt, Recording::kDeviceChars));
  recording.SetHeaderBytes(header);

  try {
    std::vector<std::uint32_t> times(static_cast<std::size_t>(count));
    std::vector<std::uint8_t> values(static_cast<std::size_t>(count));
    std::vector<std::uint16_t> markers(static_cast<std::size_t>(count));
    // 65536 records of 8 bytes, 512 KiB, reused for each pass of the loop.
    std::vector<std::uint8_t> block(kRecordsPerRead * kRecordBytes);
    // The header read left the position at 260, but with a header length of 32 the first record
    // begins at 256, so this steps back four bytes.
    in.seekg(static_cast<std::streamoff>(headerRecords * kRecordBytes));
    for (std::size_t done = 0; done < count;) {
      // The last pass takes what is left: 70000 events are read as 65536 and then 4464.
      const std::size_t now = std::min<std::size_t>(kRecordsPerRead, static_cast<std::size_t>(count) - done);
      if (!in.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(now * kRecordBytes))) {
        return std::nullopt;  // the file shrank under us
      }
      const std::uint8_t* record = block.data();
      for (std::size_t i = done; i < done + now; ++i, record += kRecordBytes) {
        times[i] = GetU32(record + kRecordTimeAt);
        values[i] = record[kRecordValueAt];
        markers[i] = GetU16(record + kRecordMarkerAt);
      }
      done += now;
    }
    recording.SetEvents(std::move(values), std::move(times), std::move(markers));
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  return recording;
}

bool SaveRecording(Dialogs& dialogs, Recording& recording, const std::optional<std::string>& fileName) {
  if (fileName) {
    std::error_code error;
    if (fs::exists(*fileName, error)) {
      const DialogButton answer = dialogs.ShowMessage(
          {"File Exists. Overwrite?", "Warning", DialogIcon::Warning, {DialogButton::Yes, DialogButton::No}, DialogButton::No});
      // Any answer but Yes cancels before the recording or the file is touched.
      if (answer != DialogButton::Yes) return false;
    }
  }
  // Saving under the recording's own name skips the question above, even when the file exists.
  const std::string target = fileName.value_or(recording.FileName);
  if (!WriteLtf(recording, target)) {
    ShowWarning(dialogs, "I/O Error");
    return false;
  }
  recording.SetModified(false);
  recording.FileName = target;
  return true;
}

bool LoadRecording(Recording& recording, const std::string& path) {
  std::optional<Recording> loaded = ReadLtf(path);
  if (!loaded) return false;
  // Reached only with a complete recording in hand, so a failed read cannot leave half of the old
  // contents and half of the new.
  recording.SwapContents(*loaded);
  recording.FileName = path;
  return true;
}

}  // namespace tormix
