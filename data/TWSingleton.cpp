/*
 * Holds the registered services in one list in creation order and tears it down from the back.
 * Each object gets its name and its place in the list before its creation step runs, and its
 * instance pointer is cleared before it is destroyed.
 */
#include "data/TWSingleton.h"

#include <cxxabi.h>

#include <cstdlib>

namespace {
struct Entry {
  std::unique_ptr<TWSingletonBase> object;
  void (*clearSlot)();
};

struct Registry {
  std::vector<Entry> entries;
  ~Registry() { TWSingletonRegistry::DestroyAll(); }
};

Registry& R() {
  static Registry registry;
  return registry;
}

std::string Demangle(const std::type_info& type) {
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string result = status == 0 && name ? name : type.name();
  std::free(name);
  return result;
}
}  // namespace

TWSingletonBase& TWSingletonRegistry::Register(std::unique_ptr<TWSingletonBase> object, const std::type_info& type,
                                               void (*clearSlot)()) {
  TWSingletonBase& created = *object;
  created.m_objectName = Demangle(type);
  // Listed before OnCreated, so a service first created inside that step lands later in the list
  // and is destroyed earlier.
  R().entries.push_back(Entry{std::move(object), clearSlot});
  created.OnCreated();
  return created;
}

void TWSingletonRegistry::DestroyAll() {
  auto& entries = R().entries;
  while (!entries.empty()) {
    // Taken off the list first, because the destructor may register another service and grow the
    // vector; the loop then destroys that one too.
    Entry entry = std::move(entries.back());
    entries.pop_back();
    entry.clearSlot();
    entry.object->m_life.End();
    entry.object.reset();
  }
}

std::vector<std::string> TWSingletonRegistry::ObjectNames() {
  std::vector<std::string> names;
  for (const auto& entry : R().entries) names.push_back(entry.object->ObjectName());
  return names;
}
