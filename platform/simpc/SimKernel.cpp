/*
 * Loads driver modules as shared libraries and plays the kernel towards them. A driver's entry
 * routine creates devices and symbolic links; each link is registered with SimFiles, whose Open
 * comes back through OpenByLink and yields an OpenDevice handle that turns calls into requests for
 * the driver's routines. Open counts on device and driver decide when a requested unload may
 * really run. One recursive lock guards the tables, because entry and unload routines run with it
 * held and call back in; request routines run without it.
 */
#include "platform/simpc/SimKernel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

#include "platform/linux/DynamicLibrary.h"
#include "platform/simpc/SimPc.h"

namespace tormix::kernel {
// The kernel's process object; drivers only ever hold pointers to it.
struct Process {
  // LookupProcessByProcessId raises `references` and DereferenceProcess lowers it; the object
  // itself lives as long as the kernel's list, whatever the count.
  std::uint32_t id;
  int references = 0;
};
}  // namespace tormix::kernel

namespace tormix::simpc {

using namespace kernel;

namespace {

constexpr NtStatus kStatusDeletePending = 0xC0000056;
// Memory obtained with this alignment must be given back with the same one, so both `operator
// delete` calls pass it too.
constexpr std::align_val_t kPageAlignment{4096};
// Physical address of the first byte of `biosData_`.
constexpr std::uint64_t kBiosDataStart = 0x400;

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// "\DosDevices\name" and "\??\name" are the names user mode opens as "\\.\name".
std::optional<std::string> DosName(std::string_view link) {
  // The prefixes are in upper case because the link's start is upper-cased before comparing.
  // "\DosDevices\MyPort" gives "MyPort" in its own spelling; a bare prefix with no name after it
  // gives nothing.
  for (std::string_view prefix : {std::string_view("\\DOSDEVICES\\"), std::string_view("\\??\\")}) {
    if (link.size() > prefix.size() && Upper(link.substr(0, prefix.size())) == prefix) {
      std::string_view name = link.substr(prefix.size());
      // A further backslash would name something in a subdirectory, which SimFiles' flat table
      // cannot hold.
      if (name.find('\\') != std::string_view::npos) return std::nullopt;
      return std::string(name);
    }
  }
  return std::nullopt;
}

// The port number a firmware-recorded port's name gives ("LPT2" -> 2), or 0.
int PortNumber(const std::string& name, const char* kind) {
  // The length test comes first, so `name[3]` exists. "COM10" has five characters and gives 0, as
  // does "COM5".
  if (name.size() != 4 || Upper(name.substr(0, 3)) != kind || name[3] < '1' || name[3] > '4') return 0;
  return name[3] - '0';
}

}  // namespace

std::uint32_t ErrorFromStatus(NtStatus status) {
  // Several statuses fold into one code, so the caller cannot get the exact status back. The
  // default keeps unlisted success statuses successful and turns unlisted failures into a general
  // one.
  switch (status) {
    case kStatusSuccess: return syserror::kSuccess;
    case kStatusInvalidDeviceRequest: return syserror::kInvalidFunction;
    case kStatusInvalidParameter: return syserror::kInvalidParameter;
    case kStatusBufferTooSmall: return syserror::kInsufficientBuffer;
    case kStatusObjectNameInvalid: return syserror::kInvalidName;
    case kStatusObjectNameNotFound: return syserror::kFileNotFound;
    case kStatusObjectNameCollision: return syserror::kAlreadyExists;
    case kStatusInsufficientResources: return syserror::kNoSystemResources;
    case kStatusDeletePending: return syserror::kAccessDenied;
    default: return Succeeded(status) ? syserror::kSuccess : syserror::kGenFailure;
  }
}

// Lives on the heap and never moves: the address of `object` is how FindDriver recognizes a driver
// that calls in. Erasing the entry from `drivers_` also drops the module, so nothing may call into
// the driver after that.
struct SimKernel::LoadedDriver {
  std::uint64_t id = 0;
  std::string path;
  std::string description;  // from the module's version record, if it has one
  std::unique_ptr<linuxpc::DynamicLibrary> module;
  DriverObject object;
  int openCount = 0;  // open handles to any of its devices
  bool unloadPending = false;
};

// Held by shared pointer from `devices_` and from open handles, so the DeviceObject a driver
// points to keeps its address. `driver` becomes null when RemoveDevicesOf takes the device away,
// which Dispatch and Release check for.
struct SimKernel::Device {
  DeviceObject object;
  std::string name;
  LoadedDriver* driver = nullptr;
  bool exclusive = false;
  bool deleted = false;  // deleted while open: gone from the namespace, freed at the last close
  int openCount = 0;
  // An array of max_align_t rather than bytes, so that a driver may lay any ordinarily aligned
  // structure over it.
  std::unique_ptr<std::max_align_t[]> extension;
};

// An open handle to a driver's device: control requests go through a system buffer, reads
// hand the caller's buffer to the driver as it is.
class SimKernel::OpenDevice : public SimOpenDevice {
 public:
  OpenDevice(SimKernel& kernel, std::shared_ptr<Device> device) : kernel_(kernel), device_(std::move(device)) {}
  // OpenByLink has already raised the open counts, and this takes them back. `device_` is
  // destroyed only after this body, so the Device outlives an unload that Release may start.
  ~OpenDevice() override { kernel_.Release(*device_); }

