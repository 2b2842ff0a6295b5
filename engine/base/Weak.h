#pragma once
// The one guard for late callbacks: a weak reference that goes empty when its object is destroyed.
//
//   ads.ShowRewardVideo(BindAlive(this, [this] { CheckItemUI(); }), ...);  // nothing once this is gone
//   Weak<HouseAdView> m_view;  ...  if (HouseAdView* view = m_view.Get()) view->Close();
//
// An object that can be referred to this way owns a Lifetime and exposes it as GetLifetime().
// Components and nodes have one, which ends when the node is destroyed (Node::Destroy, not only when
// the memory goes at the end of the frame); services hold one as a member and may End() it at the
// top of their destructor, so that callbacks set off while they tear down find them gone already.
// Tweens linked to an owner (Tween::SetLink) die with it, and a routine awaiting a tween whose
// target or owner died resumes with `false` (engine/scene/Routine.h). Loop thread only.

#include <concepts>
#include <memory>
#include <utility>

class Lifetime {
 public:
  Lifetime() = default;
  ~Lifetime() = default;
  // A copy of an object is another object: it starts a lifetime of its own.
  Lifetime(const Lifetime&) {}
  Lifetime& operator=(const Lifetime&) { return *this; }

  // Ends the lifetime now: every weak reference to the owner is empty from here on.
  void End() {
    m_ended = true;
    m_anchor.reset();
  }
  bool Ended() const { return m_ended; }
  // What weak references hold; expired once the lifetime ended. Made on first use, so owners that
  // are never referred to weakly pay nothing.
  std::weak_ptr<const void> Watch() const {
    if (m_ended) return {};
    if (!m_anchor) m_anchor = std::make_shared<char>(0);
    return m_anchor;
  }

 private:
  mutable std::shared_ptr<const char> m_anchor;
  bool m_ended = false;
};

template <class T>
concept HasLifetime = requires(const T& object) {
  { object.GetLifetime() } -> std::convertible_to<const Lifetime&>;
};

// A pointer that reads as null once its object's lifetime ended. Copyable; empty by default.
template <class T>
class Weak {
 public:
  Weak() = default;
  template <class U>
    requires HasLifetime<U> && std::convertible_to<U*, T*>
  Weak(U* object) : m_object(object), m_watch(object ? object->GetLifetime().Watch() : std::weak_ptr<const void>()) {
    if (m_watch.expired()) m_object = nullptr;
  }

  // The object, or nullptr when it is gone (or there never was one).
  T* Get() const { return m_watch.expired() ? nullptr : m_object; }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  // Whether it refers to that object, alive or not (to tell which of several a callback came from).
  bool Refers(const T* object) const { return object && m_object == object; }
  void Reset() {
    m_object = nullptr;
    m_watch.reset();
  }

 private:
  T* m_object = nullptr;
  std::weak_ptr<const void> m_watch;
};

template <class U>
Weak(U*) -> Weak<U>;

// `fn` bound to `owner`: calling the result calls `fn` while the owner lives and does nothing after.
// For callbacks that return nothing (the result of `fn`, if any, is dropped).
template <class T, class F>
  requires HasLifetime<T>
auto BindAlive(T* owner, F fn) {
  return [alive = Weak<T>(owner), fn = std::move(fn)](auto&&... args) mutable {
    if (alive) static_cast<void>(fn(std::forward<decltype(args)>(args)...));
  };
}
