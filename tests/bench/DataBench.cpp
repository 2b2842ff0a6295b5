// The cost of the save on disk: one setter (one committed write) and the user record's
// read-change-write that every gold or item change does, on the real SQLite store.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "data/GameData.h"
#include "data/TWSingleton.h"
#include "engine/base/DataDir.h"
#include "engine/store/PreferenceStoreSqlite.h"

namespace {

// A store in a fresh temporary folder for one benchmark, made current for GameData.
class BenchStore {
 public:
  BenchStore() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cuplora-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) m_dir = pattern;
    DataDir::Set(m_dir);
    TWSingletonRegistry::DestroyAll();
    PreferenceStore::Install(PreferenceStoreSqlite::Open(m_dir / PreferenceStoreSqlite::FILE_NAME));
  }
  ~BenchStore() {
    TWSingletonRegistry::DestroyAll();
    PreferenceStore::Install(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }

 private:
  std::filesystem::path m_dir;
};

void BM_PreferenceSetter(benchmark::State& state) {
  BenchStore store;
  auto& prefs = PreferenceStore::Current();
  int32_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(prefs.SetInt("stage", ++i));
}
BENCHMARK(BM_PreferenceSetter);

void BM_PreferenceTextSetter(benchmark::State& state) {
  BenchStore store;
  auto& prefs = PreferenceStore::Current();
  const std::string mission =
      R"({"m_missionCounts":[1,2,20,60,3,0,1,3],"m_missionClaimed":[true,false,true,false,false,false,false,false]})";
  for (auto _ : state) benchmark::DoNotOptimize(prefs.SetString("mission", mission));
}
BENCHMARK(BM_PreferenceTextSetter);

void BM_UserDataReadChangeWrite(benchmark::State& state) {
  BenchStore store;
  auto& data = GameData::Instance();
  data.userData(data.userData());
  for (auto _ : state) data.userData(data.userData().GetItem_Hint(1));
}
BENCHMARK(BM_UserDataReadChangeWrite);

void BM_GetterRead(benchmark::State& state) {
  BenchStore store;
  auto& data = GameData::Instance();
  data.Stage(12);
  for (auto _ : state) benchmark::DoNotOptimize(data.Stage());
}
BENCHMARK(BM_GetterRead);

}  // namespace
