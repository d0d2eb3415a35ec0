// Image files of 64 MiB: the editor's Intel HEX and S-record load and save, and the same
// conversions by srec_cat and objcopy on the same files in the same run, all in bytes of
// image per second. The tools are run as programs, as a user would run them, so their
// figures include starting the program (a few milliseconds against seconds of work).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>

#include "editor/HexDocument.h"
#include "editor/ImageFiles.h"
#include "tests/support/TempDirectory.h"

namespace {

using namespace tormix;

// Runs four shared loops, Save, Load, Convert and Tool, which the small BM_ functions supply with
// paths and command lines. Images() makes the source image and its files on first use; the
// benchmarks read those and write their output under other names in the same directory, so the
// inputs stay unchanged. Each pass counts as kImageSize bytes however long the text file is, which
// makes the rates comparable across formats and tools.
constexpr std::int32_t kImageSize = 64 << 20;

// The image and its three files, made once for every benchmark of the run.
struct ImageSet {
  // Has to stay the first member: the paths below call it in their initialisers, and members are
  // initialised in the order of declaration.
  fixtures::TempDirectory directory;
  HexDocument image;
  std::string binary = directory.File("image.bin");
  std::string intelHex = directory.File("image.hex");
  std::string sRecords = directory.File("image.s37");

  ImageSet() {
    // NewImage takes the last address, not the size, hence the 1 subtracted.
    image.NewImage("image", kImageSize - 1);
    // A fixed seed gives the same bytes, and so the same files, on every run.
    std::mt19937 random(16);
    for (std::int32_t i = 0; i < kImageSize; ++i) image.Data()[i] = static_cast<std::uint8_t>(random());
    // Only the path differs between the three calls, so the file name is what selects the format.
    for (const std::string* path : {&binary, &intelHex, &sRecords}) {
      // There is no benchmark state here to report to, and the later benchmarks could not run
      // without the files.
      if (!WriteImageFile(image, *path)) std::abort();
    }
  }
};

// The first call builds everything. In BM_LoadIntelHex, for example, it happens while the argument
// is evaluated, before Load starts its timed loop.
ImageSet& Images() {
  static ImageSet images;
  return images;
}

void CountImage(benchmark::State& state) {
  // The product is formed in 64 bits: 32 passes of 64 MiB already make 2^31, one more than a
  // signed 32-bit integer holds.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kImageSize);
}

void Save(benchmark::State& state, const std::string& name) {
  ImageSet& images = Images();
  const std::string path = images.directory.File(name);
  for (auto _ : state) {
    if (!WriteImageFile(images.image, path)) state.SkipWithError("the save failed");
  }
  CountImage(state);
}

void Load(benchmark::State& state, const std::string& path) {
  HexDocument document;
  for (auto _ : state) {
    // The size is checked as well as the result, so a load that gives a shorter image counts as a
    // failure.
    if (!LoadImageFile(document, path) || document.DataSize() != kImageSize) state.SkipWithError("the load failed");
  }
  CountImage(state);
}

// What `tormix-cli convert` does: load one file, save the other.
void Convert(benchmark::State& state, const std::string& from, const std::string& name) {
  const std::string to = Images().directory.File(name);
  for (auto _ : state) {
    // A new document for each pass, unlike in Load, so its creation and release are timed as part
    // of a conversion.
    HexDocument document;
    if (!LoadImageFile(document, from) || !WriteImageFile(document, to)) state.SkipWithError("the conversion failed");
  }
  CountImage(state);
}

void Tool(benchmark::State& state, const std::string& program, const std::string& arguments) {
  // The shell's own lookup returns non-zero for a missing program, which skips the benchmark
  // before a failing command could be timed.
  if (std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) != 0) {
    state.SkipWithError((program + " is not installed").c_str());
    return;
  }
  const std::string command = program + " " + arguments + " >/dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
  }
  CountImage(state);
}

std::string Out(const std::string& name) { return Images().directory.File(name); }

void BM_SaveIntelHex(benchmark::State& state) { Save(state, "out.hex"); }
void BM_LoadIntelHex(benchmark::State& state) { Load(state, Images().intelHex); }
void BM_SaveSRecords(benchmark::State& state) { Save(state, "out.s37"); }
void BM_LoadSRecords(benchmark::State& state) { Load(state, Images().sRecords); }

