#pragma once
// Named animation states for a node ("Plug Close", "Plug Open", "Ui-Splash"): a state is a function
// that starts tweens (and timed calls, for events such as a sound at 0.3 s) on the node's subtree.
// Playing a state kills what the previous state started (without completion) and starts the new one;
// tweens the state function starts are tracked (later ones through Track()).
// Owned by its node; the tweens die with their nodes as usual.
//
//   auto* anim = plug->AddComponent<Animator>();
//   anim->AddState("Plug Close", [](Node& n) { n.TweenAnchoredPositionY(0, 0.2f).SetEase(Ease::OutBack); });
//   anim->Play("Plug Close");

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

class Node;

class Animator : public Component {
 public:
  using State = std::function<void(Node& node)>;

  void AddState(const std::string& name, State state) { m_states[name] = std::move(state); }
  bool HasState(const std::string& name) const { return m_states.count(name) > 0; }
  // Plays a state from its beginning; false (and nothing changes) for an unknown name.
  bool Play(const std::string& name);
  // Counts a tween started later (in a callback of the state's tweens) as part of the state.
  void Track(const class Tween& tween);
  // Kills what the current state started; the values stay where they are.
  void StopState();
  // Finishes what the current state started at once (with callbacks).
  void CompleteState();
  const std::string& CurrentState() const { return m_current; }
  // Something the current state started is still running.
  bool IsPlaying() const;

  // Played whenever the component becomes enabled; empty for none.
  std::string m_entryState;

 protected:
  void OnEnable() override;

 private:
  std::map<std::string, State> m_states;
  std::string m_current;
  std::vector<uint64_t> m_running;
};
