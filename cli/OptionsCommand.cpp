// options: the options dialog's fields as it fills them, changed the way a user changes
// them before OK, then stored as the program stores them.
#include <cstdio>
#include <ostream>

#include "analyser/AnalyserSettings.h"
#include "app/OptionsForm.h"
#include "app/StoredOptionsTargets.h"
#include "cli/BreakOnInterrupt.h"
#include "cli/CliSession.h"
#include "cli/Commands.h"
#include "cli/VisibleText.h"
#include "ports/PortSettingsStore.h"
#include "session/Format.h"

namespace tormix::cli {

namespace {

const char* OnOff(bool on) { return on ? "on" : "off"; }

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
  return text;
}

// The index has to belong to the list passed with it; a negative one means that no port is chosen.
// A port with a device path shows it in brackets, as in "COM1 (/dev/ttyS0)".
std::string Chosen(const OptionsForm& form, const std::vector<std::string>& names, int index) {
  if (index < 0) return "(none)";
  const std::string& name = names[static_cast<std::size_t>(index)];
  const std::string path = form.DevicePathOf(name);
  return path.empty() ? name : name + " (" + path + ")";
}

// Prints the fields as the form holds them at the time of the call, so the caller decides by its
// last Fill whether they are the stored values. The two port lists at the end are the names that
// --serial-port and --parallel-port choose from.
void PrintFields(std::ostream& out, const OptionsForm& form) {
  const OptionsFields& f = form.fields;
  out << "Serial Port: " << VisibleText(Chosen(form, form.ComPorts(), f.comIndex)) << ' ' << f.comAddress << '\n'
      << "Parallel Port: " << VisibleText(Chosen(form, form.LptPorts(), f.lptIndex)) << ' ' << f.lptAddress << '\n'
      << "Sampling Rate: " << f.samplingRate << '\n'
      << "Delay Value: " << f.delayValue << '\n'
      << "Tormix Serial Programmer: " << OnOff(f.serialProgrammer) << '\n'
      << "Undo Limit: " << f.undoLimit << '\n'
      << "Hex Group: " << f.hexGroup << '\n'
      << "Bytes per Line: " << f.bytesPerLine << '\n'
      << "Offset Font: " << VisibleText(f.hex.OffsetFont.Name) << '\n'
      << "Hex Font: " << VisibleText(f.hex.HexFont.Name) << '\n'
      << "Text Font: " << VisibleText(f.hex.TextFont.Name) << '\n'
      << "HighLight Color: " << FormatHex(f.hex.HighLightColor) << '\n'
      << "HighLightText Color: " << FormatHex(f.hex.HighLightTextColor) << '\n'
      << "BackGround Color: " << FormatHex(f.hex.BGColor) << '\n'
      << "All Characters: " << OnOff(f.hex.TextAllChars) << '\n'
      << "Buffer Size: " << f.bufferSize << '\n'
      << "Serial Ports: " << Joined(form.ComPorts()) << '\n'
      << "Parallel Ports: " << Joined(form.LptPorts()) << '\n';
}

// What a field takes, for the error line.
std::string FieldRule(OptionsField field) {
  switch (field) {
    case OptionsField::SerialAddress:
    case OptionsField::ParallelAddress: return "an address from 1h to FFFFh";
    case OptionsField::SamplingRate:
    case OptionsField::DelayValue: return "a number from 0 to " + std::to_string(kMaxTimingValue);
    case OptionsField::UndoLimit: return "a number from 0 to " + std::to_string(kMaxUndoLimit);
    case OptionsField::HexGroup:
    case OptionsField::BytesPerLine: return "a number from 0 to 255";
    case OptionsField::BufferSize:
      return "a number from " + std::to_string(kMinSizeBuffer) + " to " + std::to_string(kMaxSizeBuffer);
  }
  return {};
}

// The text of a field, to change or to quote.
template <typename Fields>
auto& FieldText(Fields& fields, OptionsField field) {
  // The result is const or not as the fields passed in are, so ChangeFields can write through it
  // while RefuseField only reads. The return type is deduced from all the returns together, so
  // every field listed here has to have the same type.
  switch (field) {
    case OptionsField::SerialAddress: return fields.comAddress;
    case OptionsField::ParallelAddress: return fields.lptAddress;
    case OptionsField::SamplingRate: return fields.samplingRate;
    case OptionsField::DelayValue: return fields.delayValue;
    case OptionsField::UndoLimit: return fields.undoLimit;
    case OptionsField::HexGroup: return fields.hexGroup;
    case OptionsField::BytesPerLine: return fields.bytesPerLine;
    case OptionsField::BufferSize: return fields.bufferSize;
  }
  return fields.bufferSize;
}

// Never returns. It quotes the text from the fields, not from the command line, so the refused
// value has to be in its field before the call.
[[noreturn]] void RefuseField(const OptionsFields& fields, OptionsField field) {
  throw UsageError(std::string(OptionsFieldName(field)) + ": \"" + VisibleText(FieldText(fields, field)) + "\" is not " +
                   FieldRule(field));
}

// The match is exact: "ON" or "1" is refused as well.
bool ReadOnOff(const std::string& option, const std::string& value) {
  if (value == "on") return true;
  if (value == "off") return false;
  throw UsageError("--" + option + " takes on or off, not \"" + VisibleText(value) + "\"");
}

// The list entry of that name; UsageError naming the ports there are when it is not listed.
int PortIndex(const std::string& option, const std::vector<std::string>& names, int index, const std::string& name) {
  // The caller has already looked the name up; the name is passed along only for the message.
  // Throwing here keeps a negative index from reaching the form's choose functions.
  if (index >= 0) return index;
  throw UsageError("--" + option + ": \"" + VisibleText(name) + "\" is not among the ports found (" +
                   (names.empty() ? std::string("none") : Joined(names)) + ")");
}

// Ties each option to the text field it fills. The names have to be the same as in the option list
// of OptionsCommand, and a new text field needs an entry here as well as a case in FieldText and
// FieldRule.
const std::vector<std::pair<const char*, OptionsField>> kTextOptions{
    {"serial-address", OptionsField::SerialAddress}, {"parallel-address", OptionsField::ParallelAddress},
    {"sampling-rate", OptionsField::SamplingRate},   {"delay-value", OptionsField::DelayValue},
    {"undo-limit", OptionsField::UndoLimit},         {"hex-group", OptionsField::HexGroup},
    {"bytes-per-line", OptionsField::BytesPerLine},  {"buffer-size", OptionsField::BufferSize},
};

// Puts the options' values into the fields as a user would type them; true when any was
// given. A list choice goes first, so that a given address overrides the one it sets.
bool ChangeFields(const CommandLine& line, OptionsForm& form) {
  bool changed = false;
  if (auto name = line.Value("serial-port")) {
    form.ChooseComPort(PortIndex("serial-port", form.ComPorts(), form.ComIndexOf(*name), *name));
    changed = true;
  }
  if (auto name = line.Value("parallel-port")) {
    form.ChooseLptPort(PortIndex("parallel-port", form.LptPorts(), form.LptIndexOf(*name), *name));
    changed = true;
  }
  for (const auto& [option, field] : kTextOptions) {
    if (auto value = line.Value(option)) {
      // The text goes in unchecked, as typing would put it there; the form's Ok judges it later
      // and names the field it refuses.
      FieldText(form.fields, field) = *value;
      changed = true;
    }
  }
  if (auto value = line.Value("serial-programmer")) {
    // An on/off field holds no text that Ok could refuse later, so a wrong word has to be caught
    // here.
    form.fields.serialProgrammer = ReadOnOff("serial-programmer", *value);
    changed = true;
  }
  if (auto value = line.Value("all-characters")) {
    form.fields.hex.TextAllChars = ReadOnOff("all-characters", *value);
    changed = true;
  }
  return changed;
}

// Runs the form's delay test with the given value. It calls neither Ok nor SavePortSettings, so
// the value stays in this form.
int TestDelay(CommandContext& context, Session& session, OptionsForm& form, const std::string& value) {
  // Set before the check because RefuseField quotes the field, and before the test because
  // form.TestDelay() is not given the value.
  form.fields.delayValue = value;
  if (!OptionsForm::TimingTextAccepted(value)) RefuseField(form.fields, OptionsField::DelayValue);
  // Set only once the value is accepted: a refused one is still a usage error, while an unexpected
  // exception from here on is reported by RunCommandLine as a device failure.
  context.operationBegun = true;
  // Has to live until the test has returned, so that Ctrl-C can stop it through the session's
  // break flag.
  BreakOnInterrupt interrupt(session.BreakFlag);
  const auto result = form.TestDelay();
  if (!result) return kExitDeviceFailure;
  char seconds[32];
  // Nanoseconds become seconds with three decimals: 1234567890 is printed as 1.235.
  std::snprintf(seconds, sizeof seconds, "%.3f", static_cast<double>(result->nanoseconds) / 1e9);
  context.out << "Delay test: " << result->ran << " loops, " << seconds << " s between the beeps"
              << (result->stopped ? " (stopped)" : "") << '\n';
  // A stopped test still prints the loops it ran and their time, but it does not count as a
  // success.
  return result->stopped ? kExitDeviceFailure : kExitSuccess;
}

}  // namespace