void BM_ConvertBinaryToIntelHex(benchmark::State& state) { Convert(state, Images().binary, "out.hex"); }
void BM_ConvertIntelHexToBinary(benchmark::State& state) { Convert(state, Images().intelHex, "out.bin"); }
void BM_ConvertBinaryToSRecords(benchmark::State& state) { Convert(state, Images().binary, "out.s37"); }
void BM_ConvertSRecordsToBinary(benchmark::State& state) { Convert(state, Images().sRecords, "out.bin"); }

void BM_SrecCatBinaryToIntelHex(benchmark::State& state) {
  Tool(state, "srec_cat", Images().binary + " -binary -o " + Out("srec_cat.hex") + " -intel");
}
void BM_SrecCatIntelHexToBinary(benchmark::State& state) {
  Tool(state, "srec_cat", Images().intelHex + " -intel -o " + Out("srec_cat.bin") + " -binary");
}
void BM_SrecCatBinaryToSRecords(benchmark::State& state) {
  Tool(state, "srec_cat", Images().binary + " -binary -o " + Out("srec_cat.s37") + " -motorola");
}
void BM_SrecCatSRecordsToBinary(benchmark::State& state) {
  Tool(state, "srec_cat", Images().sRecords + " -motorola -o " + Out("srec_cat.bin") + " -binary");
}
void BM_ObjcopyBinaryToIntelHex(benchmark::State& state) {
  Tool(state, "objcopy", "-I binary -O ihex " + Images().binary + " " + Out("objcopy.hex"));
}
void BM_ObjcopyIntelHexToBinary(benchmark::State& state) {
  Tool(state, "objcopy", "-I ihex -O binary " + Images().intelHex + " " + Out("objcopy.bin"));
}
void BM_ObjcopyBinaryToSRecords(benchmark::State& state) {
  // Forces S3 records, which carry 32-bit addresses, whatever the addresses in the image need.
  Tool(state, "objcopy", "-I binary -O srec --srec-forceS3 " + Images().binary + " " + Out("objcopy.s37"));
}
void BM_ObjcopySRecordsToBinary(benchmark::State& state) {
  Tool(state, "objcopy", "-I srec -O binary " + Images().sRecords + " " + Out("objcopy.bin"));
}

// The tools work in child processes, whose processor time the library's default clock for this
// process leaves out, so all are compared by elapsed time, over at least one second each.
#define TORMIX_IMAGE_BENCHMARK(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)
TORMIX_IMAGE_BENCHMARK(BM_SaveIntelHex);
TORMIX_IMAGE_BENCHMARK(BM_LoadIntelHex);
TORMIX_IMAGE_BENCHMARK(BM_SaveSRecords);
TORMIX_IMAGE_BENCHMARK(BM_LoadSRecords);
TORMIX_IMAGE_BENCHMARK(BM_ConvertBinaryToIntelHex);
TORMIX_IMAGE_BENCHMARK(BM_ConvertIntelHexToBinary);
TORMIX_IMAGE_BENCHMARK(BM_ConvertBinaryToSRecords);
TORMIX_IMAGE_BENCHMARK(BM_ConvertSRecordsToBinary);
TORMIX_IMAGE_BENCHMARK(BM_SrecCatBinaryToIntelHex);
TORMIX_IMAGE_BENCHMARK(BM_SrecCatIntelHexToBinary);
TORMIX_IMAGE_BENCHMARK(BM_SrecCatBinaryToSRecords);
TORMIX_IMAGE_BENCHMARK(BM_SrecCatSRecordsToBinary);
TORMIX_IMAGE_BENCHMARK(BM_ObjcopyBinaryToIntelHex);
TORMIX_IMAGE_BENCHMARK(BM_ObjcopyIntelHexToBinary);
TORMIX_IMAGE_BENCHMARK(BM_ObjcopyBinaryToSRecords);
TORMIX_IMAGE_BENCHMARK(BM_ObjcopySRecordsToBinary);

}  // namespace
