#pragma once
// Microsoft's WebView2 loader, taken only from the program's own folder: a DLL of that name
// anywhere on the search path is never loaded in its place. Once loaded it stays for the
// life of the process: the runtime's threads and callbacks may run its code until the end.

#include <windows.h>

#include <WebView2.h>

#include <string>

#include "appshell/result.hpp"

namespace appshell::win32 {

class Webview2Loader {
 public:
  using CreateEnvironment = decltype(&CreateCoreWebView2EnvironmentWithOptions);
  using BrowserVersion = decltype(&GetAvailableCoreWebView2BrowserVersionString);

  // Loads <folder of the exe>\WebView2Loader.dll and finds its two entry points. Unless the
  // build asks for developer tools, the environment's WEBVIEW2_* overrides of the browser
  // are removed from the process first. The error is of kind NotFound when there is no such
  // file, of another kind when the file is there but is no usable loader.
  static Result<Webview2Loader> load();

  // The installed runtime's version; an error when there is none.
  Result<std::string> browser_version() const;
  CreateEnvironment create_environment() const { return create_environment_; }

 private:
  Webview2Loader() = default;
  CreateEnvironment create_environment_ = nullptr;
  BrowserVersion browser_version_ = nullptr;
};

}  // namespace appshell::win32
