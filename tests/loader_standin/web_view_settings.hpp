/*
 * Declares the settings object of one view, holding the shared ViewState for its closed flag and
 * its op channel. Every boolean property forwards by name to one private get or put, so the name
 * string is both the key in changed_ and the name in the sent op. A getter and its setter must
 * spell the name the same way for a put to be read back. QueryInterface answers Settings through
 * Settings6 with this one object. The user agent is a string and so keeps its own field instead of
 * the map.
 */
#pragma once
// The view's settings: each change is sent as a `setting` op and kept, so that reading a
// setting back gives what was last put (or the runtime's default).

#include <WebView2.h>

#include <map>
#include <memory>
#include <string>

#include "com_object.hpp"
#include "view_state.hpp"

namespace quenloft::standin {

class WebViewSettings final : public ComObject<ICoreWebView2Settings6> {
 public:
  // The view state is shared with its other holders; puts fail once it is closed.
  explicit WebViewSettings(std::shared_ptr<ViewState> view) : view_(std::move(view)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;

  // Each pair below passes one property name, spelled identically in getter and setter, to get and
  // put.
  HRESULT STDMETHODCALLTYPE get_IsScriptEnabled(BOOL* value) override { return get("IsScriptEnabled", value); }
  HRESULT STDMETHODCALLTYPE put_IsScriptEnabled(BOOL value) override { return put("IsScriptEnabled", value); }
  HRESULT STDMETHODCALLTYPE get_IsWebMessageEnabled(BOOL* value) override { return get("IsWebMessageEnabled", value); }
  HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL value) override { return put("IsWebMessageEnabled", value); }
  HRESULT STDMETHODCALLTYPE get_AreDefaultScriptDialogsEnabled(BOOL* value) override {
    return get("AreDefaultScriptDialogsEnabled", value);
  }
  HRESULT STDMETHODCALLTYPE put_AreDefaultScriptDialogsEnabled(BOOL value) override {
    return put("AreDefaultScriptDialogsEnabled", value);
  }
  HRESULT STDMETHODCALLTYPE get_IsStatusBarEnabled(BOOL* value) override { return get("IsStatusBarEnabled", value); }
  HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL value) override { return put("IsStatusBarEnabled", value); }
  HRESULT STDMETHODCALLTYPE get_AreDevToolsEnabled(BOOL* value) override { return get("AreDevToolsEnabled", value); }
  HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL value) override { return put("AreDevToolsEnabled", value); }
  HRESULT STDMETHODCALLTYPE get_AreDefaultContextMenusEnabled(BOOL* value) override {
    return get("AreDefaultContextMenusEnabled", value);
  }
  HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL value) override {
    return put("AreDefaultContextMenusEnabled", value);
  }
  HRESULT STDMETHODCALLTYPE get_AreHostObjectsAllowed(BOOL* value) override {
    return get("AreHostObjectsAllowed", value);
  }
  HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL value) override {
    return put("AreHostObjectsAllowed", value);
  }
  HRESULT STDMETHODCALLTYPE get_IsZoomControlEnabled(BOOL* value) override {
    return get("IsZoomControlEnabled", value);
  }
  HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL value) override { return put("IsZoomControlEnabled", value); }
  HRESULT STDMETHODCALLTYPE get_IsBuiltInErrorPageEnabled(BOOL* value) override {
    return get("IsBuiltInErrorPageEnabled", value);
  }
  HRESULT STDMETHODCALLTYPE put_IsBuiltInErrorPageEnabled(BOOL value) override {
    return put("IsBuiltInErrorPageEnabled", value);
  }
  // Kept out of the name map because it is a string, not a BOOL.
  HRESULT STDMETHODCALLTYPE get_UserAgent(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE get_AreBrowserAcceleratorKeysEnabled(BOOL* value) override {
    return get("AreBrowserAcceleratorKeysEnabled", value);
  }
  HRESULT STDMETHODCALLTYPE put_AreBrowserAcceleratorKeysEnabled(BOOL value) override {
    return put("AreBrowserAcceleratorKeysEnabled", value);
  }
  HRESULT STDMETHODCALLTYPE get_IsPasswordAutosaveEnabled(BOOL* value) override {
    return get("IsPasswordAutosaveEnabled", value);
  }
  HRESULT STDMETHODCALLTYPE put_IsPasswordAutosaveEnabled(BOOL value) override {
    return put("IsPasswordAutosaveEnabled", value);
  }
  HRESULT STDMETHODCALLTYPE get_IsGeneralAutofillEnabled(BOOL* value) override {
    return get("IsGeneralAutofillEnabled", value);
  }
  HRESULT STDMETHODCALLTYPE put_IsGeneralAutofillEnabled(BOOL value) override {
    return put("IsGeneralAutofillEnabled", value);
  }
  HRESULT STDMETHODCALLTYPE get_IsPinchZoomEnabled(BOOL* value) override { return get("IsPinchZoomEnabled", value); }
  HRESULT STDMETHODCALLTYPE put_IsPinchZoomEnabled(BOOL value) override { return put("IsPinchZoomEnabled", value); }
  HRESULT STDMETHODCALLTYPE get_IsSwipeNavigationEnabled(BOOL* value) override {
    return get("IsSwipeNavigationEnabled", value);
  }
  HRESULT STDMETHODCALLTYPE put_IsSwipeNavigationEnabled(BOOL value) override {
    return put("IsSwipeNavigationEnabled", value);
  }

 private:
  // Reads changed_ or the default; a null out pointer gives E_POINTER.
  HRESULT get(const char* name, BOOL* value) const;
  // Refuses a closed view with ERROR_INVALID_STATE; otherwise records the value and sends it.
  HRESULT put(const char* name, BOOL value);

  std::shared_ptr<ViewState> view_;
  // What was put; every other setting has the runtime's default (enabled, but for password
  // autosave).
  std::map<std::string, bool> changed_;
  // What get_UserAgent gives until a put_UserAgent succeeds.
  std::string user_agent_ = "stand-in";
};

}  // namespace quenloft::standin
