#pragma once
// The one shape of a platform service (time, randomness, vibration, sound, analytics, links, ...):
//
//   - an interface `T` the game calls through `T::Current()`;
//   - a real implementation, made on first use as the slot's default;
//   - a null or recording twin next to it, for tests and headless runs;
//   - a scoped install: `ScopedService<T> use(twin);` makes `twin` current until the guard goes
//     and then puts back whatever was current before (guards nest).
//
// A service type declares `static ServiceSlot<T>& Slot();`, defined in its .cpp as a function-local
// static with the factory of its real implementation, and forwards Current() to it:
//
//   ServiceSlot<LinkOpener>& LinkOpener::Slot() {
//     static ServiceSlot<LinkOpener> slot([] { return std::make_unique<XdgLinkOpener>(); });
//     return slot;
//   }
//
// Installed services are not owned; the default lives to the end of the program (one slot per
// service type). Installing is for the loop thread only; a service whose calls come from other
// threads too (the main queue) is never installed, and reaching its default is safe from any thread.

#include <atomic>
#include <functional>
#include <memory>
#include <utility>

template <class T>
class ServiceSlot {
 public:
  using Factory = std::function<std::unique_ptr<T>()>;

  explicit ServiceSlot(Factory makeDefault) : m_makeDefault(std::move(makeDefault)) {}
  ServiceSlot(const ServiceSlot&) = delete;
  ServiceSlot& operator=(const ServiceSlot&) = delete;

  // The installed service, else the default (made by the factory on the first call).
  T& Current() {
    if (m_installed) return *m_installed;
    T* made = m_default.load(std::memory_order_acquire);
    if (!made) {
      // One slot per service type, so one holder per slot. Made after the slot, the holder goes
      // before it at exit: a default that forgets itself in its destructor finds the slot alive.
      // The holder's initialisation is thread-safe, so a worker thread may be the first caller.
      static const std::unique_ptr<T> holder = m_makeDefault();
      made = holder.get();
      m_default.store(made, std::memory_order_release);
    }
    return *made;
  }
  // The installed service, or nullptr when the default is in use.
  T* Installed() const { return m_installed; }
  // Not owned; nullptr goes back to the default.
  void Install(T* service) { m_installed = service; }
  // Installs a service the slot owns from now on; the one it owned before is destroyed after the
  // switch. nullptr goes back to the default. For a service the program opens itself (the save).
  void Adopt(std::unique_ptr<T> service) {
    std::unique_ptr<T> previous = std::move(m_adopted);
    m_adopted = std::move(service);
    m_installed = m_adopted.get();
  }
  // For a service's destructor: a service that dies while installed is uninstalled.
  void Forget(const T* service) {
    if (m_installed == service) m_installed = nullptr;
  }
  // Whether the default has been made yet.
  bool HasDefault() const { return m_default.load(std::memory_order_acquire) != nullptr; }

 private:
  Factory m_makeDefault;
  std::unique_ptr<T> m_adopted;
  T* m_installed = nullptr;
  std::atomic<T*> m_default{nullptr};
};

// Makes `service` current for the lifetime of the guard, then restores what was installed before.
// A null `service` installs nothing (the guard then leaves the slot alone), so a run can choose a
// twin or the real thing with one line.
template <class T>
class ScopedService {
 public:
  explicit ScopedService(T& service) : ScopedService(&service) {}
  explicit ScopedService(T* service) : m_active(service != nullptr), m_previous(T::Slot().Installed()) {
    if (m_active) T::Slot().Install(service);
  }
  ~ScopedService() {
    if (m_active) T::Slot().Install(m_previous);
  }
  ScopedService(const ScopedService&) = delete;
  ScopedService& operator=(const ScopedService&) = delete;

 private:
  bool m_active;
  T* m_previous;
};
