#pragma once
// What the fuzz targets check beyond the sanitizers: a broken promise ends the run with a
// crash, so libFuzzer keeps the input that broke it.

#include <cstdio>
#include <cstdlib>

namespace fuzz {

inline void require(bool holds, const char* target, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "%s: %s\n", target, what);
  std::abort();
}

}  // namespace fuzz
