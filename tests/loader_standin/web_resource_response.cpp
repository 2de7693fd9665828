/*
 * Implements, as COM objects, the response the engine builds for a resource request and that
 * response's header collection. ResponseHeaders turns the header text given at creation into an
 * ordered list of name/value pairs. It answers lookups by the first name that matches without
 * regard to case, and writes the list back as CRLF-joined lines. WebResourceResponse holds the
 * content stream, status and reason behind its getters and setters. describe() turns these into
 * the fields of the resource_response op, reading the whole stream and Base64-encoding it.
 */
#include "web_resource_response.hpp"

#include <algorithm>
#include <cctype>

#include "appshell/base64.hpp"

namespace quenloft::standin {
namespace {

// The four-iterator std::equal also requires equal lengths, so "Content-Type" matches
// "content-type" but not "Content-Type " with a trailing space.
bool same_name(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// Removes spaces and tabs from both ends and a carriage return from the end only, so the CRLF line
// "Name: v\r" yields the value "v".
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Gives every byte from the start of the stream, or an empty string for a null stream.
std::string read_all(IStream* stream) {
  std::string bytes;
  if (!stream) return bytes;
  // The engine may hand over a stream it has just written: read it from its start.
  const LARGE_INTEGER start{};
  stream->Seek(start, STREAM_SEEK_SET, nullptr);
  char buffer[16384];
  for (;;) {
    ULONG got = 0;
    // Bytes that come with a failing read are still appended before the loop stops; a read of zero
    // bytes marks the end.
    const HRESULT hr = stream->Read(buffer, sizeof buffer, &got);
    bytes.append(buffer, got);
    if (FAILED(hr) || got == 0) break;
  }
  return bytes;
}

}  // namespace

ResponseHeaders::ResponseHeaders(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    headers_.emplace_back(std::string(trimmed(line.substr(0, colon))), std::string(trimmed(line.substr(colon + 1))));
  }
}

// Puts CRLF between entries and none after the last, so the constructor's input comes back apart
// from trimmed whitespace and dropped lines.
std::string ResponseHeaders::text() const {
  std::string out;
  for (const auto& [name, value] : headers_) {
    if (!out.empty()) out += "\r\n";
    out += name + ": " + value;
  }
  return out;
}

// With repeated names only the earliest entry is found.
const std::pair<std::string, std::string>* ResponseHeaders::find(LPCWSTR name) const {
  const std::string wanted = take_utf8(name);
  for (const auto& header : headers_) {
    if (same_name(header.first, wanted)) return &header;
  }
  return nullptr;
}

HRESULT ResponseHeaders::QueryInterface(REFIID iid, void** out) {
  return answer_query(iid, out, {{&IID_ICoreWebView2HttpResponseHeaders, this}});
}

// Adds an entry even when the name is already present; nothing is replaced.
HRESULT ResponseHeaders::AppendHeader(LPCWSTR name, LPCWSTR value) {
  if (!name || !value) return E_INVALIDARG;
  headers_.emplace_back(take_utf8(name), take_utf8(value));
  return S_OK;
}

HRESULT ResponseHeaders::Contains(LPCWSTR name, BOOL* value) {
  if (!value) return E_POINTER;
  *value = find(name) != nullptr;
  return S_OK;
}

HRESULT ResponseHeaders::GetHeader(LPCWSTR name, LPWSTR* value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  const auto* header = find(name);
  // A missing header leaves *value null.
  if (!header) return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
  return give_string(header->second, value);
}

HRESULT ResponseHeaders::GetHeaders(LPCWSTR, ICoreWebView2HttpHeadersCollectionIterator** value) {
  if (value) *value = nullptr;
  return E_NOTIMPL;
}

HRESULT ResponseHeaders::GetIterator(ICoreWebView2HttpHeadersCollectionIterator** value) {
  if (value) *value = nullptr;
  return E_NOTIMPL;
}

WebResourceResponse::WebResourceResponse(IStream* content, int status, std::string reason, const std::string& headers)
    : content_(content), status_(status), reason_(std::move(reason)), headers_(make_com<ResponseHeaders>(headers)) {}

nlohmann::json WebResourceResponse::describe() const {
  return {{"status", status_},
          {"reason", reason_},
          {"headers", headers_->text()},
          {"body", appshell::base64_encode(read_all(content_.Get()))}};
}

HRESULT WebResourceResponse::QueryInterface(REFIID iid, void** out) {
  return answer_query(iid, out, {{&IID_ICoreWebView2WebResourceResponse, this}});
}

HRESULT WebResourceResponse::get_Content(IStream** content) { return give_object(content_, content); }

HRESULT WebResourceResponse::put_Content(IStream* content) {
  content_ = content;
  return S_OK;
}

HRESULT WebResourceResponse::get_Headers(ICoreWebView2HttpResponseHeaders** headers) {
  return give_object(headers_, headers);
}

HRESULT WebResourceResponse::get_StatusCode(int* status) {
  if (!status) return E_POINTER;
  *status = status_;
  return S_OK;
}

HRESULT WebResourceResponse::put_StatusCode(int status) {
  status_ = status;
  return S_OK;
}

HRESULT WebResourceResponse::get_ReasonPhrase(LPWSTR* reason) { return give_string(reason_, reason); }

HRESULT WebResourceResponse::put_ReasonPhrase(LPCWSTR reason) {
  reason_ = take_utf8(reason);
  return S_OK;
}

}  // namespace quenloft::standin
