#pragma once

#include <array>
#include <functional>
#include <utility>

namespace tormix {

// The New File dialog: one entry for each kind of document, each started by the New
// command of the window that holds that kind.
class NewFile {
 public:
  static constexpr const char* kCaption = "New File";
  enum class Kind { Recording, Script, Image };
  struct Entry {
    Kind kind;
    const char* caption;
  };
  static constexpr std::array<Entry, 3> kEntries{{
      {Kind::Recording, "Analyser"},
      {Kind::Script, "Script"},
      {Kind::Image, "Hex Editor Programmer"},
  }};

  // `close` ends the dialog; `newDocument` has the window of a kind make its document.
  NewFile(std::function<void()> close, std::function<void(Kind)> newDocument)
      : close_(std::move(close)), newDocument_(std::move(newDocument)) {}

  // The dialog closes first, so that the window making the document comes up in front
  // and any question it asks is not behind a dialog that is going away.
  void Choose(Kind kind) {
    close_();
    newDocument_(kind);
  }

 private:
  std::function<void()> close_;
  std::function<void(Kind)> newDocument_;
};

}  // namespace tormix
