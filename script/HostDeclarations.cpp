/*
 * Builds the table that ties each host function's bound name to the declaration text the compiler
 * reads, and hands that table to a script compile. The table is assembled on first request and
 * shared read-only afterwards, so the compile handler and other callers see the same entries in
 * the same order. When a script uses the system unit, the handler feeds the declarations to the
 * compiler one by one and then adds the standard library. The binding code registers its functions
 * separately under the same upper-case names, so a change here needs its counterpart there.
 */
#include "script/HostDeclarations.h"

#include "script/engine/Compiler.h"
#include "script/engine/StandardLibrary.h"

namespace tormix::script {
namespace {

// Puts the table together in its final order: the fixed window entries, the numbered output and
// input lines, then the rest. Each name is the declared identifier in upper case.
std::vector<HostDeclaration> MakeDeclarations() {
  std::vector<HostDeclaration> table{
      {"SHOWMSGS", "procedure ShowMsgs;"},
      {"HIDEMSGS", "procedure HideMsgs;"},
      {"CLEARMSGS", "procedure ClearMsgs;"},
      {"ADDMSG", "procedure AddMsg( msg: string );"},
      {"ADDMSGDEBUG", "procedure AddMsgDebug( msg: string );"},
      {"SHOWHEXEDIT", "procedure ShowHexEdit;"},
      {"HIDEHEXEDIT", "procedure HideHexEdit;"},
      {"GETSIZEHEXEDIT", "function GetSizeHexEdit: integer;"},
      {"SETSIZEHEXEDIT", "procedure SetSizeHexEdit( size: integer );"},
      {"REFRESHHEXEDIT", "procedure RefreshHexEdit;"},
      {"SETBYTEHEXEDIT", "procedure SetByteHexEdit( offset: integer; value: byte );"},
      {"GETBYTEHEXEDIT", "function GetByteHexEdit( offset: integer ): integer;"},
  };
  // All eight high entries come before the first low one. The adapter code registers them in high
  // and low pairs instead, which works because binding goes by name and not by position. For n = 3
  // the entry is OUT3_HI with "procedure Out3_hi;".
  for (int n = 1; n <= 8; ++n) {
    const std::string digit = std::to_string(n);
    table.push_back({"OUT" + digit + "_HI", "procedure Out" + digit + "_hi;"});
  }
  for (int n = 1; n <= 8; ++n) {
    const std::string digit = std::to_string(n);
    table.push_back({"OUT" + digit + "_LO", "procedure Out" + digit + "_lo;"});
  }
  table.push_back({"SETOUTPUTS", "procedure SetOutputs( value: byte );"});
  // Only the four numbered inputs fit this pattern; the Stop Button's two checks are spelled out
  // further down.
  for (int n = 1; n <= 4; ++n) {
    const std::string digit = std::to_string(n);
    table.push_back({"CHECK_IN" + digit, "function Check_In" + digit + ": boolean;"});
  }
  for (int n = 1; n <= 4; ++n) {
    const std::string digit = std::to_string(n);
    table.push_back({"CHECK_NOTIN" + digit, "function Check_NotIn" + digit + ": boolean;"});
  }
  // The parameter list and result here must agree with the signature string given at registration.
  // ConfigCom, for example, is registered as "oibbb": a boolean result, one integer and three
  // bytes, which the handler reads as arguments 0 to 3.
  const std::vector<HostDeclaration> rest{
      {"CHECK_STOPBTN", "function Check_StopBtn: boolean;"},
      {"CHECK_NOTSTOPBTN", "function Check_NotStopBtn: boolean;"},
      {"POWERON", "procedure PowerOn;"},
      {"POWEROFF", "procedure PowerOff;"},
      {"WAIT", "procedure Wait( Time: integer );"},
      {"WAITCYCLES", "procedure WaitCycles( cycles: integer );"},
      {"TIMETOCYCLE", "function TimeToCycle( time: integer ): integer;"},
      {"READPORT", "function ReadPort( address: word ): integer;"},
      {"WRITEPORT", "procedure WritePort( address: word; value: byte );"},
      {"GETLPTPORT", "function GetLPTPort: integer;"},
      {"GETCOMPORT", "function GetComPort: integer;"},
      {"INTTOHEX", "function IntToHex( Value: Integer; Digits: Integer ): string;"},
      {"RTS_HI", "procedure RTS_hi;"},
      {"RTS_LO", "procedure RTS_lo;"},
      {"DTR_HI", "procedure DTR_hi;"},
      {"DTR_LO", "procedure DTR_lo;"},
      {"TXD_HI", "procedure TXD_hi;"},
      {"TXD_LO", "procedure TXD_lo;"},
      {"CHECK_CTS", "function Check_CTS: boolean;"},
      {"CHECK_NOTCTS", "function Check_NotCTS: boolean;"},
      {"CONFIGCOM", "function ConfigCom( baud:integer; data, parity, stop: byte ): boolean;"},
      {"READBYTECOM", "function  ReadByteCom( var data: Byte ): boolean;"},
      {"WRITEBYTECOM", "function  WriteByteCom( data: Byte ): boolean;"},
      {"GETSAMPLE", "function GetSample( pos: integer; var In1, In2, In3, In4: boolean ): boolean;"},
      {"GETSAMPLE_IN1", "function GetSample_In1( pos: Integer ): boolean;"},
      {"GETSAMPLE_IN2", "function GetSample_In2( pos: Integer ): boolean;"},
      {"GETSAMPLE_IN3", "function GetSample_In3( pos: Integer ): boolean;"},
      {"GETSAMPLE_IN4", "function GetSample_In4( pos: Integer ): boolean;"},
      {"GETNEXTSAMPLE", "function GetNextSample( var In1, In2, In3, In4: boolean ): boolean;"},
      {"SETSAMPLEPOS", "function SetSamplePos( pos: integer ): boolean;"},
      {"GETSAMPLEPOS", "function GetSamplePos: Integer;"},
      {"GETSAMPLECOUNT", "function GetSampleCount: integer;"},
      {"POSTOTIMESAMPLE", "function PosToTimeSample( pos: integer ): integer;"},
      {"ADDMSGANALYSER", "procedure AddMsgAnalyser( msg: string );"},
      {"CLEARMSGSANALYSER", "procedure ClearMsgsAnalyser;"},
      {"CONFIGI2C", "procedure ConfigI2C( ClockTime, WriteTime: integer );"},
      {"STARTI2C", "procedure StartI2C;"},
      {"STOPI2C", "procedure StopI2C;"},
      {"WRITEBYTEI2C", "function WriteByteI2C( data: byte ): boolean;"},
      {"WRITEBYTEAI2C", "function WriteByteAI2C( data: byte ): boolean;"},
      {"READBYTEI2C", "function ReadByteI2C( var data: byte ): boolean;"},
      {"READBYTEAI2C", "function ReadByteAI2C( var data: byte ): boolean;"},
      {"WAITWRITETIMEI2C", "procedure WaitWriteTimeI2C;"},
      {"CONFIGSPI", "procedure ConfigSPI( ClockTime, WriteTime: integer );"},
      {"STARTSPI", "procedure StartSPI;"},
      {"STOPSPI", "procedure StopSPI;"},
      {"WRITEBYTESPI", "function WriteByteSPI( data: byte ): boolean;"},
      {"READBYTESPI", "function ReadByteSPI( var data: byte ): boolean;"},
      {"WAITWRITETIMESPI", "procedure WaitWriteTimeSPI;"},
  };
  table.insert(table.end(), rest.begin(), rest.end());
  return table;
}

}  // namespace

const std::vector<HostDeclaration>& HostDeclarations() {
  // Built once, on the first call, even if two threads arrive together; the reference stays valid
  // until the program's statics are destroyed.
  static const std::vector<HostDeclaration> table = MakeDeclarations();
  return table;
}

bool UseUnit(Compiler& compiler, const std::string& unitName) {
  // The comparison is exact, so the name must arrive in upper case; for any other name the
  // compiler is left untouched.
  if (unitName != "SYSTEM") return false;
  bool all = true;
  // The call stands before `&& all` so that one refused declaration does not keep the later ones
  // from being added.
  for (const HostDeclaration& host : HostDeclarations()) all = compiler.AddDeclaration(host.declaration) && all;
  // The library is declared even when a host declaration was refused, but the result is true only
  // if everything was accepted.
  return DeclareStandardLibrary(compiler) && all;
}

}  // namespace tormix::script
