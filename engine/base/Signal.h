#pragma once
// A list of listeners to one kind of change, each held through a Connection that its owner keeps:
// when the Connection goes (its owner is destroyed), the listener is gone, so nothing calls into a
// dead object and nobody clears a hook by hand. A signal that goes first leaves its connections
// harmless. Emitting calls a snapshot of the listeners, so a listener may connect or disconnect
// others (or itself) from inside its call. Loop thread only.
//
//   Signal<int> volumeChanged;
//   Connection c = volumeChanged.Connect([this](int v) { SetVolumn(v); });

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class Connection {
 public:
  Connection() = default;
  explicit Connection(std::function<void()> disconnect) : m_disconnect(std::move(disconnect)) {}
  ~Connection() { Reset(); }
  Connection(Connection&& other) noexcept : m_disconnect(std::exchange(other.m_disconnect, {})) {}
  Connection& operator=(Connection&& other) noexcept {
    if (this != &other) {
      Reset();
      m_disconnect = std::exchange(other.m_disconnect, {});
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Removes the listener now (idempotent).
  void Reset() {
    if (auto disconnect = std::exchange(m_disconnect, {})) disconnect();
  }
  bool Connected() const { return static_cast<bool>(m_disconnect); }

 private:
  std::function<void()> m_disconnect;
};

template <class... Args>
class Signal {
 public:
  [[nodiscard]] Connection Connect(std::function<void(Args...)> listener) {
    const int id = ++m_state->nextId;
    m_state->listeners.push_back({id, std::make_shared<std::function<void(Args...)>>(std::move(listener))});
    return Connection([weak = std::weak_ptr<State>(m_state), id] {
      if (auto state = weak.lock())
        std::erase_if(state->listeners, [id](const Entry& e) { return e.id == id; });
    });
  }

  void Emit(Args... args) const {
    const std::vector<Entry> snapshot = m_state->listeners;
    for (const Entry& e : snapshot) {
      const bool stillConnected = std::any_of(m_state->listeners.begin(), m_state->listeners.end(),
                                              [&e](const Entry& live) { return live.id == e.id; });
      if (stillConnected) (*e.call)(args...);
    }
  }

  size_t ListenerCount() const { return m_state->listeners.size(); }

 private:
  struct Entry {
    int id;
    std::shared_ptr<std::function<void(Args...)>> call;
  };
  struct State {
    int nextId = 0;
    std::vector<Entry> listeners;
  };
  std::shared_ptr<State> m_state = std::make_shared<State>();
};
