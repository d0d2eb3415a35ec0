#include "platform/qt/QtSettingsRegistry.h"

#include <QByteArray>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <charconv>
#include <mutex>
#include <vector>

#include "platform/PlatformFault.h"

namespace tormix {

namespace {

constexpr const char* kOrganisation = "Korvelt";
constexpr const char* kApplication = "Tormix2.2";
const std::vector<std::string> kProgramKey{"Software", kOrganisation, kApplication};
constexpr const char* kControllerSection = "controller";
// Keys of the current user outside the program's own key live under this group.
constexpr const char* kForeignUserGroup = "HKEY_CURRENT_USER";
// Keeps a key that holds no value yet, since an INI file has no empty groups. Value names
// never encode to a leading dot, so it cannot meet a real value.
constexpr const char* kKeyMarker = ".key";

std::string FoldAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Key names compare without regard to case, as the program's settings paths always did.
bool SameName(const std::string& a, const std::string& b) { return FoldAscii(a) == FoldAscii(b); }

QString ToQt(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQt(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

bool IsUtf8(const std::string& text) { return FromQt(ToQt(text)) == text; }

const char kHexDigits[] = "0123456789ABCDEF";

void AppendEscape(std::string& out, unsigned char c) {
  out += '%';
  out += kHexDigits[c >> 4];
  out += kHexDigits[c & 0x0F];
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A key segment or value name as a QSettings key: '/' and '\' would split it, and bytes
// that are not UTF-8 would not survive QString. Value names also escape a leading dot and
// keep the empty name (a key's default value) as a lone '%'.
std::string EncodeName(const std::string& name, bool valueName) {
  if (valueName && name.empty()) return "%";
  const bool utf8 = IsUtf8(name);
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c == '%' || c == '/' || c == '\\' || (c >= 0x80 && !utf8) || (valueName && i == 0 && c == '.')) {
      AppendEscape(out, c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string PercentDecode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

std::optional<std::int64_t> ParseInteger(const std::string& text) {
  std::int64_t value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    begin += 2;
    base = 16;
  }
  if (begin == end || *begin == '+') return std::nullopt;
  auto [stop, error] = std::from_chars(begin, end, value, base);
  if (error != std::errc() || stop != end) return std::nullopt;
  if (base == 16 && value < 0) return std::nullopt;
  return value;
}

std::optional<RegistryBinary> ParseHexBytes(const std::string& text) {
  RegistryBinary bytes;
  int high = -1;
  for (char c : text) {
    if (c == ' ' || c == ',') {
      if (high >= 0) return std::nullopt;
      continue;
    }
    const int digit = HexValue(c);
    if (digit < 0) return std::nullopt;
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
      high = -1;
    }
  }
  if (high >= 0) return std::nullopt;
  return bytes;
}

RegistryValue DecodeValue(const std::string& text) {
  if (StartsWith(text, "str:")) return PercentDecode(text.substr(4));
  if (StartsWith(text, "hex:")) {
    if (auto bytes = ParseHexBytes(text.substr(4))) return *bytes;
    return text;
  }
  if (auto number = ParseInteger(text)) return *number;
  return text;
}

std::string EncodeValue(const RegistryValue& value) {
  if (auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
  if (auto* bytes = std::get_if<RegistryBinary>(&value)) {
    std::string text = "hex:";
    for (std::size_t i = 0; i < bytes->size(); ++i) {
      if (i) text += ' ';
      text += kHexDigits[(*bytes)[i] >> 4];
      text += kHexDigits[(*bytes)[i] & 0x0F];
    }
    return text;
  }
  const std::string& text = std::get<std::string>(value);
  const bool utf8 = IsUtf8(text);
  auto mustEscape = [&](std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Control characters and blanks at the ends would not survive a hand-edited line.
    return c < 0x20 || c == 0x7F || (c >= 0x80 && !utf8) ||
           (c == ' ' && (i == 0 || i + 1 == text.size()));
  };
  bool plain = DecodeValue(text) == RegistryValue(text);
  for (std::size_t i = 0; plain && i < text.size(); ++i) plain = !mustEscape(i);
  if (plain) return text;
  std::string escaped = "str:";
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' || mustEscape(i)) {
      AppendEscape(escaped, static_cast<unsigned char>(text[i]));
    } else {
      escaped += text[i];
    }
  }
  return escaped;
}

std::string SafeBackendName(const std::string& backend) {
  std::string safe;
  for (char c : backend) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    safe += plain ? c : '_';
  }
  return safe.empty() ? "sim" : safe;
}

std::vector<std::string> SplitKey(const std::string& key) {
  std::vector<std::string> segments;
  std::string segment;
  for (char c : key) {
    if (c == '\\') {
      if (!segment.empty()) segments.push_back(segment);
      segment.clear();
    } else {
      segment += c;
    }
  }
  if (!segment.empty()) segments.push_back(segment);
  return segments;
}

QString Join(const QStringList& path, const QString& last = QString()) {
  QStringList all = path;
  if (!last.isEmpty()) all << last;
  return all.join('/');
}

}  // namespace

struct QtSettingsRegistry::Impl {
  struct File {
    std::unique_ptr<QSettings> settings;
    bool unreadable = false;  // never written over: the user's file stays as it is