Command OptionsCommand() {
  return {"options", "",
          "show the Options dialog's fields; change them as a user would before OK and store them",
          {{"serial-port", "NAME", "choose the serial port from the list (sets its address)"},
           {"serial-address", "HEX", "the serial port's address (2F8 or 2F8h)"},
           {"parallel-port", "NAME", "choose the printer port from the list (sets its address)"},
           {"parallel-address", "HEX", "the printer port's address (378 or 378h)"},
           {"sampling-rate", "NS", "Sampling Rate: CycleTime in nanoseconds"},
           {"delay-value", "N", "Delay Value: Delay, delay loops per second"},
           {"serial-programmer", "on|off", "Tormix Serial Programmer mode"},
           {"undo-limit", "N", "the hex editor's Undo Limit"},
           {"hex-group", "N", "the hex editor's Hex Group"},
           {"bytes-per-line", "N", "the hex editor's Bytes per Line"},
           {"all-characters", "on|off", "the hex editor shows bytes below 32 as characters"},
           {"buffer-size", "N", "the analyser's Buffer Size in events"},
           {"test-delay", "N", "run the delay Test with N as the typed Delay Value (stores nothing)"}},
          [](CommandContext& context) {
            const CommandLine& line = context.line;
            if (!line.Positional().empty()) throw UsageError("unexpected \"" + line.Positional()[0] + "\"");
            CliSession cli(context);
            Session* session = cli.Get();
            // Without a session there is nothing to show or change, so the call ends as a usage
            // error.
            if (!session) return kExitUsage;
            StoredOptionsTargets targets(*session);
            OptionsForm form(*session);
            // The form is filled before the options are applied, so fields without an option keep
            // their present values when Ok takes the whole form.
            form.Fill(targets);
            const bool changed = ChangeFields(line, form);
            if (auto delay = line.Value("test-delay")) {
              // Changes made so far are in the form and Ok has not been called, so refusing the
              // mix here stores none of them.
              if (changed) throw UsageError("--test-delay changes nothing: give it alone");
              return TestDelay(context, *session, form, *delay);
            }
            if (changed) {
              // Ok returns the field it refuses, or nothing when it took them all. RefuseField
              // throws, so after a refusal neither the port settings are saved nor the settings
              // flushed.
              if (auto bad = form.Ok(targets)) RefuseField(form.fields, *bad);
              // The port settings are saved by a separate call after Ok, and the flush comes last
              // so that it covers them too.
              SavePortSettings(*session);
              session->Settings().Flush();
              // Filled again so that the lines printed below come from the targets and not from
              // the text as it was typed.
              form.Fill(targets);
            }
            // Reached with and without changes, so a call without options simply shows the present
            // fields.
            PrintFields(context.out, form);
            return kExitSuccess;
          },
          "tormix-cli options --parallel-address 3BCh --delay-value 500000"};
}

}  // namespace tormix::cli
