/*
 * Converts the executable path, a compile-time UTF-8 macro, to wide text. Loads that file as data
 * only and looks up its resources in US English alone.
 */
#include "exe_resources.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "appshell/utf8.hpp"

namespace quenloft::test {

std::wstring wide(std::string_view text) {
  const std::u16string u16 = appshell::utf8::to_utf16(text);
  // Each UTF-16 unit is copied into a wchar_t, which is also 16 bits on Windows, so the result
  // holds the same UTF-16.
  return std::wstring(u16.begin(), u16.end());
}

std::wstring exe_path() { return wide(QUENLOFT_EXE_PATH); }

Module load_exe_as_data() { return Module(LoadLibraryExW(exe_path().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)); }

std::span<const std::uint8_t> resource_bytes(HMODULE module, LPCWSTR type, WORD id) {
  HRSRC info = FindResourceExW(module, type, MAKEINTRESOURCEW(id), kEnglishUs);
  if (!info) return {};
  HGLOBAL loaded = LoadResource(module, info);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return {};
  return {static_cast<const std::uint8_t*>(data), SizeofResource(module, info)};
}

std::string read_file(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace quenloft::test