    void Open(const QString& path) {
      settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
      unreadable = settings->status() == QSettings::FormatError;
    }
  };

  // Where a key lives: the file, and its group path (escaped segments, as asked).
  struct Location {
    File* file;
    std::vector<std::string> path;
    bool programAncestor;  // "Software" or "Software\Korvelt" of the current user
  };

  QString directory;
  std::string backend = "sim";
  File user;
  File machine;
  mutable std::mutex lock;

  QString UserPath() const { return directory + "/" + kOrganisation + "/" + kApplication + ".conf"; }
  QString MachinePath() const {
    return directory + "/" + kOrganisation + "/" + kApplication + "-" + ToQt(backend) + "-machine.conf";
  }

  Location Resolve(Hive hive, const std::string& key) {
    std::vector<std::string> segments = SplitKey(key);
    for (std::string& segment : segments) segment = EncodeName(segment, false);
    if (hive == Hive::LocalMachine) return {&machine, segments, false};
    std::size_t matched = 0;
    while (matched < segments.size() && matched < kProgramKey.size() && SameName(segments[matched], kProgramKey[matched])) {
      ++matched;
    }
    if (matched == kProgramKey.size()) {
      std::vector<std::string> rest(segments.begin() + static_cast<std::ptrdiff_t>(matched), segments.end());
      if (!rest.empty() && SameName(rest[0], kControllerSection)) rest[0] = "Controller-" + backend;
      return {&user, rest, false};
    }
    segments.insert(segments.begin(), kForeignUserGroup);
    return {&user, segments, matched == segments.size() - 1};
  }

  // The group path spelled as the file already has it, segment by segment, so that keys
  // differing only in case meet; `exists` tells whether the whole path is there.
  static QStringList Spell(QSettings& settings, const std::vector<std::string>& path, bool* exists) {
    QStringList spelled;
    bool present = true;
    for (const std::string& segment : path) {
      QString found;
      if (present) {
        if (!spelled.isEmpty()) settings.beginGroup(spelled.join('/'));
        for (const QString& group : settings.childGroups()) {
          if (SameName(FromQt(group), segment)) {
            found = group;
            break;
          }
        }
        if (!spelled.isEmpty()) settings.endGroup();
      }
      if (found.isEmpty()) {
        present = false;
        found = ToQt(segment);
      }
      spelled << found;
    }
    if (exists) *exists = present;
    return spelled;
  }

  // Whether anything of the program's own key is in the user's file.
  bool ProgramRootHasContent() {
    if (!user.settings->childKeys().isEmpty()) return true;
    for (const QString& group : user.settings->childGroups()) {
      if (group != kForeignUserGroup) return true;
    }
    return false;
  }

  bool Exists(const Location& at) {
    bool exists = false;
    Spell(*at.file->settings, at.path, &exists);
    if (at.file == &user && at.path.empty()) return ProgramRootHasContent();
    if (at.programAncestor) return exists || ProgramRootHasContent();
    return exists;
  }

  void CheckWritable(const File& file) const {
    if (file.unreadable) {
      throw PlatformFault("The settings file " + FromQt(file.settings->fileName()) +
                          " cannot be read, and is left as it is");
    }
    if (!file.settings->isWritable()) {
      throw PlatformFault("The settings file " + FromQt(file.settings->fileName()) + " cannot be written");
    }
  }

