#pragma once

#include <functional>
#include <optional>
#include <string>

#include "editor/HexDecConversion.h"

namespace tormix {

// The hexadecimal-decimal converter: a hexadecimal box, a decimal box and the type button,
// with the Value between them. A view shows the two texts and the type's caption, tells
// the model when a box is entered and what the user typed (not what the model wrote), and
// keeps the buttons out of the focus so a box stays focused while the type is stepped.
class HexDec {
 public:
  static constexpr const char* kCaption = "Hex - Dec Converter";
  enum class Box { None, Hex, Decimal };

  // The view's beep, for a text that cannot be read.
  explicit HexDec(std::function<void()> beep) : beep_(std::move(beep)) {}

  // Called after every change of a text or of the type.
  using Listener = std::function<void()>;
  void SetListener(Listener listener) { listener_ = std::move(listener); }

  const std::string& HexText() const { return hexText_; }
  const std::string& DecText() const { return decText_; }
  HexDecType Type() const { return type_; }
  const char* TypeCaption() const { return HexDecCaption(type_); }
  Box Focused() const { return focused_; }

  // Entering a box clears both and sets the Value to 0.
  void EnterBox(Box box);
  // What the user made of the focused box's text; its letters turn to upper case. The
  // other box is written from the Value read; false, with a beep and the other box
  // cleared, when the text cannot be read.
  bool HexEdited(const std::string& text);
  bool DecEdited(const std::string& text);
  // Steps the type and converts again from the focused box when it holds a Value.
  void TypeBtnClick();

 private:
  bool Edited(Box box, const std::string& text);
  // Writes the other box from the Value read from `box`.
  void WriteFrom(Box box);
  void Notify();

  std::function<void()> beep_;
  Listener listener_;
  std::string hexText_;
  std::string decText_;
  HexDecType type_ = HexDecType::Unsigned;
  Box focused_ = Box::None;
  // None when the focused box holds a text that could not be read.
  std::optional<HexDecValue> value_;
};

}  // namespace tormix
