// The protocol monitors on 16 M events of dense traffic: each decoder at 50 M events a
// second or more on one core, a whole monitor run with its list under half a second; and
// tormix-cli decode beside sigrok-cli on one VCD file of 100 000 I2C bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "analyser/I2cDecoder.h"
#include "analyser/MicrowireDecoder.h"
#include "analyser/MonitorPanel.h"
#include "analyser/SpiDecoder.h"
#include "analyser/VcdWriter.h"
#include "tests/analyser/BusTrace.h"
#include "tests/support/TempDirectory.h"

namespace tormix {
namespace {

// Measures protocol decoding at three levels: the bare decoders on sample values, a MonitorPanel
// run, and complete command-line programs on a file. The traffic starts as a short transaction in
// text, which Transaction turns into events and Tiled repeats to the wanted length. The finished
// recordings and the file are kept in function-local statics, so only the first use pays for them,
// before its timed loop.
constexpr std::uint32_t kEvents = 16u << 20;

Recording Transaction(const std::string& bus, const std::string& transaction) {
  fixtures::BusTrace trace(bus, false);
  trace.Add(transaction);
  return trace.Build();
}

// One transaction's events repeated until the recording holds `events`.
Recording Tiled(const std::string& bus, const std::string& transaction, std::uint32_t events) {
  const Recording one = Transaction(bus, transaction);
  std::vector<std::uint8_t> values;
  std::vector<std::uint32_t> times;
  values.reserve(events);
  times.reserve(events);
  std::uint32_t offset = 0;
  // The transaction has to give at least one event, since each round needs progress and a last
  // time.
  while (values.size() < events) {
    // The second condition cuts the last copy short, so the result holds exactly `events` entries
    // even if that ends inside a transaction.
    for (std::uint32_t i = 0; i < one.SampleCount() && values.size() < events; ++i) {
      values.push_back(one.SampleValues()[i]);
      times.push_back(offset + one.SampleTimes()[i]);
    }
    // The next copy counts from the last event's time: if that is 40, an event at time 1 in the
    // transaction lands at 41.
    offset = times.back();
  }
  Recording recording(1000);
  recording.SetEvents(std::move(values), std::move(times));
  return recording;
}

std::string Bytes(int count) {
  std::string text;
  // Bytes(3) gives " 05+ 15+ 25+". The digit is wrapped in a string because adding a char to a
  // literal would move the pointer instead of joining text.
  for (int i = 0; i < count; ++i) text += " " + std::string(1, "0123456789ABCDEF"[i % 16]) + "5+";
  return text;
}

const Recording& I2cTraffic() {
  static const Recording recording = Tiled("i2c", "S A0+ 10+ S A1+" + Bytes(16) + " P S A0+ 20+" + Bytes(16) + " P", kEvents);
  return recording;
}
const Recording& SpiTraffic() {
  static const Recording recording = Tiled("spi0", "[ 03/FF 01/FF 23/FF 00/AB 00/CD 00/EF ] [ 05/FF 00/03 ]", kEvents);
  return recording;
}
const Recording& MicrowireTraffic() {
  static const Recording recording =
      Tiled("microwire", "[ i1 i10 i0010010 o01011010 ] [ i1 i01 i0000101 i10100101 ] [ i1 i00 i11 i00000 ]", kEvents);
  return recording;
}

template <typename Decode>
void DecodeAll(benchmark::State& state, const Recording& recording, Decode decode) {
  // One log serves all passes and is cleared in each, so storage it keeps can be used again.
  ItemLog log;
  for (auto _ : state) {
    log.Clear();
    decode(recording.SampleValues(), log);
    benchmark::DoNotOptimize(log.ItemCount());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * recording.SampleCount());
}

void BM_DecodeI2c16M(benchmark::State& state) {
  DecodeAll(state, I2cTraffic(), [](const auto& values, ItemLog& log) { DecodeI2c(values, 0, kEvents, log); });
}
BENCHMARK(BM_DecodeI2c16M)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodeSpi16M(benchmark::State& state) {
  DecodeAll(state, SpiTraffic(), [](const auto& values, ItemLog& log) { DecodeSpi(values, 0, kEvents, SpiEdge::Rising, log); });
}
BENCHMARK(BM_DecodeSpi16M)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodeMicrowire16M(benchmark::State& state) {
  // The 7 and 8 fit the widths in the traffic's text, as in i0010010 and o01011010; change them
  // together.
  DecodeAll(state, MicrowireTraffic(), [](const auto& values, ItemLog& log) { DecodeMicrowire(values, 0, kEvents, 7, 8, log); });
}
BENCHMARK(BM_DecodeMicrowire16M)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RunMonitorI2c16M(benchmark::State& state) {
  // A copy made outside the timing, so the shared recording stays as it is whatever the run does.
  Recording recording = I2cTraffic();
  const TE2Info& entry = DeviceInfo(*FindRowByName("I2C Protocol"));
  for (auto _ : state) {
    MonitorPanel panel;
    panel.RunMonitor(recording, &entry, std::nullopt);
    // A full list is the expected result, so a run that decodes too little shows up as an error.
    if (panel.Lines().size() != ItemLog::kKept) state.SkipWithError("the list is not full");
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * recording.SampleCount());
}
BENCHMARK(BM_RunMonitorI2c16M)->Unit(benchmark::kMillisecond)->UseRealTime();

// A VCD file of 100 000 I2C bytes, one tick per event, and the time a command takes on it.
class WholeRun {
 public:
  WholeRun() {
    // A thousand writes of 100 bytes each (the address, the word address and 98 data).
    const std::string write = "S A0+ 00+" + Bytes(98) + " P";
    // A thousand times the event count of one write, so Tiled stops exactly at the end of the last
    // transaction.
    const Recording recording = Tiled("i2c", write, 1000 * Transaction("i2c", write).SampleCount());
    // The stream closes when the constructor ends, so the whole file is written before a command
    // gets its path.
    std::ofstream out(vcd_);
    WriteVcd(recording, VcdTimebase::Event, out);
  }
  const std::string& Vcd() const { return vcd_; }

 private:
  // Declared before vcd_, whose initialiser uses it.
  fixtures::TempDirectory directory_;
  std::string vcd_ = directory_.File("i2c.vcd");
};

// The one file both commands read, written when the first of them runs.
const std::string& WholeRunVcd() {
  static const WholeRun run;
  return run.Vcd();
}

void TimeCommand(benchmark::State& state, const std::string& command) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) state.SkipWithError(command.c_str());
    // Elapsed time around the whole command, starting the shell and the program included.
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

void BM_CliDecodeVcd100kI2cBytes(benchmark::State& state) {
  TimeCommand(state, std::string(TORMIX_PROGRAM_DIR) + "/tormix-cli decode '" + WholeRunVcd() + "' --device 'I2C Protocol'");
}
BENCHMARK(BM_CliDecodeVcd100kI2cBytes)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_SigrokDecodeVcd100kI2cBytes(benchmark::State& state) {
  // The names Input1 and Input2 have to match those that WriteVcd gives the clock and data lines.
  TimeCommand(state, "sigrok-cli -I vcd -i '" + WholeRunVcd() + "' -P i2c:scl=Input1:sda=Input2 -A i2c=data-read:data-write");
}
// Iterations(1) fixes a single pass, where the library would otherwise choose the number itself.
BENCHMARK(BM_SigrokDecodeVcd100kI2cBytes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
}  // namespace tormix
