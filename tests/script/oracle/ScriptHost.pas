{ Gives Free Pascal the names a script finds in the engine, with the engine's declarations,
  so that an oracle script compiles unchanged: the host's message functions print a line,
  and the library's functions whose declarations differ from Free Pascal's own (Longint
  results, Longint arguments) narrow as the engine does. Padl, Padr, Padz, Replicate, StrGet
  and StrSet have no Free Pascal counterpart; they are written here as the engine documents
  them. }
unit ScriptHost;

{$mode delphi}

interface

procedure AddMsg( msg: string );
procedure AddMsgDebug( msg: string );
function IntToHex( Value: Integer; Digits: Integer ): string;

function inttostr(i: Longint): string;
function strtoint(s: string): Longint;
function strtointdef(s: string; def: Longint): Longint;
Function StrGet(S : String; I : Integer) : Char;
procedure StrSet(c : Char; I : Integer; var s : String);
Function Uppercase(s : string) : string;
Function Lowercase(s : string) : string;
Function Trim(s : string) : string;
Function Round(e : Extended) : Longint;
Function Trunc(e : Extended) : Longint;
Function Int(e : Extended) : Longint;
function StrToFloat(s: string): Extended;
Function FloatToStr(e : Extended) : String;
Function Padl(s : string;I : longInt) : string;
Function Padr(s : string;I : longInt) : string;
Function Padz(s : string;I : longInt) : string;
Function Replicate(c : char;I : longInt) : string;
Function StringOfChar(c : char;I : longInt) : string;

implementation

uses SysUtils;

procedure AddMsg( msg: string ); begin WriteLn(msg); end;
procedure AddMsgDebug( msg: string ); begin WriteLn(msg); end;
function IntToHex( Value: Integer; Digits: Integer ): string; begin Result := SysUtils.IntToHex(Value, Digits); end;

function inttostr(i: Longint): string; begin Result := SysUtils.IntToStr(i); end;
function strtoint(s: string): Longint; begin Result := SysUtils.StrToInt(s); end;
function strtointdef(s: string; def: Longint): Longint; begin Result := SysUtils.StrToIntDef(s, def); end;
Function StrGet(S : String; I : Integer) : Char; begin Result := S[I]; end;
procedure StrSet(c : Char; I : Integer; var s : String); begin s[I] := c; end;
Function Uppercase(s : string) : string; begin Result := SysUtils.UpperCase(s); end;
Function Lowercase(s : string) : string; begin Result := SysUtils.LowerCase(s); end;
Function Trim(s : string) : string; begin Result := SysUtils.Trim(s); end;
Function Round(e : Extended) : Longint; begin Result := System.Round(e); end;
Function Trunc(e : Extended) : Longint; begin Result := System.Trunc(e); end;
Function Int(e : Extended) : Longint; begin Result := System.Trunc(System.Int(e)); end;
function StrToFloat(s: string): Extended; begin Result := SysUtils.StrToFloat(s); end;
Function FloatToStr(e : Extended) : String; begin Result := SysUtils.FloatToStr(e); end;
Function Padl(s : string;I : longInt) : string; begin Result := s; while Length(Result) < I do Result := ' ' + Result; end;
Function Padr(s : string;I : longInt) : string; begin Result := s; while Length(Result) < I do Result := Result + ' '; end;
Function Padz(s : string;I : longInt) : string; begin Result := s; while Length(Result) < I do Result := '0' + Result; end;
Function Replicate(c : char;I : longInt) : string; begin Result := System.StringOfChar(c, I); end;
Function StringOfChar(c : char;I : longInt) : string; begin Result := System.StringOfChar(c, I); end;

end.
