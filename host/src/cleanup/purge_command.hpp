#pragma once
// The elevated PowerShell command that purges the Windows Update download folder and the
// delivery-optimisation cache.

#include <string>
#include <string_view>

namespace quenloft {

inline constexpr std::string_view kPurgeVerb = "runas";
// Below the system folder. Never the bare name: that is searched in the current folder
// first, and whatever answers to it there would run elevated.
inline constexpr std::string_view kPurgeProgramInSystemFolder = R"(\WindowsPowerShell\v1.0\powershell.exe)";

// One line, plain ASCII, no terminator. Each statement goes on when the one before failed.
// It runs elevated in an environment that a program at the user's level may have set, and
// PowerShell looks for modules in the user's own folder first, so it takes nothing from
// either: the Windows folder comes from the system, the module search is set to the
// system's own module folder before the first command loads its module, and the
// delivery-optimisation module is imported from that folder by its full path and its
// command called through it; without the module that command is not called at all.
// Without a Windows folder nothing runs, as the delete would then be relative to the
// current drive.
inline constexpr std::string_view kPurgeScript =
    "$w = [System.Environment]::GetFolderPath('Windows'); "
    "if ($w) { "
    "$env:PSModulePath = \"$w\\System32\\WindowsPowerShell\\v1.0\\Modules\"; "
    "Stop-Service -Name wuauserv,bits -Force -ErrorAction SilentlyContinue; "
    "Remove-Item -Path \"$w\\SoftwareDistribution\\Download\\*\" -Recurse -Force -ErrorAction SilentlyContinue; "
    "Start-Service -Name wuauserv,bits -ErrorAction SilentlyContinue; "
    "if (Import-Module -Name \"$w\\System32\\WindowsPowerShell\\v1.0\\Modules\\DeliveryOptimization\" -PassThru "
    "-ErrorAction SilentlyContinue) { "
    "DeliveryOptimization\\Delete-DeliveryOptimizationCache -Force -ErrorAction SilentlyContinue "
    "} }";

// PowerShell's -EncodedCommand takes the script as Base64 of its UTF-16LE form, which
// spares any quoting of the command line.
std::string encode_powershell_command(std::string_view script);

// The system folder (GetSystemDirectoryW) followed by kPurgeProgramInSystemFolder, UTF-8;
// empty when the system folder cannot be read.
std::string purge_program_path();

// "-NoProfile -NonInteractive -WindowStyle Hidden -EncodedCommand " followed by the encoded
// purge script: no profile script runs elevated, and nothing waits for an answer that a
// hidden window cannot be given.
std::string purge_parameters();

}  // namespace quenloft
