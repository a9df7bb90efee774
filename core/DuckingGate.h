#pragma once
// The yes/no query that lets the mixer ducking run (MixerVolumeFader asks it at each duck and restore).
// A service that decides it installs itself as ServiceLocator<DuckingGate>'s source; with none
// installed ducking is allowed.
namespace game {

class DuckingGate {
 public:
  virtual ~DuckingGate() = default;
  virtual bool IsDuckingAllowed() = 0;
};

}  // namespace game
