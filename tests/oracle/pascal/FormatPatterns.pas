{ For each line of 16 hexadecimal digits on the input: the pattern, then Format's "%f" of
  its low 32 bits as a single and of all 64 bits as a double, and "%u", "%d" and "%x" of
  it as an Int64, separated by tabs. }
program FormatPatterns;

uses SysUtils, Math;

var
  line: string;
  bits: QWord;
  low: LongWord;
  asDouble: Double;
  asSingle: Single;
  asInt: Int64;

begin
  { Subnormal singles would raise on the way into the float unit otherwise. }
  SetExceptionMask([exInvalidOp, exDenormalized, exZeroDivide, exOverflow, exUnderflow, exPrecision]);
  while not Eof(Input) do
  begin
    ReadLn(line);
    if line = '' then Continue;
    bits := StrToQWord('$' + line);
    asInt := Int64(bits);
    Move(bits, asDouble, SizeOf(asDouble));
    low := LongWord(bits and $FFFFFFFF);
    Move(low, asSingle, SizeOf(asSingle));
    WriteLn(line, #9, Format('%f', [asSingle]), #9, Format('%f', [asDouble]), #9, Format('%u', [asInt]), #9,
            Format('%d', [asInt]), #9, Format('%x', [asInt]));
  end;
end.
