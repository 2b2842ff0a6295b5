#pragma once
// What a fuzz target asserts beyond "no crash": a broken promise aborts, so the fuzzer keeps the
// input that broke it.

#include <cstdio>
#include <cstdlib>

inline void FuzzCheck(bool holds, const char* promise) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", promise);
  std::abort();
}
