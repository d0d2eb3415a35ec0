#include "platform/linux/DynamicLibrary.h"

#include <dlfcn.h>

namespace tormix::linuxpc {

std::unique_ptr<DynamicLibrary> DynamicLibrary::Open(const std::string& absolutePath, std::string* error) {
  if (absolutePath.empty() || absolutePath[0] != '/') {
    if (error) *error = "not an absolute path: " + absolutePath;
    return nullptr;
  }
  // Every symbol is resolved now, so a module that does not fit fails here and not in the
  // middle of a request; its symbols stay its own.
  void* handle = dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = dlerror();
    if (error) *error = reason ? reason : "cannot load " + absolutePath;
    return nullptr;
  }
  return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(handle));
}

DynamicLibrary::~DynamicLibrary() { dlclose(handle_); }

void* DynamicLibrary::Symbol(const std::string& name) const { return dlsym(handle_, name.c_str()); }

}  // namespace tormix::linuxpc
