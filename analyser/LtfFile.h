#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analyser/Recording.h"
#include "platform/SafeSave.h"
#include "session/Dialogs.h"

namespace tormix {

// The recording file (".ltf"): a 260-byte header block, then one 8-byte record per event
// from byte (header length x 8) = 256 on, so the block's last four bytes are the first
// record's. All integers little-endian.
namespace ltf {
constexpr std::uint16_t kSignature = 46833;  // 0xB6F1
constexpr std::size_t kSignatureAt = 0;
constexpr std::size_t kDescriptionAt = 2;  // length byte + 16 characters
constexpr std::size_t kInputNameAt[4] = {19, 28, 37, 46};  // length byte + 8 characters each
constexpr std::size_t kHeaderLengthAt = 60;  // in 8-byte units
constexpr std::uint8_t kHeaderLength = 32;
constexpr std::size_t kCycleTimeAt = 64;
constexpr std::size_t kDeviceIdAt = 68;  // length byte + 16 characters
constexpr std::size_t kRecordBytes = 8;
constexpr std::size_t kFirstRecordAt = kHeaderLength * kRecordBytes;  // 256
// A record: end time (u32) at 0, value at 4, 0 at 5, marker (u16: first character high) at 6.
constexpr std::size_t kRecordTimeAt = 0;
constexpr std::size_t kRecordValueAt = 4;
constexpr std::size_t kRecordMarkerAt = 6;
}  // namespace ltf

// The file's bytes for `recording`: 256 + 8 x SampleCount, or the 260-byte header block
// alone for a recording without events.
std::vector<std::uint8_t> EncodeLtf(const Recording& recording);

// Writes the file whole or not at all (a failed write leaves the file that was there).
FileResult WriteLtf(const Recording& recording, const std::string& path);

// Reads the file at `path` into a new recording: none when it cannot be read, is shorter
// than the header block, or its header length puts the records past its end or inside the
// header. Bytes after the last whole record are ignored. Reads in large blocks.
std::optional<Recording> ReadLtf(const std::string& path);

// Saving as the analyser page does: with a name, "File Exists. Overwrite?" for a file that
// is there (No: false, nothing written); without one, the page's own file name. A failed
// write shows "I/O Error" and leaves the recording modified; on success the recording is
// not modified and takes the name.
bool SaveRecording(Dialogs& dialogs, Recording& recording, const std::optional<std::string>& fileName);

// Loading as the analyser page does: the file replaces the recording's events, CycleTime
// and header only when it was read whole; otherwise false and the recording is as it was.
// The modified flag is left alone; the file name becomes `path`.
bool LoadRecording(Recording& recording, const std::string& path);

}  // namespace tormix