  std::uint32_t DeviceControl(std::uint32_t code, const void* input, std::uint32_t inputSize, void* output,
                              std::uint32_t outputSize, std::uint32_t* returned) override {
    if (returned) *returned = 0;
    if ((inputSize && !input) || (outputSize && !output)) return syserror::kInvalidParameter;
    // One buffer serves both directions: with 4 bytes in and 16 out it has 16 bytes, the first 4
    // holding the input and the rest zero. The driver overwrites its input with its output.
    std::vector<std::uint8_t> system(std::max(inputSize, outputSize));
    if (inputSize) std::memcpy(system.data(), input, inputSize);
    IoRequest request;
    request.major = kMajorDeviceControl;
    request.controlCode = code;
    request.systemBuffer = system.empty() ? nullptr : system.data();
    request.inputLength = inputSize;
    request.outputLength = outputSize;
    const std::uint32_t error = kernel_.Dispatch(*device_, request);
    if (error != syserror::kSuccess) return error;
    // The driver's count is cut to the caller's space: if it reports 20 for a 16-byte output, 16
    // are copied. After a failed request nothing is copied and `*returned` stays 0.
    const auto copied = static_cast<std::uint32_t>(std::min<std::uint64_t>(request.information, outputSize));
    if (copied) std::memcpy(output, system.data(), copied);
    if (returned) *returned = copied;
    return syserror::kSuccess;
  }

  std::uint32_t Read(void* buffer, std::uint32_t size, std::uint32_t* transferred) override {
    if (transferred) *transferred = 0;
    if (size && !buffer) return syserror::kInvalidParameter;
    IoRequest request;
    request.major = kMajorRead;
    request.userBuffer = buffer;
    request.readLength = size;
    const std::uint32_t error = kernel_.Dispatch(*device_, request);
    if (error == syserror::kSuccess && transferred) {
      *transferred = static_cast<std::uint32_t>(std::min<std::uint64_t>(request.information, size));
    }
    return error;
  }

