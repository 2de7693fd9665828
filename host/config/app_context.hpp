#pragma once
// The compiled-in application description: identity, settings, icons, permissions, page
// scripts and the embedded page files.

#include <optional>
#include <string_view>

#include "appshell/context.hpp"

namespace quenloft {

inline constexpr std::string_view kProductName = "Quenloft";
inline constexpr std::string_view kVersionText = "0.4.0";
inline constexpr std::string_view kIdentifier = "com.ardello.tolvane-pc";

// Builds the whole description around `assets`. Fails only when the version text is no
// semantic version or the page's permission set cannot be made; it has then written its
// report to standard error.
std::optional<appshell::AppContext> build_app_context(appshell::AssetTable assets);

// The same, with the version text to parse: the seam through which tests reach the failure.
std::optional<appshell::AppContext> build_app_context_with_version(appshell::AssetTable assets,
                                                                   std::string_view version_text);

}  // namespace quenloft