  void Sync(File& file) {
    file.settings->sync();
    if (file.settings->status() == QSettings::AccessError) {
      throw PlatformFault("The settings file " + FromQt(file.settings->fileName()) + " cannot be written");
    }
  }
};

QtSettingsRegistry::QtSettingsRegistry(const std::string& configDirectory) : impl_(std::make_unique<Impl>()) {
  impl_->directory = ToQt(configDirectory);
  impl_->user.Open(impl_->UserPath());
  impl_->machine.Open(impl_->MachinePath());
}

QtSettingsRegistry::~QtSettingsRegistry() {
  // What could not be written has been reported at the write; nothing more to say here.
  impl_->user.settings->sync();
  impl_->machine.settings->sync();
}

std::string QtSettingsRegistry::UserConfigDirectory() {
  return FromQt(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

void QtSettingsRegistry::SelectBackend(const std::string& backend) {
  std::lock_guard<std::mutex> hold(impl_->lock);
  const std::string safe = SafeBackendName(backend);
  if (safe == impl_->backend) return;
  impl_->machine.settings->sync();
  impl_->backend = safe;
  impl_->machine.Open(impl_->MachinePath());
}

std::string QtSettingsRegistry::SelectedBackend() const {
  std::lock_guard<std::mutex> hold(impl_->lock);
  return impl_->backend;
}

std::string QtSettingsRegistry::CurrentUserFile() const { return FromQt(impl_->UserPath()); }

std::string QtSettingsRegistry::LocalMachineFile() const {
  std::lock_guard<std::mutex> hold(impl_->lock);
  return FromQt(impl_->MachinePath());
}

bool QtSettingsRegistry::KeyExists(Hive hive, const std::string& key) const {
  std::lock_guard<std::mutex> hold(impl_->lock);
  return impl_->Exists(impl_->Resolve(hive, key));
}

void QtSettingsRegistry::CreateKey(Hive hive, const std::string& key) {
  std::lock_guard<std::mutex> hold(impl_->lock);
  const Impl::Location at = impl_->Resolve(hive, key);
  impl_->CheckWritable(*at.file);
  if (impl_->Exists(at)) return;
  QSettings& settings = *at.file->settings;
  settings.setValue(Join(Impl::Spell(settings, at.path, nullptr), kKeyMarker), QString());
  impl_->Sync(*at.file);
}

std::optional<RegistryValue> QtSettingsRegistry::Read(Hive hive, const std::string& key,
                                                      const std::string& name) const {
  std::lock_guard<std::mutex> hold(impl_->lock);
  const Impl::Location at = impl_->Resolve(hive, key);
  QSettings& settings = *at.file->settings;
  bool exists = false;
  const QStringList group = Impl::Spell(settings, at.path, &exists);
  if (!exists) return std::nullopt;
  const QVariant stored = settings.value(Join(group, ToQt(EncodeName(name, true))));
  if (!stored.isValid()) return std::nullopt;
  if (stored.typeId() == QMetaType::QByteArray) {
    const QByteArray bytes = stored.toByteArray();
    return RegistryBinary(bytes.begin(), bytes.end());
  }
  // A hand-edited line with commas reads as a list; it was meant as one text.
  if (stored.typeId() == QMetaType::QStringList) return DecodeValue(FromQt(stored.toStringList().join(',')));
  return DecodeValue(FromQt(stored.toString()));
}

void QtSettingsRegistry::Write(Hive hive, const std::string& key, const std::string& name,
                               const RegistryValue& value) {
  std::lock_guard<std::mutex> hold(impl_->lock);
  const Impl::Location at = impl_->Resolve(hive, key);
  impl_->CheckWritable(*at.file);
  QSettings& settings = *at.file->settings;
  const QStringList group = Impl::Spell(settings, at.path, nullptr);
  settings.setValue(Join(group, ToQt(EncodeName(name, true))), ToQt(EncodeValue(value)));
  settings.remove(Join(group, kKeyMarker));
  impl_->Sync(*at.file);
}

void QtSettingsRegistry::Flush() {
  std::lock_guard<std::mutex> hold(impl_->lock);
  impl_->Sync(impl_->user);
  impl_->Sync(impl_->machine);
}

}  // namespace tormix