 private:
  SimKernel& kernel_;
  std::shared_ptr<Device> device_;
};

SimKernel::SimKernel(SimPc& pc) : pc_(pc) {
  // Processes are held by pointer because drivers keep the addresses that a lookup gave them.
  processes_.push_back(std::make_unique<Process>(Process{kSystemProcessId}));
  processes_.push_back(std::make_unique<Process>(Process{pc.Config().programProcessId}));

  // The firmware's data area: the serial and printer ports it found at power-on, and their
  // counts in the equipment word. The firmware records LPT1..LPT3 only.
  int printers = 0;
  int serials = 0;
  // Stores the low byte first, as the PC's memory does: 0x0378 becomes 0x78, 0x03.
  auto record = [&](std::uint64_t offset, std::uint16_t base) {
    biosData_[offset] = static_cast<std::uint8_t>(base & 0xFF);
    biosData_[offset + 1] = static_cast<std::uint8_t>(base >> 8);
  };
  for (const SimPortConfig& port : pc.Config().serialPorts) {
    if (const int n = PortNumber(port.name, "COM")) {
      // Two bytes per port, placed by the number in the name and not by the order in the
      // configuration. COM2 at 0x2F8 goes to offsets 2 and 3, even when there is no COM1.
      record(0x00 + 2 * static_cast<std::uint64_t>(n - 1), port.base);
      ++serials;
    }
  }
  for (const SimPortConfig& port : pc.Config().printerPorts) {
    if (const int n = PortNumber(port.name, "LPT"); n >= 1 && n <= 3) {
      // The printer table starts at offset 8, right after the four serial entries, and its three
      // entries end before the equipment word at 0x10.
      record(0x08 + 2 * static_cast<std::uint64_t>(n - 1), port.base);
      ++printers;
    }
  }
  // Printers are counted from bit 14 up and serial ports from bit 9: one printer and two serial
  // ports give 0x4000 | 0x0400 = 0x4400.
  const auto equipment = static_cast<std::uint16_t>((printers << 14) | (serials << 9));
  record(0x10, equipment);
}

SimKernel::~SimKernel() {
  // Drivers go first, while links and memory can still be given back by their unload routines.
  // What remains is cleared below; a leftover link's factory holds `this` and must not stay
  // registered.
  UnloadAll();
  std::lock_guard<std::recursive_mutex> hold(lock_);
  for (const auto& [key, link] : links_) pc_.Files().Unregister(key);
  for (auto& [memory, bytes] : nonCached_) ::operator delete(memory, kPageAlignment);
}

// ---- Loading ---------------------------------------------------------------------------

std::uint32_t SimKernel::LoadDriver(const std::string& path, std::uint64_t* id) {
  // Held through the driver's entry routine, which calls CreateDevice and others on this same
  // thread; this is why the lock is recursive.
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (path.empty() || path[0] != '/') return syserror::kBadPathname;
  std::error_code ignored;
  if (!std::filesystem::exists(path, ignored)) return syserror::kFileNotFound;
  if (!std::filesystem::is_regular_file(path, ignored)) return syserror::kBadExeFormat;
  std::string reason;
  auto module = linuxpc::DynamicLibrary::Open(path, &reason);
  if (!module) return syserror::kBadExeFormat;
  auto entry = reinterpret_cast<DriverEntryRoutine>(module->Symbol(kDriverEntryName));
  if (!entry) return syserror::kProcNotFound;

  auto driver = std::make_unique<LoadedDriver>();
  driver->id = nextDriverId_++;
  driver->path = path;
  // The version record is optional; without it the description stays empty and Describe prints the
  // path alone.
  if (auto* version = static_cast<const DriverVersionInfo*>(module->Symbol(kDriverVersionName))) {
    driver->description = std::string(version->fileDescription) + " " + version->fileVersion;
  }
  driver->module = std::move(module);
  LoadedDriver& loaded = *driver;
  // The driver must be in the table before its entry routine runs, since CreateDevice finds the
  // owner there and refuses a driver object it does not know.
  drivers_[loaded.id] = std::move(driver);
  const NtStatus status = entry(*this, loaded.object);
  if (!Succeeded(status)) {
    // A driver that fails its entry must have released what it took; devices it left
    // behind would point into a module that is about to go.
    RemoveDevicesOf(loaded);
    drivers_.erase(loaded.id);
    return ErrorFromStatus(status);
  }
  if (id) *id = loaded.id;
  return syserror::kSuccess;
}

// Success does not mean the driver is gone: with handles open, the unload is only noted, new opens
// are refused, and Release finishes the work at the last close. StateOf tells the two cases apart.
// A driver without an unload routine cannot be unloaded this way.
std::uint32_t SimKernel::UnloadDriver(std::uint64_t id) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  auto found = drivers_.find(id);
  if (found == drivers_.end()) return syserror::kServiceNotActive;
  LoadedDriver& driver = *found->second;
  if (!driver.object.driverUnload) return syserror::kInvalidServiceControl;
  if (driver.openCount > 0) {
    driver.unloadPending = true;
    return syserror::kSuccess;
  }
  FinishUnload(driver);
  return syserror::kSuccess;
}

