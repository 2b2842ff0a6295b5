#pragma once
// The base of every long-lived service (GameData, ConfigManager, the adverts, the sound player…):
// one instance per service for the app's lifetime, created on first use through Instance(). The
// registry owns the instances and destroys them in reverse creation order when the app quits, or
// between tests (DestroyAll). A second object of a service handed in through Adopt() is discarded:
// the first instance wins. A service's lifetime (for Weak and BindAlive, engine/base/Weak.h) ends as the
// registry starts to destroy it, before its destructor runs. Loop thread only.

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/base/Weak.h"

class TWSingletonBase {
 public:
  virtual ~TWSingletonBase() = default;
  TWSingletonBase(const TWSingletonBase&) = delete;
  TWSingletonBase& operator=(const TWSingletonBase&) = delete;

  // The name of the service's object: its type's full name ("GameData").
  const std::string& ObjectName() const { return m_objectName; }
  const Lifetime& GetLifetime() const { return m_life; }

 protected:
  TWSingletonBase() = default;
  // The service's own creation work; runs once the object has become the instance (never for a
  // discarded duplicate). Instance() of the same service already returns this object here.
  virtual void OnCreated() {}

 private:
  friend class TWSingletonRegistry;
  std::string m_objectName;
  Lifetime m_life;
};

class TWSingletonRegistry {
 public:
  // Destroys every instance, newest first; each service's Instance() creates a new one afterwards.
  // A destructor that reaches for a service already destroyed recreates it, and that one is
  // destroyed in turn. Called when the app quits and between tests.
  static void DestroyAll();
  // The object names of the living instances, in creation order.
  static std::vector<std::string> ObjectNames();

  // Takes ownership of a new instance and runs its creation step; `clearSlot` forgets the
  // service's instance pointer when the registry destroys it. Used by TWSingleton.
  static TWSingletonBase& Register(std::unique_ptr<TWSingletonBase> object, const std::type_info& type,
                                   void (*clearSlot)());
};

template <class T>
class TWSingleton : public TWSingletonBase {
 public:
  // The single instance, created on first use.
  static T& Instance() {
    if (!s_instance) Adopt(std::unique_ptr<T>(new T()));
    return *s_instance;
  }
  // The instance, or nullptr when none exists (never creates one).
  static T* NullableInstance() { return s_instance; }

  // The creation step of an object made elsewhere (a screen that brings its own copy): it becomes
  // the instance when there is none; otherwise it is destroyed at once and the existing instance
  // stays. Returns the instance either way.
  static T& Adopt(std::unique_ptr<T> object) {
    if (!object) return Instance();
    if (s_instance) return *s_instance;  // `object` dies here
    T* raw = object.get();
    s_instance = raw;
    TWSingletonRegistry::Register(std::move(object), typeid(T), [] { s_instance = nullptr; });
    return *raw;
  }

 protected:
  TWSingleton() = default;

 private:
  static inline T* s_instance = nullptr;
};
