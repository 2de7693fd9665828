#pragma once
// Test access to the built quenloft.exe's resources: the file loaded as data, as the
// system's shell does to show its icon and version.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <type_traits>

namespace quenloft::test {

inline constexpr LANGID kEnglishUs = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);  // 1033

struct ModuleFree {
  void operator()(HMODULE module) const { FreeLibrary(module); }
};
using Module = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFree>;

// The executable under test, as a Win32 path.
std::wstring exe_path();

// The exe mapped as a data file; null when it cannot be loaded.
Module load_exe_as_data();

// The bytes of one resource in language 1033; empty when there is none. The span lives
// as long as the module does.
std::span<const std::uint8_t> resource_bytes(HMODULE module, LPCWSTR type, WORD id);

// The whole content of a file; empty when it cannot be read.
std::string read_file(const std::wstring& path);

// UTF-8 test paths to the UTF-16 the calls take.
std::wstring wide(std::string_view text);

}  // namespace quenloft::test