DriverLoadState SimKernel::StateOf(std::uint64_t id) const {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  auto found = drivers_.find(id);
  if (found == drivers_.end()) return DriverLoadState::Unloaded;
  return found->second->unloadPending ? DriverLoadState::UnloadPending : DriverLoadState::Loaded;
}

void SimKernel::UnloadAll() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  // Each round erases the first driver, so the loop takes a new begin() instead of keeping an
  // iterator. Open counts are not consulted here, and a driver without an unload routine is simply
  // dropped.
  while (!drivers_.empty()) {
    LoadedDriver& driver = *drivers_.begin()->second;
    if (driver.object.driverUnload) {
      FinishUnload(driver);
    } else {
      RemoveDevicesOf(driver);
      drivers_.erase(driver.id);
    }
  }
}

void SimKernel::FinishUnload(LoadedDriver& driver) {
  // Copied because erasing the entry destroys `driver`. The order matters: the unload routine is
  // code inside the module, so it must run before the erase lets the module go.
  const std::uint64_t id = driver.id;
  driver.object.driverUnload(driver.object);
  // What the unload routine forgot to delete must not outlive the module it points into.
  RemoveDevicesOf(driver);
  drivers_.erase(id);
}

void SimKernel::RemoveDevicesOf(const LoadedDriver& driver) {
  // Besides leaving the list, each device loses its driver pointer, so a handle still holding it
  // gets access denied from Dispatch, and Release leaves the driver's count alone.
  std::erase_if(devices_, [&](const std::shared_ptr<Device>& device) {
    if (device->driver != &driver) return false;
    device->deleted = true;
    device->driver = nullptr;
    return true;
  });
}

SimKernel::LoadedDriver* SimKernel::FindDriver(const DriverObject& object) const {
  for (const auto& [id, driver] : drivers_) {
    if (&driver->object == &object) return driver.get();
  }
  return nullptr;
}

// ---- Devices, links and requests -------------------------------------------------------

NtStatus SimKernel::CreateDevice(DriverObject& driverObject, std::size_t extensionSize, std::string_view name,
                                 std::uint32_t deviceType, std::uint32_t characteristics, bool exclusive,
                                 DeviceObject** device) {
  // Cleared first, so a driver that ignores the status finds null and not an old pointer.
  if (device) *device = nullptr;
  std::lock_guard<std::recursive_mutex> hold(lock_);
  LoadedDriver* driver = FindDriver(driverObject);
  if (!driver || !device) return kStatusInvalidParameter;
  // An empty name is allowed and makes an unnamed device, of which there may be several; a given
  // name needs a backslash and at least one more character.
  if (!name.empty() && (name[0] != '\\' || name.size() < 2)) return kStatusObjectNameInvalid;
  const std::string upper = Upper(name);
  if (!name.empty()) {
    for (const auto& existing : devices_) {
      if (!existing->deleted && Upper(existing->name) == upper) return kStatusObjectNameCollision;
    }
  }
  auto created = std::make_shared<Device>();
  created->name = std::string(name);
  created->driver = driver;
  created->exclusive = exclusive;
  if (extensionSize) {
    // Rounds up to whole cells: with 32-byte cells, 100 bytes take (100 + 31) / 32 = 4. The
    // trailing parentheses below zero the memory, and a failed allocation becomes a status instead
    // of an exception.
    const std::size_t cells = (extensionSize + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
    created->extension.reset(new (std::nothrow) std::max_align_t[cells]());
    if (!created->extension) return kStatusInsufficientResources;
  }
  created->object.driver = &driverObject;
  created->object.deviceType = deviceType;
  created->object.characteristics = characteristics;
  created->object.deviceExtension = created->extension.get();
  *device = &created->object;
  devices_.push_back(std::move(created));
  return kStatusSuccess;
}

// An unknown pointer is ignored. The device's `driver` pointer is kept, because Release reads it
// at the close to lower that driver's open count.
void SimKernel::DeleteDevice(DeviceObject* object) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  auto found = std::find_if(devices_.begin(), devices_.end(),
                            [&](const std::shared_ptr<Device>& device) { return &device->object == object; });
  if (found == devices_.end()) return;
  (*found)->deleted = true;
  devices_.erase(found);  // an open handle keeps the object until it is closed
}

