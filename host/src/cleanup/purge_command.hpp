#pragma once
// The elevated PowerShell command that purges the Windows Update download folder and the
// delivery-optimisation cache.

#include <string>
#include <string_view>

namespace quenloft {

inline constexpr std::string_view kPurgeVerb = "runas";
// Below the system folder. Never the bare name: that is searched in the current folder
// first, and whatever answers to it there would run elevated.
inline constexpr std::string_view kPurgeProgramInSystemFolder = "\\WindowsPowerShell\\v1.0\\powershell.exe";

// One line, plain ASCII, no terminator. Each statement goes on when the one before failed.
inline constexpr std::string_view kPurgeScript =
    "Stop-Service -Name wuauserv,bits -Force -ErrorAction SilentlyContinue; "
    "Remove-Item -Path \"$env:SystemRoot\\SoftwareDistribution\\Download\\*\" -Recurse -Force "
    "-ErrorAction SilentlyContinue; "
    "Start-Service -Name wuauserv,bits -ErrorAction SilentlyContinue; "
    "Delete-DeliveryOptimizationCache -Force -ErrorAction SilentlyContinue";

// PowerShell's -EncodedCommand takes the script as Base64 of its UTF-16LE form, which
// spares any quoting of the command line.
std::string encode_powershell_command(std::string_view script);

// The system folder (GetSystemDirectoryW) followed by kPurgeProgramInSystemFolder, UTF-8;
// empty when the system folder cannot be read.
std::string purge_program_path();

// "-NoProfile -WindowStyle Hidden -EncodedCommand " followed by the encoded purge script.
std::string purge_parameters();

}  // namespace quenloft
