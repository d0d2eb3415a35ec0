// hexdec: the hexadecimal-decimal converter without its window. The text is typed into one
// box with the type chosen, and the boxes are printed as the window would show them.
#include <ostream>
#include <string>

#include "cli/Commands.h"
#include "cli/VisibleText.h"
#include "editor/HexDec.h"

namespace tormix::cli {

namespace {

// Takes a type's number or its exact caption. The number is compared as text, so "3" is accepted
// but "03" is not.
HexDecType ParseType(const std::string& text) {
  for (int index = 0; index < kHexDecTypeCount; ++index) {
    const auto type = static_cast<HexDecType>(index);
    if (text == std::to_string(index) || text == HexDecCaption(type)) return type;
  }
  // Built from the same captions the loop above compares with, so the message lists exactly what
  // is accepted.
  std::string known;
  for (int index = 0; index < kHexDecTypeCount; ++index) {
    known += (index ? ", " : "") + std::to_string(index) + " \"" + HexDecCaption(static_cast<HexDecType>(index)) + "\"";
  }
  throw UsageError("--type takes one of " + known + ", not \"" + text + "\"");
}

void PrintBoxes(std::ostream& out, const HexDec& converter) {
  out << converter.TypeCaption() << '\t' << VisibleText(converter.HexText()) << '\t' << VisibleText(converter.DecText()) << '\n';
}

int RunHexDec(CommandContext& context) {
  const CommandLine& line = context.line;
  if (!line.Positional().empty()) throw UsageError("unexpected \"" + line.Positional()[0] + "\": the number goes after --hex or --dec");
  const auto hex = line.Value("hex");
  const auto dec = line.Value("dec");
  // The two are equal when both options are given and also when neither is, so this one test
  // refuses both cases.
  if (hex.has_value() == dec.has_value()) throw UsageError("give the number with either --hex or --dec");
  const auto type = line.Value("type");
  const bool all = line.Flag("all");
  if (type && all) throw UsageError("--type and --all do not go together");

  // The callback does nothing, since the boxes are read directly whenever a line is printed.
  HexDec converter{[] {}};
  if (type) {
    // The type is reached by pressing the type button until it comes up, so this relies on the
    // button going through every type. It is done before the number is entered, so the text is
    // typed with the type already chosen.
    const HexDecType chosen = ParseType(*type);
    while (converter.Type() != chosen) converter.TypeBtnClick();
  }
  const HexDec::Box box = hex ? HexDec::Box::Hex : HexDec::Box::Decimal;
  converter.EnterBox(box);
  const bool read = hex ? converter.HexEdited(*hex) : converter.DecEdited(*dec);
  // A refused text ends the call before any box is printed.
  if (!read) {
    throw UsageError("\"" + VisibleText(hex ? *hex : *dec) + "\" is no " +
                     (hex ? "hexadecimal number of up to 64 bits" : "decimal number (digits[.digits][E[sign]digits])"));
  }
  PrintBoxes(context.out, converter);
  if (all) {
    // The first type is already printed, so counting from 1 gives one press fewer than there are
    // types: six presses and seven lines for the seven types. --type is ruled out with --all, so
    // the round starts at the converter's initial type.
    for (int step = 1; step < kHexDecTypeCount; ++step) {
      converter.TypeBtnClick();
      PrintBoxes(context.out, converter);
    }
  }
  return kExitSuccess;
}

}  // namespace

Command HexDecCommand() {
  return {"hexdec", "",
          "convert a number as the Hex - Dec Converter does; prints CAPTION<TAB>HEX<TAB>DEC",
          {{"hex", "TEXT", "the text typed into the hexadecimal box"},
           {"dec", "TEXT", "the text typed into the decimal box"},
           {"type", "N|CAPTION", "the type: 0 \"Unsigned\" (the default) ... 6 \"64 bits Float\""},
           {"all", "", "one line for each of the seven types, the type button pressed through them"}},
          RunHexDec,
          "tormix-cli hexdec --dec 1 --type \"32 bits Float\""};
}

}  // namespace tormix::cli