NtStatus SimKernel::CreateSymbolicLink(std::string_view link, std::string_view deviceName) {
  // The target device is not looked up here; OpenByLink resolves it by name at each open. A driver
  // may therefore create the link before the device, and a link without a device fails with file
  // not found.
  const std::optional<std::string> dosName = DosName(link);
  if (!dosName || deviceName.empty()) return kStatusObjectNameInvalid;
  std::lock_guard<std::recursive_mutex> hold(lock_);
  const std::string key = Upper(*dosName);
  // The DOS names of the ports are links of the system's own; they collide just the same.
  if (links_.count(key) || pc_.Files().IsRegistered(key)) return kStatusObjectNameCollision;
  // The key is upper case for matching, while the stored name keeps the driver's spelling for
  // LinkNames and Describe.
  links_[key] = {*dosName, std::string(deviceName)};
  pc_.Files().Register(key, [this, key](std::uint32_t* error) { return OpenByLink(key, error); });
  return kStatusSuccess;
}

NtStatus SimKernel::DeleteSymbolicLink(std::string_view link) {
  const std::optional<std::string> dosName = DosName(link);
  if (!dosName) return kStatusObjectNameInvalid;
  std::lock_guard<std::recursive_mutex> hold(lock_);
  const std::string key = Upper(*dosName);
  // Only links made through this kernel are in `links_`, so a driver cannot remove a name that
  // something else registered with SimFiles.
  if (!links_.erase(key)) return kStatusObjectNameNotFound;
  pc_.Files().Unregister(key);
  return kStatusSuccess;
}

// Called by SimFiles::Open through the registered factory, without the SimFiles lock. It resolves
// link to device, claims the device, and then lets the driver accept or refuse the open with a
// create request.
std::unique_ptr<SimOpenDevice> SimKernel::OpenByLink(const std::string& dosName, std::uint32_t* error) {
  std::shared_ptr<Device> device;
  {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    auto link = links_.find(dosName);
    if (link != links_.end()) {
      const std::string target = Upper(link->second.device);
      for (const auto& candidate : devices_) {
        // CreateDevice keeps names unique, so at most one candidate matches.
        if (!candidate->deleted && Upper(candidate->name) == target) device = candidate;
      }
    }
    if (!device) {
      *error = syserror::kFileNotFound;
      return nullptr;
    }
    // SimFiles already refuses a second open of one name, but two links may lead to the same
    // exclusive device, and that case is caught here.
    if (device->driver->unloadPending || (device->exclusive && device->openCount > 0)) {
      *error = syserror::kAccessDenied;
      return nullptr;
    }
    // Counted under the same lock as the checks above, so neither an unload nor a second exclusive
    // open can slip in between.
    ++device->openCount;
    ++device->driver->openCount;
  }
  // From here the handle holds the device, so the driver stays loaded while it opens.
  auto open = std::make_unique<OpenDevice>(*this, device);
  IoRequest request;
  request.major = kMajorCreate;
  *error = Dispatch(*device, request);
  // Destroying `open` runs Release, which lowers both counts and may complete an unload requested
  // in the meantime.
  if (*error != syserror::kSuccess) return nullptr;  // releases the device again
  return open;
}

