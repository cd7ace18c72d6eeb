#pragma once

namespace torrex {
// The one version text of the system: parser version, banner and failed-check suffix.
inline constexpr const char* VERSION = "v3.0.1";
}  // namespace torrex
