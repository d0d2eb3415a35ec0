#include <atomic>
#include <exception>
#include <memory>
#include <string>
#include <thread>

#include "devices/eeprom/e2Base.h"
#include "ports/Delays.h"
#include "ports/LptPins.h"
#include "session/HardwareBusy.h"

namespace tormix {

namespace {

// What the target wrote reaches the document on the user-interface thread: one repaint
// queued at a time, however fast the target writes. The cells live as long as the last
// queued repaint, which does nothing once the emulation has ended.
struct LiveImage {
  LiveImage(HexDocument& document, std::uint32_t size) : memory(document, size), image(&document) {}

  EmulatedMemory memory;
  HexDocument* image;
  std::atomic<bool> queued{false};
  std::atomic<bool> open{true};
};

void QueueRepaint(UiThread& ui, const std::shared_ptr<LiveImage>& live) {
  if (live->queued.exchange(true)) return;
  ui.Post([live] {
    live->queued = false;
    if (!live->open) return;
    try {
      live->memory.ApplyTo(*live->image);
    } catch (...) {
      // A repaint that failed is made good by the final one.
    }
  });
}

// Ends an emulation on every way out of it: the image up to date and editable again, the
// result (a success only when the loop ended at the Stop Button, not by a fault), supply off.
class EmulationEnd {
 public:
  EmulationEnd(Session& session, HexDocument& image, LiveImage& live)
      : session_(session), image_(image), live_(live), readOnly_(image.ReadOnly) {
    image_.ReadOnly = true;
  }
  ~EmulationEnd() {
    try {
      live_.open = false;
      image_.ReadOnly = readOnly_;
      live_.memory.ApplyTo(image_);
      if (opened_) session_.Status().StatusFinish(answered_, false, 0);
      PowerOff(session_);
    } catch (...) {
    }
  }
  EmulationEnd(const EmulationEnd&) = delete;
  EmulationEnd& operator=(const EmulationEnd&) = delete;

  void Opened() { opened_ = true; }
  // The loop returned: the emulation ended as it should.
  void Answered() { answered_ = true; }

 private:
  Session& session_;
  HexDocument& image_;
  LiveImage& live_;
  bool readOnly_;
  bool opened_ = false;
  bool answered_ = false;
};

// On the thread that answers the bus, for as long as it does: real-time priority on the NT
// family, interrupts off on the 9x family.
class AnsweringFast {
 public:
  explicit AnsweringFast(Session& session) : session_(session), nt_(session.Family() == PlatformFamily::Nt) {
    if (nt_) {
      SetRealtimePriority(session_);
    } else {
      session_.Processor().DisableInterrupts();
    }
  }
  ~AnsweringFast() {
    try {
      if (nt_) {
        SetNormalPriority(session_);
      } else {
        session_.Processor().EnableInterrupts();
      }
    } catch (...) {
    }
  }
  AnsweringFast(const AnsweringFast&) = delete;
  AnsweringFast& operator=(const AnsweringFast&) = delete;

 private:
  Session& session_;
  bool nt_;
};

// Runs `answer` on a worker while the user-interface thread keeps pumping; a failure of
// the worker is raised here.
void AnswerOffTheUiThread(UiThread& ui, const std::function<void()>& answer) {
  std::exception_ptr failure;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    try {
      answer();
    } catch (...) {
      failure = std::current_exception();
    }
    done = true;
  });
  ui.WaitUntil([&] { return done.load(); });
  worker.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

bool TE2BaseFrame::RunEmulation(DeviceRow row, ItemLog& log, const std::function<void(EmulatedMemory&)>& answer) {
  HardwareBusyScope busy(session_);
  if (!busy.Claimed() || !HexEdit) return false;
  if (!RequirePrinterPort(session_)) return false;
  const TE2Info& info = DeviceInfo(row);
  const auto size = static_cast<std::uint32_t>(info.Size);
  // A new document holds one byte: the image becomes the part's size first, as choosing
  // the device would make it.
  if (HexEdit->DataSize() < info.Size) {
    HexEdit->SetLastAddress(info.Size - 1);
    HexEdit->RedrawData();
    HexEdit->SetModified(true);
  }
  // A throttled real-time thread stops answering for part of every second, and the target's
  // edges in that time are lost: say so, and how to lift it.
  if (const auto budget = session_.Process().RealtimeThrottle()) {
    session_.Messages().AddMessage(
        "Emulation: real-time threads may run only " + std::to_string(budget->runtimeMicroseconds / 1000) +
        " ms of every " + std::to_string(budget->periodMicroseconds / 1000) + " ms (kernel.sched_rt_runtime_us = " +
        std::to_string(budget->runtimeMicroseconds) +
        "), so the emulation misses edges; lift the limit with: sysctl -w kernel.sched_rt_runtime_us=-1");
  }
  auto live = std::make_shared<LiveImage>(*HexEdit, size);
  EmulationEnd end(session_, *HexEdit, *live);
  PowerOn(session_);
  session_.Status().StatusBegin(OperationCode::Emulating, info.Name, 0, size - 1);
  end.Opened();
  log.Clear();
  session_.BreakFlag.Clear();
  auto answerFast = [&] {
    AnsweringFast fast(session_);
    answer(live->memory);
  };
  if (UiThread* ui = session_.MainThread()) {
    live->memory.SetStoreHook([ui, weak = std::weak_ptr<LiveImage>(live)] {
      if (auto shared = weak.lock()) QueueRepaint(*ui, shared);
    });
    AnswerOffTheUiThread(*ui, answerFast);
  } else {
    answerFast();
  }
  end.Answered();
  return true;
}

}  // namespace tormix
