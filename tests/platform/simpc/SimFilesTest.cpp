/*
 * Checks that the simulated PC's ports open by name as exclusive devices, and which error code
 * each refusal leaves behind. A handle holds its port until it is closed, and two threads opening
 * at once must still yield exactly one winner.
 */
#include "platform/simpc/SimPc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tormix::simpc {
namespace {

TEST(SimFiles, ConfiguredPortsOpenByNameOnceAtATime) {
  SimPc pc(SimPcConfig{});
  Files& files = pc.Files();
  const FileHandle lpt = files.Open("LPT1");
  ASSERT_NE(lpt, kInvalidFileHandle);
  EXPECT_EQ(files.Open("\\\\.\\lpt1"), kInvalidFileHandle) << "no sharing";
  EXPECT_EQ(files.LastError(), syserror::kAccessDenied);
  EXPECT_TRUE(files.Close(lpt));
  EXPECT_FALSE(files.Close(lpt));
  EXPECT_EQ(files.LastError(), syserror::kInvalidHandle);

  EXPECT_EQ(files.Open("LPT4"), kInvalidFileHandle) << "the bench has no LPT4";
  EXPECT_EQ(files.LastError(), syserror::kFileNotFound);
  const FileHandle com = files.Open("COM2");
  EXPECT_NE(com, kInvalidFileHandle);
  // Starts non-zero, so the check below proves that a refused control call sets the count to zero.
  std::uint32_t returned = 99;
  EXPECT_FALSE(files.DeviceControl(com, 20, nullptr, 0, nullptr, 0, &returned));
  EXPECT_EQ(files.LastError(), syserror::kInvalidFunction);
  EXPECT_EQ(returned, 0u);
}

TEST(SimFiles, TwoThreadsNeverBothOpenThePort) {
  SimPc pc(SimPcConfig{});
  Files& files = pc.Files();
  for (int round = 0; round < 200; ++round) {
    std::atomic<int> opened{0};
    FileHandle handles[2] = {kInvalidFileHandle, kInvalidFileHandle};
    auto open = [&](int i) {
      handles[i] = files.Open("LPT1");
      if (handles[i] != kInvalidFileHandle) ++opened;
    };
    std::thread first(open, 0);
    std::thread second(open, 1);
    first.join();
    second.join();
    ASSERT_EQ(opened.load(), 1) << "round " << round;
    // The winner's handle is closed so that the next round starts with a free port.
    for (FileHandle handle : handles) {
      if (handle != kInvalidFileHandle) files.Close(handle);
    }
  }
}

}  // namespace
}  // namespace tormix::simpc
