/*
 * Answers settings reads from the changed_ map or the defaults, and turns each accepted write into
 * a setting op on the shared view state.
 */
#include "web_view_settings.hpp"

#include <string_view>

namespace quenloft::standin {

HRESULT WebViewSettings::QueryInterface(REFIID iid, void** out) {
  return answer_query(iid, out,
                      {{&IID_ICoreWebView2Settings, this},
                       {&IID_ICoreWebView2Settings2, this},
                       {&IID_ICoreWebView2Settings3, this},
                       {&IID_ICoreWebView2Settings4, this},
                       {&IID_ICoreWebView2Settings5, this},
                       {&IID_ICoreWebView2Settings6, this}});
}

HRESULT WebViewSettings::get(const char* name, BOOL* value) const {
  if (!value) return E_POINTER;
  const auto it = changed_.find(name);
  *value = it != changed_.end() ? it->second : std::string_view(name) != "IsPasswordAutosaveEnabled";
  return S_OK;
}

HRESULT WebViewSettings::put(const char* name, BOOL value) {
  if (view_->closed) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  // Both the stored and the sent value turn any nonzero BOOL into true; a put refused on a closed
  // view keeps the old value.
  changed_[name] = value != FALSE;
  view_->send({{"op", "setting"}, {"name", name}, {"value", value != FALSE}});
  return S_OK;
}

HRESULT WebViewSettings::get_UserAgent(LPWSTR* value) { return give_string(user_agent_, value); }

HRESULT WebViewSettings::put_UserAgent(LPCWSTR value) {
  if (view_->closed) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
  // The wide text is kept in converted form, and that converted form is what is sent.
  user_agent_ = take_utf8(value);
  view_->send({{"op", "setting"}, {"name", "UserAgent"}, {"value", user_agent_}});
  return S_OK;
}

}  // namespace quenloft::standin
