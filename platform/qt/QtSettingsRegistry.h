#pragma once

#include <memory>
#include <string>

#include "platform/Registry.h"

namespace tormix {

// The program's settings store on disk, in the INI files QSettings keeps:
//   <config>/Korvelt/Tormix2.2.conf                 the current user's hive: the program's
//                                                   key "Software\Korvelt\Tormix2.2" is the
//                                                   file's top level
//   <config>/Korvelt/Tormix2.2-<backend>-machine.conf  the local-machine hive of one backend
// Timing measured on the bench means nothing on real hardware and the other way round, so
// the "Controller" section is kept once per backend ("Controller-sim", "Controller-linux");
// the other sections are shared. Values are kept as text a user can edit: integers in
// decimal (0x... is read too), binaries as "hex:0A FF", strings as they are, or as
// "str:" with %XX escapes where plain text would read back as something else.
// This header shows no Qt, so the front ends can hold the store without including Qt.
class QtSettingsRegistry : public Registry {
 public:
  // The store in `configDirectory` (tests give a directory of their own).
  explicit QtSettingsRegistry(const std::string& configDirectory);
  ~QtSettingsRegistry() override;
  QtSettingsRegistry(const QtSettingsRegistry&) = delete;
  QtSettingsRegistry& operator=(const QtSettingsRegistry&) = delete;

  // The user's configuration directory: $XDG_CONFIG_HOME, else ~/.config.
  static std::string UserConfigDirectory();

  // Which backend's "Controller" section and local-machine hive the store shows; "sim"
  // until told. Chosen once the backend is known, before the port settings are read.
  void SelectBackend(const std::string& backend);
  std::string SelectedBackend() const;

  std::string CurrentUserFile() const;
  std::string LocalMachineFile() const;

  bool KeyExists(Hive hive, const std::string& key) const override;
  void CreateKey(Hive hive, const std::string& key) override;
  std::optional<RegistryValue> Read(Hive hive, const std::string& key,
                                    const std::string& name) const override;
  void Write(Hive hive, const std::string& key, const std::string& name,
             const RegistryValue& value) override;
  void Flush() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tormix
