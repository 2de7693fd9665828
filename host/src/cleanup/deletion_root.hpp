#pragma once
// Whether a folder named by the environment may have its contents deleted. The environment
// is anyone's to set (a broken installer, a script, the program that started us), so a
// value that is relative, a whole drive or one of the system's own folders is refused.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quenloft {

// The path in one spelling: backslashes only, no empty, "." or ".." segments (".." stops at
// the drive or share), trailing dots and blanks cut from each segment as Windows does, no
// trailing separator but a drive root's, and no "\\?\" prefix ("\\?\UNC\" becomes "\\").
// nullopt unless it is a drive path ("C:\...") or a UNC path ("\\server\share..."):
// relative, drive-relative ("C:x"), rooted ("\x"), device ("\\.\") and volume paths are
// none, and neither is a path with a stream (a ":" after the drive).
std::optional<std::wstring> normalize_absolute_path(std::wstring_view path);

// True when `root` is absolute, is neither a drive's root nor a share's, and is none of
// `refused` once both are normalised, letter case aside.
bool is_clearable_root(std::wstring_view root, std::span<const std::wstring> refused);

}  // namespace quenloft
