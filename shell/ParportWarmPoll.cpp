#include "shell/ParportWarmPoll.h"

namespace tormix {

void DisableParportWarmPoll(Session& session) {
  if (session.DirectPortAccess) return;
  Registry& settings = session.Settings();
  if (!settings.KeyExists(Hive::LocalMachine, kParportParametersKey)) {
    settings.CreateKey(Hive::LocalMachine, kParportParametersKey);
  }
  RegistrySection parameters(settings, Hive::LocalMachine, kParportParametersKey);
  // A value of another type counts as missing: the driver reads only a number.
  const auto stored = settings.Read(Hive::LocalMachine, kParportParametersKey, kDisableWarmPollValue);
  if (!stored || !std::holds_alternative<std::int64_t>(*stored)) parameters.WriteInteger(kDisableWarmPollValue, 0);
  if (parameters.ReadInteger(kDisableWarmPollValue, 0) == 0) {
    parameters.WriteInteger(kDisableWarmPollValue, 1);
    ShowWarning(session.Ui(), kRestartWindowsText);
  }
}

}  // namespace tormix