// Looks up the driver's routine under the lock but calls it without, so a long request does not
// stop other threads from using the kernel. The caller's open handle keeps the driver from being
// unloaded by UnloadDriver meanwhile.
std::uint32_t SimKernel::Dispatch(Device& device, IoRequest& request) {
  DispatchRoutine routine = nullptr;
  {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (device.deleted || !device.driver) return ErrorFromStatus(kStatusDeletePending);
    routine = device.driver->object.majorFunction[request.major];
  }
  // This also applies to the create request: a driver that leaves that slot empty cannot be
  // opened.
  if (!routine) return ErrorFromStatus(kStatusInvalidDeviceRequest);
  requests_.fetch_add(1, std::memory_order_relaxed);
  routine(device.object, request);
  // This kernel runs every request to its end on the caller's thread; one left pending
  // would never complete.
  if (!request.completed) return syserror::kGenFailure;
  return ErrorFromStatus(request.status);
}

void SimKernel::Release(Device& device) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  --device.openCount;
  LoadedDriver* driver = device.driver;
  if (!driver) return;
  --driver->openCount;
  // The last close carries out the unload that UnloadDriver put off, on the closing thread. It may
  // drop the device from `devices_`, so the caller must hold its own reference.
  if (driver->unloadPending && driver->openCount == 0) FinishUnload(*driver);
}

void SimKernel::CompleteRequest(IoRequest& request) { request.completed = true; }

// ---- Memory, processes, ports ----------------------------------------------------------

void* SimKernel::AllocateNonCachedMemory(std::size_t bytes) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  // Compares with what is left, so a huge `bytes` cannot wrap a sum: with a limit of 4096 and 1024
  // in use, 3072 passes and 3073 is refused.
  if (bytes == 0 || bytes > pc_.Config().nonCachedMemory - nonCachedBytes_) return nullptr;
  void* memory = ::operator new(bytes, kPageAlignment, std::nothrow);
  if (!memory) return nullptr;
  nonCached_[memory] = bytes;
  nonCachedBytes_ += bytes;
  return memory;
}

// The size argument is ignored in favour of the recorded one, so a wrong size cannot upset the
// total. A pointer not in the table, such as one already freed, is ignored.
void SimKernel::FreeNonCachedMemory(void* memory, std::size_t) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  auto found = nonCached_.find(memory);
  if (found == nonCached_.end()) return;
  nonCachedBytes_ -= found->second;
  nonCached_.erase(found);
  ::operator delete(memory, kPageAlignment);
}

// Gives the program's id whichever thread or routine asks, including a driver's entry routine.
std::uint32_t SimKernel::CurrentProcessId() { return pc_.Config().programProcessId; }

// Every success adds a reference that the driver must return through DereferenceProcess;
// ProcessReferences shows what is still out.
NtStatus SimKernel::LookupProcessByProcessId(std::uint32_t processId, Process** process) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (process) *process = nullptr;
  for (auto& candidate : processes_) {
    if (candidate->id == processId && process) {
      ++candidate->references;
      *process = candidate.get();
      return kStatusSuccess;
    }
  }
  return kStatusInvalidParameter;
}

void SimKernel::DereferenceProcess(Process* process) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (process && process->references > 0) --process->references;
}

void SimKernel::InstallForProgram(const IoPermissionMap& map) {
  pc_.InstallIoMap(pc_.Config().programProcessId, map);
}

