#pragma once

#include <memory>
#include <string>

namespace tormix::linuxpc {

// A loadable module, loaded by its absolute path only: a bare or relative name would be
// looked up along the library search path, which anyone who sets the environment could
// point at a file of their own. Unloaded when the object goes.
class DynamicLibrary {
 public:
  // Null, with the loader's reason in `*error`, when `absolutePath` is not absolute or the
  // file can not be loaded.
  static std::unique_ptr<DynamicLibrary> Open(const std::string& absolutePath, std::string* error);
  ~DynamicLibrary();
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // The address of an exported symbol, or null.
  void* Symbol(const std::string& name) const;

 private:
  explicit DynamicLibrary(void* handle) : handle_(handle) {}
  void* handle_;
};

}  // namespace tormix::linuxpc
