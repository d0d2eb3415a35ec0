#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace tormix::fixtures {

// What sigrok-cli prints for a bench trace with the decoder stack `decoders` and the
// annotations `annotations`. The trace's clock is 1 ns; one bus access is 1 µs, so a
// thousandfold downsampling loses no edge.
inline std::string Sigrok(const std::string& vcd, const std::string& decoders, const std::string& annotations) {
  const std::string command =
      "sigrok-cli -I vcd:downsample=1000 -i '" + vcd + "' -P " + decoders + " -A " + annotations + " 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  EXPECT_TRUE(pipe) << command;
  std::string output;
  char buffer[4096];
  while (pipe && fgets(buffer, sizeof buffer, pipe.get())) output += buffer;
  return output;
}

}  // namespace tormix::fixtures
