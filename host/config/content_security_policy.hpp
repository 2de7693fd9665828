#pragma once
// The policy the overlay page is served with; the shell adds the page's script hashes to its
// script-src. The page's own script comes from the origin, its one style block is inline,
// its image is a file of the origin; nothing else may load, connect, frame it or be framed.
// Kept apart from the rest of the description so that the page tests, built natively, serve
// the page with exactly this text.

#include <string_view>

namespace quenloft {

inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self'; "
    "connect-src 'self'; object-src 'none'; frame-src 'none'; child-src 'none'; worker-src 'none'; "
    "frame-ancestors 'none'; base-uri 'none'; form-action 'none'";

}  // namespace quenloft