// Only map 1 can be filled. `map` must point to as many bytes as `bits` holds; they are copied, so
// the driver may free its buffer afterwards.
bool SimKernel::Ke386SetIoAccessMap(int mapNumber, const std::uint8_t* map) {
  if (!pc_.Config().ioAccessMaps || mapNumber != 1 || !map) return false;
  std::lock_guard<std::recursive_mutex> hold(lock_);
  IoPermissionMap copy;
  std::memcpy(copy.bits.data(), map, copy.bits.size());
  accessMap1_ = copy;
  // A process that already uses map 1 sees the new content at once.
  if (programUsesMap1_) InstallForProgram(copy);
  return true;
}

bool SimKernel::Ke386IoSetAccessProcess(Process* process, int mapNumber) {
  if (!pc_.Config().ioAccessMaps || !process || (mapNumber != 0 && mapNumber != 1)) return false;
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (process->id != pc_.Config().programProcessId) return true;  // the system process does no port I/O
  // The choice is remembered, so a driver may select the map and fill it in either order;
  // Ke386SetIoAccessMap installs later content itself.
  programUsesMap1_ = mapNumber == 1;
  // Map 0, or map 1 before it has any content, denies the program every port.
  InstallForProgram(programUsesMap1_ && accessMap1_ ? *accessMap1_ : IoPermissionMap::DenyAll());
  return true;
}

std::uint8_t SimKernel::ReadPortUchar(std::uint16_t port) { return pc_.KernelPorts().In8(port); }

void SimKernel::WritePortUchar(std::uint16_t port, std::uint8_t value) { pc_.KernelPorts().Out8(port, value); }

void SimKernel::DisableInterrupts() { pc_.Processor().DisableInterrupts(); }

void SimKernel::EnableInterrupts() { pc_.Processor().EnableInterrupts(); }

bool SimKernel::ReadPhysicalMemory(std::uint64_t address, void* buffer, std::size_t bytes) {
  // Only the firmware data area is readable. Subtracting instead of adding keeps large addresses
  // and sizes from wrapping. Reading 2 bytes at 0x408 returns offsets 8 and 9, the base of LPT1.
  if (!buffer || address < kBiosDataStart || address - kBiosDataStart > biosData_.size() ||
      bytes > biosData_.size() - (address - kBiosDataStart)) {
    return false;
  }
  std::memcpy(buffer, biosData_.data() + (address - kBiosDataStart), bytes);
  return true;
}

// ---- Diagnostics -----------------------------------------------------------------------

std::size_t SimKernel::NonCachedBytesInUse() const {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  return nonCachedBytes_;
}

std::vector<std::string> SimKernel::DeviceNames() const {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  std::vector<std::string> names;
  // Unnamed devices appear as empty strings; a deleted device is missing even while a handle still
  // holds it.
  for (const auto& device : devices_) names.push_back(device->name);
  return names;
}

std::vector<std::string> SimKernel::LinkNames() const {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  std::vector<std::string> names;
  for (const auto& [key, link] : links_) names.push_back("\\DosDevices\\" + link.dosName);
  return names;
}

// Returns 0 when drivers have given back every process they looked up.
int SimKernel::ProcessReferences() const {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  int references = 0;
  for (const auto& process : processes_) references += process->references;
  return references;
}

std::string SimKernel::Describe() const {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  std::string text;
  for (const auto& [id, driver] : drivers_) {
    text += "Driver loaded: " + (driver->description.empty() ? "" : driver->description + ", ") + driver->path +
            (driver->unloadPending ? " (unloading once closed)" : "") + "\n";
  }
  for (const auto& device : devices_) {
    text += "Device " + device->name + (device->openCount ? ": open" : ": not open") + "\n";
  }
  for (const auto& [key, link] : links_) text += "Link \\DosDevices\\" + link.dosName + " -> " + link.device + "\n";
  char line[96];
  // The request figure counts calls that reached a driver routine, create requests included; those
  // Dispatch turned away earlier are not in it.
  std::snprintf(line, sizeof line, "Kernel: %zu bytes of non-cached memory in use, %llu requests served\n",
                nonCachedBytes_, static_cast<unsigned long long>(requests_.load(std::memory_order_relaxed)));
  return text + line;
}

}  // namespace tormix::simpc
