// Every run-time fault of the library and of Extended arithmetic ends the run with its
// code, its text and the position of the call or operator that met it; none of them
// reaches the hardware's traps or the allocator's limits.
#include <gtest/gtest.h>

#include <string>

#include "script/HostDeclarations.h"
#include "script/engine/Compiler.h"
#include "script/engine/Executor.h"
#include "script/engine/StandardLibrary.h"

namespace {

using namespace tormix::script;

// Runs one faulty statement per case through compiler, library and executor, and compares the
// error's code, text and position with the case's row. The test puts the statement behind a fixed
// head that sets up the variables, so a row needs only the statement and the column where the
// fault is reported. That column is the call's or operator's, which need not be where the
// statement starts. A separate test covers an overflow the compiler itself finds in a constant
// expression.
struct Fault {
  const char* statement;  // on line 4 of the script, after two blanks
  RuntimeError code;
  const char* text;
  int column;
};

class RuntimeFault : public testing::TestWithParam<Fault> {};

TEST_P(RuntimeFault, EndsTheRunWithItsCodeTextAndPosition) {
  const Fault& fault = GetParam();
  const std::string head = "var s: string; e: Extended; i: Integer; a: array of Integer;\nbegin\n  s := 'abc'; e := 0; i := 0;\n  ";
  const std::string text = head + fault.statement + "\nend.";
  Compiler compiler;
  compiler.SetOnUses(UseUnit);
  // The message is read only when the assertion fails.
  ASSERT_TRUE(compiler.Compile(text)) << compiler.Messages()[0].text;
  std::string code;
  ASSERT_TRUE(compiler.GetOutput(code));
  Executor executor;
  RegisterStandardLibrary(executor);
  ASSERT_EQ(executor.Load(code), LoadResult::Loaded) << executor.LoadFailure();
  EXPECT_FALSE(executor.Run());
  EXPECT_EQ(executor.ExceptionCode(), fault.code);
  EXPECT_EQ(executor.ExceptionText(), fault.text);
  // Columns count from 1 and the statement starts in column 3, at offset head.size(). Column 8,
  // the call in "i := strtoint(...)", is therefore head.size() + 5.
  EXPECT_EQ(executor.ExceptionPosition(), static_cast<std::int32_t>(head.size()) + fault.column - 3);
}

// Many rows sit just outside a limit: 2147483648 is one above the largest Integer, and
// 2147483647.5 rounds up to that same value. 1E4000 fits Extended but its square does not, so that
// row faults at the multiplication, column 23, and not at the first assignment. Text that is no
// number gives InvalidArgument, while '1e5000' is well formed but too large and gives
// FloatingPointException.
INSTANTIATE_TEST_SUITE_P(
    Library, RuntimeFault,
    testing::Values(
        Fault{"i := strtoint('12x');", RuntimeError::InvalidArgument, "\"12x\" is an invalid integer", 8},
        Fault{"i := strtoint('2147483648');", RuntimeError::InvalidArgument, "\"2147483648\" is an invalid integer", 8},
        Fault{"i := strtoint('$100000000');", RuntimeError::InvalidArgument, "\"$100000000\" is an invalid integer", 8},
        Fault{"i := strtoint('');", RuntimeError::InvalidArgument, "\"\" is an invalid integer", 8},
        Fault{"e := StrToFloat('1,5');", RuntimeError::InvalidArgument, "\"1,5\" is an invalid float", 8},
        Fault{"e := StrToFloat('nan');", RuntimeError::InvalidArgument, "\"nan\" is an invalid float", 8},
        Fault{"e := StrToFloat('1e5000');", RuntimeError::FloatingPointException, "Floating Point Exception", 8},
        Fault{"s := s + StrGet(s, 4);", RuntimeError::OutOfStringRange, "Out Of String Range", 12},
        Fault{"StrSet('x', 0, s);", RuntimeError::OutOfStringRange, "Out Of String Range", 3},
        Fault{"s[4] := 'x';", RuntimeError::OutOfStringRange, "Out Of String Range", 3},
        Fault{"e := 1 / e;", RuntimeError::FloatingPointException, "Floating Point Exception", 10},
        Fault{"e := e / e;", RuntimeError::FloatingPointException, "Floating Point Exception", 10},
        Fault{"e := 1E4000; e := e * e;", RuntimeError::FloatingPointException, "Floating Point Exception", 23},
        Fault{"e := Sqrt(e - 1);", RuntimeError::FloatingPointException, "Floating Point Exception", 8},
        Fault{"i := Round(e + 2147483647.5);", RuntimeError::FloatingPointException, "Floating Point Exception", 8},
        Fault{"i := Trunc(e - 3E9);", RuntimeError::FloatingPointException, "Floating Point Exception", 8},
        Fault{"i := Int(e + 1E10);", RuntimeError::FloatingPointException, "Floating Point Exception", 8},
        Fault{"SetLength(s, 300000000);", RuntimeError::OutOfMemory, "Out of Memory", 3},
        Fault{"SetLength(a, 70000000);", RuntimeError::OutOfMemory, "Out of Memory", 3},
        Fault{"s := Replicate('x', 300000000);", RuntimeError::OutOfMemory, "Out of Memory", 8},
        Fault{"s := Padz(s, 300000000);", RuntimeError::OutOfMemory, "Out of Memory", 8}));

// A constant expression that overflows Extended is refused when compiled.
TEST(ExtendedConstants, AnOverflowingConstantIsACompileError) {
  Compiler compiler;
  compiler.SetOnUses(UseUnit);
  // The same product as in the run-time row, but with both factors written as constants, so
  // Compile returns false and nothing is run.
  EXPECT_FALSE(compiler.Compile("var e: Extended;\nbegin\n  e := 1E4000 * 1E4000;\nend."));
  ASSERT_FALSE(compiler.Messages().empty());
  // Column 15 is the multiplication sign, so the compile error points at the operator just as the
  // run-time fault does.
  EXPECT_EQ(compiler.Messages()[0].text, "[Error] (3:15): Floating point overflow in constant expression");
}

}  // namespace
