/*
 * Keeps the two boxes of the converter in step. An edit is stored in upper case and read into
 * value_, from which WriteFrom fills the other box in the current type. Stepping the type converts
 * again from value_ without reading the text anew, so "FF" shows 255 as Unsigned and -1 as 8 bits
 * Signed.
 */
#include "editor/HexDec.h"

namespace tormix {

namespace {

std::string UpperCased(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

void HexDec::EnterBox(Box box) {
  focused_ = box;
  hexText_.clear();
  decText_.clear();
  value_ = HexDecValue{};
  Notify();
}

bool HexDec::HexEdited(const std::string& text) { return Edited(Box::Hex, text); }

bool HexDec::DecEdited(const std::string& text) { return Edited(Box::Decimal, text); }

// Leaves focused_ alone, so TypeBtnClick converts again only if EnterBox named the box before.
bool HexDec::Edited(Box box, const std::string& text) {
  const bool hex = box == Box::Hex;
  std::string& edited = hex ? hexText_ : decText_;
  edited = UpperCased(text);
  value_ = hex ? ReadHexValue(edited) : ReadDecimalValue(edited);
  if (!value_) {
    (hex ? decText_ : hexText_).clear();
    Notify();
    if (beep_) beep_();
    return false;
  }
  WriteFrom(box);
  return true;
}

void HexDec::TypeBtnClick() {
  type_ = NextHexDecType(type_);
  // An empty focused box stays empty, and so does the other box of an unreadable text.
  const std::string& focusedText = focused_ == Box::Hex ? hexText_ : decText_;
  if (focused_ != Box::None && !focusedText.empty() && value_) {
    WriteFrom(focused_);
  } else {
    Notify();
  }
}

// Needs a value_ that is set; both callers check it first.
void HexDec::WriteFrom(Box box) {
  if (box == Box::Hex) {
    decText_ = DecimalBoxText(*value_, type_);
  } else {
    hexText_ = HexBoxText(*value_, type_);
  }
  Notify();
}

void HexDec::Notify() {
  if (listener_) listener_();
}

}  // namespace tormix
