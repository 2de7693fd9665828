/*
 * Builds and shows the error box for when the web view cannot be used. missing_runtime_notice
 * picks its wording by MissingPiece and ends it with the raw error text, and
 * show_missing_runtime_dialog displays the notice. Both loader cases share loader_advice, because
 * reinstalling the runtime does not restore the program's own file.
 */
#include "win32/missing_runtime_dialog.hpp"

#include <windows.h>

#include <string>

#include "appshell/win32/error_text.hpp"
#include "appshell/win32/wide_text.hpp"

namespace appshell::win32 {
namespace {

// The loader is a file of the program's own: the runtime's installer would not help.
std::string loader_advice(const std::string& name, std::string_view mend) {
  // `mend` completes the sentence: "bring it back" gives "...does not bring it back."
  return "The file comes with " + name + ", so installing the Microsoft Edge WebView2 Runtime does not " +
         std::string(mend) + ". Put " + name +
         " in place again with all of its files, and start it again. Until then its tray icon still works.\n\n";
}

}  // namespace

MissingRuntimeNotice missing_runtime_notice(std::string_view app_name, MissingPiece missing, std::string_view error) {
  // An empty app_name reads as "This program" in the sentences. The title falls back to the
  // runtime's name instead, as the return shows.
  const std::string name = app_name.empty() ? std::string("This program") : std::string(app_name);
  std::string text;
  switch (missing) {
    case MissingPiece::loader_missing:
      text =
          name + " cannot show the countdown: its file WebView2Loader.dll is missing from the folder it runs from.\n\n";
      text += loader_advice(name, "bring it back");
      break;
    case MissingPiece::loader_broken:
      text =
          name + " cannot show the countdown: its file WebView2Loader.dll, in the folder it runs from, cannot be used ";
      text += "(it is damaged, or not the one for 64-bit Windows).\n\n";
      text += loader_advice(name, "mend it");
      break;
    case MissingPiece::runtime:
      text = name + " needs the Microsoft Edge WebView2 Runtime to show the countdown, and could not start it.\n\n";
      text += "Get the Runtime from ";
      text += kWebviewRuntimeDownload;
      text += " and start " + name + " again. Until then its tray icon still works.\n\n";
      break;
    case MissingPiece::web_view:
      text = name + " cannot show the countdown: the Microsoft Edge WebView2 Runtime did not show its page.\n\n";
      text += "Its tray icon still works. Start " + name +
              " again; if this keeps happening, repair or reinstall the Runtime from ";
      text += kWebviewRuntimeDownload;
      text += ".\n\n";
      break;
  }
  // Every case ends in a blank line, so the error starts a paragraph of its own, as in "...still
  // works.\n\nError: " followed by `error`.
  text += "Error: ";
  text += error;
  return MissingRuntimeNotice{app_name.empty() ? std::string("Microsoft Edge WebView2 Runtime") : std::string(app_name),
                              std::move(text)};
}

void show_missing_runtime_dialog(const MissingRuntimeNotice& notice) {
  // Has no owner window and blocks until OK is pressed. MB_SETFOREGROUND and MB_TOPMOST keep it
  // above other windows.
  MessageBoxW(nullptr, to_wide(notice.text).c_str(), to_wide(notice.title).c_str(),
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
}

}  // namespace appshell::win32
