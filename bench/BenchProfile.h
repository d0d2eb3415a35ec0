#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/simpc/SimPc.h"
#include "bench/adapter/StopButton.h"
#include "bench/emulation/BusTarget.h"
#include "bench/faults/Faults.h"

namespace tormix::bench {

enum class SocketChoice {
  Empty,  // no chip: the lines read released
  Auto,   // the model that fits the device chosen in the programmer
  Part,   // the part named in `socketPart`
};

// How the bench is set up for a run: the simulated PC's ports, what hangs on them, and
// what the bench does by itself (the Stop Button, faults, the trace). Read from a file a
// user edits, of `key = value` lines (see ParseBenchProfile); a profile's defaults are
// those of a default-made BenchProfile.
struct BenchProfile {
  simpc::SimPcConfig pc;            // ports and bases, family, bus cost; pacing is the front end's
  std::string adapterPort = "LPT1";  // the printer port the base unit hangs on
  std::string adapter = "none";      // the plug-in adapter, by its key in PlugInAdapters()
  SocketChoice socket = SocketChoice::Empty;
  std::string socketPart;
  // Where each chip keeps its memory between runs, one file per part; empty: for the run
  // only. By default a directory in the user's data directory.
  std::string memoryDirectory = DefaultMemoryDirectory();
  // One file that holds the memory of whatever part is in the socket, over the directory.
  std::string chipImage;
  // The serial programmer box: the COM port it hangs on (empty: none) and the firmware
  // version it reports. With a box, the adapter and the socket are the box's, and the base
  // unit on the printer port stays bare.
  std::string serialProgrammerPort;
  std::array<std::uint8_t, 4> serialProgrammerVersion{1, 0, 0, 0};
  int serialProgrammerLine = 0;
  // A loopback plug on a COM port (empty: none): what the PC sends comes back on its own
  // lines, where the echo-wrong fault can strike.
  std::string serialLoopbackPort;
  int serialLoopbackLine = 0;
  std::vector<StopPress> stopPresses;
  // What plays on the analyser adapter's inputs (see MakeSignalSource); empty: nothing. A
  // source sits in the analyser adapter's socket, in place of any chip.
  std::string signalSource;
  FaultPlan faults;
  std::string traceFile;  // empty: no trace
  // The EEPROM emulator's target system, in its own adapter's socket; empty bus: none.
  BusTargetSetup busTarget;
  int targetLine = 0;

  // For messages: the file it came from (empty for the defaults) and the lines the
  // adapter and socket choices stand on (0 when not given).
  std::string source;
  int adapterLine = 0;
  int socketLine = 0;
  int sourceLine = 0;
  int stopButtonLine = 0;

  // "bench profile FILE, line N" (or "bench defaults" for line 0 of no file).
  std::string Where(int line) const;
  // The file chip `part` keeps its memory in, or empty.
  std::string MemoryFileFor(std::string_view part) const;

  // $XDG_DATA_HOME/Korvelt/Tormix2.2/bench (else ~/.local/share/...), or empty without a home.
  static std::string DefaultMemoryDirectory();
};

// Parses a profile. Keys, each at most once unless said otherwise; '#' begins a comment:
//   family = nt | 9x
//   bus-cost = 1us                 the cost of one port access (ns, us, ms, s)
//   lpt = LPT1 0x378               repeatable; the lpt lines replace the default ports; none: no printer port
//   com = COM1 0x3F8               the same for serial ports
//   adapter-port = LPT1            where the base unit hangs (default: the first printer port)
//   adapter = none | i2c ...       the plug-in adapter
//   socket = | auto | 24C02        no chip, the one the programmer's device needs, or a part
//   serial-programmer = COM2 | none   the serial programmer box on that port, holding the
//                                  adapter and the socket (default: none)
//   serial-programmer-version = 1.0.0.0   the firmware version the box reports
//   serial-loopback = COM1 | none  a loopback plug on that port (default: none)
//   memory = DIR | none            where chips keep their memory between runs
//   stop-button = never | at 2.5s [for 100ms], wall 5s, after 2ms, end [1ms] ...
//                                  the presses, comma-separated: at a virtual time, after wall-clock
//                                  time, after the signal source began, when (or after) it ended;
//                                  with a source and no presses: when the source ends
//   source = i2c | spi | microwire | clock [10us] | FILE   what plays on the analyser's inputs
//   fault-seed = 42 | random
//   fault = drop-drive 0.01        repeatable: a fault row and its chance at each occasion
//   trace = FILE.vcd               every line change of the run
//   target = i2c FILE | microwire ADDRESSBITS WORDBITS FILE
//                                  the emulator's target system playing FILE's script; with
//                                  no stop-button line the button goes down 1 ms after its end
//   target-rate = 10000 | 100kHz   the target's bit clock (default 10 kHz)
//   target-log = FILE              what the target read, one line per script line
// Relative paths are taken from `baseDirectory`, and "~/" from the home directory. A bad
// line raises PlatformFault naming the source and the line.
BenchProfile ParseBenchProfile(std::string_view text, const std::string& source, const std::string& baseDirectory);
// Reads and parses the profile file at `path`; PlatformFault when it cannot be read.
BenchProfile ReadBenchProfile(const std::string& path);

}  // namespace tormix::bench
