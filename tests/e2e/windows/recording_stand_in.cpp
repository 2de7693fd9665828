// Stands in for a system program the end-to-end tests must never reach for real (shutdown,
// powershell): copied under that program's name, it records each start in a file of its own
// in QUENLOFT_E2E_RECORD_DIR and does nothing else. A file per start, so that a test sees
// how many starts there were, not only the last one.
#include <windows.h>

#include <string>

#include "support/stand_in_record.hpp"

using quenloft::testing::environment;
using quenloft::testing::utf8;

namespace {

std::wstring own_name() {
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  const auto slash = path.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  if (const auto dot = name.rfind(L'.'); dot != std::wstring::npos) name.resize(dot);
  return name;
}

}  // namespace

int main() {
  const std::wstring folder = environment(L"QUENLOFT_E2E_RECORD_DIR");
  if (folder.empty()) return 2;

  const std::string record = utf8(own_name()) + "\n" + utf8(GetCommandLineW()) + "\n";
  const std::wstring stem = folder + L"\\" + own_name() + L"-" + std::to_wstring(GetTickCount64()) + L"-" +
                            std::to_wstring(GetCurrentProcessId());

  return quenloft::testing::write_record(stem + L".partial", stem + L".start", record);
}
