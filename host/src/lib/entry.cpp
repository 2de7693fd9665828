#include "lib/entry.hpp"

#include <cstdio>

namespace quenloft {

std::optional<FatalStartup> main() { return run_app(); }

int report_fatal(const FatalStartup& failure) {
  std::fprintf(stderr, "%s\n", failure.report.c_str());
  std::fflush(stderr);
  return kFatalExitCode;
}

int c_main(int, char**) {
  if (auto failure = quenloft::main()) return report_fatal(*failure);
  return 0;
}

}  // namespace quenloft
