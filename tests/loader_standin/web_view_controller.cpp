/*
 * Implements the controller's COM methods over a ViewState shared with its WebView. Properties
 * live in the controller's own fields, so getters answer from them even after close. Most setters
 * first refuse a closed view with kClosed, then store the value and send a matching op through the
 * state. Event registrations pass through listen and stop_listening, which keep handlers in
 * handlers_ and report each add or remove as an op. Close ends the view and drops the handlers,
 * and the destructor calls it, so a controller released without Close still ends its view.
 */
#include "web_view_controller.hpp"

namespace quenloft::standin {
namespace {

// What the setters and MoveFocus answer once the shared state is closed; the getters never check
// it.
constexpr HRESULT kClosed = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);

template <class T>
HRESULT give_value(T value, T* out) {
  // A null out pointer gives E_POINTER and nothing is written.
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

}  // namespace

WebViewController::WebViewController(std::shared_ptr<ViewState> state, HWND parent, ControllerAbilities abilities)
    : state_(std::move(state)), view_(make_com<WebView>(state_)), parent_(parent), abilities_(abilities) {
  // Without a parent the bounds stay an all-zero rectangle; with one they start as the parent's
  // client area.
  if (parent_) GetClientRect(parent_, &bounds_);
}

// The runtime closes a view whose controller is released without Close.
WebViewController::~WebViewController() { Close(); }

HRESULT WebViewController::QueryInterface(REFIID iid, void** out) {
  // Without controller2 only the base interface is answered, so queries for Controller2 and
  // Controller3 fail together.
  if (!abilities_.controller2) return answer_query(iid, out, {{&IID_ICoreWebView2Controller, this}});
  return answer_query(iid, out,
                      {{&IID_ICoreWebView2Controller, this},
                       {&IID_ICoreWebView2Controller2, this},
                       {&IID_ICoreWebView2Controller3, this}});
}

HRESULT WebViewController::get_IsVisible(BOOL* visible) { return give_value<BOOL>(visible_, visible); }

HRESULT WebViewController::put_IsVisible(BOOL visible) {
  if (state_->closed) return kClosed;
  // Any nonzero BOOL is stored and sent as true.
  visible_ = visible != FALSE;
  state_->send({{"op", "set_visible"}, {"value", visible_}});
  return S_OK;
}

HRESULT WebViewController::get_Bounds(RECT* bounds) { return give_value(bounds_, bounds); }

HRESULT WebViewController::put_Bounds(RECT bounds) {
  if (state_->closed) return kClosed;
  bounds_ = bounds;
  state_->send({{"op", "set_bounds"},
                {"left", bounds.left},
                {"top", bounds.top},
                {"right", bounds.right},
                {"bottom", bounds.bottom}});
  return S_OK;
}

HRESULT WebViewController::get_ZoomFactor(double* zoom) { return give_value(zoom_, zoom); }

HRESULT WebViewController::put_ZoomFactor(double zoom) {
  if (state_->closed) return kClosed;
  // A zoom of zero or below is refused and zoom_ keeps its old value; an accepted zoom sends no op
  // and raises no ZoomFactorChanged.
  if (zoom <= 0) return E_INVALIDARG;
  zoom_ = zoom;
  return S_OK;
}

HRESULT WebViewController::SetBoundsAndZoomFactor(RECT bounds, double zoom) {
  // Zoom is set first, so a refused zoom leaves the bounds alone: zoom 0 returns E_INVALIDARG and
  // no set_bounds op goes out. On a closed view put_ZoomFactor already answers kClosed.
  const HRESULT hr = put_ZoomFactor(zoom);
  return FAILED(hr) ? hr : put_Bounds(bounds);
}

HRESULT WebViewController::MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
  if (state_->closed) return kClosed;
  // The reason enum goes out as its integer value.
  state_->send({{"op", "move_focus"}, {"reason", static_cast<int>(reason)}});
  return S_OK;
}

HRESULT WebViewController::get_ParentWindow(HWND* parent) { return give_value(parent_, parent); }

HRESULT WebViewController::put_ParentWindow(HWND parent) {
  if (state_->closed) return kClosed;
  // Only stored; no op is sent and bounds_ is not recomputed from the new parent.
  parent_ = parent;
  return S_OK;
}

// Sends nothing; the only thing it tells apart is a closed view.
HRESULT WebViewController::NotifyParentWindowPositionChanged() { return state_->closed ? kClosed : S_OK; }

HRESULT WebViewController::Close() {
  // If the shared state is already closed this gives S_OK without touching the view or the
  // handlers, so the destructor after an explicit Close does no more.
  if (state_->closed) return S_OK;
  view_->close();
  // Registered handlers are dropped along with ending the view.
  handlers_.clear();
  return S_OK;
}

HRESULT WebViewController::get_CoreWebView2(ICoreWebView2** view) {
  // After close an empty pointer is handed over in place of the view.
  return give_object(state_->closed ? Microsoft::WRL::ComPtr<WebView>() : view_, view);
}

HRESULT WebViewController::get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* color) {
  return give_value(background_, color);
}

HRESULT WebViewController::put_DefaultBackgroundColor(COREWEBVIEW2_COLOR color) {
  if (state_->closed) return kClosed;
  // A failure set in abilities_ is returned unchanged, and the colour is then neither stored nor
  // sent.
  if (FAILED(abilities_.background)) return abilities_.background;
  background_ = color;
  state_->send({{"op", "set_background"}, {"a", color.A}, {"r", color.R}, {"g", color.G}, {"b", color.B}});
  return S_OK;
}

HRESULT WebViewController::get_RasterizationScale(double* scale) { return give_value(scale_, scale); }

HRESULT WebViewController::put_RasterizationScale(double scale) {
  if (state_->closed) return kClosed;
  // The same positive-only rule as zoom, but an accepted scale is also sent as a set_scale op.
  if (scale <= 0) return E_INVALIDARG;
  scale_ = scale;
  state_->send({{"op", "set_scale"}, {"value", scale}});
  return S_OK;
}

HRESULT WebViewController::get_ShouldDetectMonitorScaleChanges(BOOL* value) {
  return give_value(detect_scale_changes_, value);
}

HRESULT WebViewController::put_ShouldDetectMonitorScaleChanges(BOOL value) {
  // Stored even on a closed view and never sent; put_BoundsMode below behaves the same way.
  detect_scale_changes_ = value;
  return S_OK;
}

HRESULT WebViewController::get_BoundsMode(COREWEBVIEW2_BOUNDS_MODE* mode) { return give_value(bounds_mode_, mode); }

HRESULT WebViewController::put_BoundsMode(COREWEBVIEW2_BOUNDS_MODE mode) {
  bounds_mode_ = mode;
  return S_OK;
}

HRESULT WebViewController::listen(IUnknown* handler, EventRegistrationToken* token, const char* event) {
  if (state_->closed) return kClosed;
  // The token comes from the connection's next_token, and add_handler goes out only when the list
  // accepted the handler; the list's HRESULT is returned either way.
  const HRESULT hr = handlers_.add(handler, token, state_->connection->next_token());
  if (SUCCEEDED(hr)) state_->send({{"op", "add_handler"}, {"event", event}});
  return hr;
}

HRESULT WebViewController::stop_listening(EventRegistrationToken token, const char* event) {
  // Always answers S_OK, for an unknown token and on a closed view alike; remove_handler is sent
  // only when a handler was actually removed.
  if (handlers_.remove(token)) state_->send({{"op", "remove_handler"}, {"event", event}});
  return S_OK;
}

// NOLINTBEGIN(cppcoreguidelines-macro-usage,bugprone-macro-parentheses): one pair of COM methods
// per event, from a name and a type, which no function can write and no parentheses may wrap.
#define STANDIN_EVENT(Name, Handler)                                                       \
  HRESULT WebViewController::add_##Name(Handler* handler, EventRegistrationToken* token) { \
    return listen(handler, token, #Name);                                                  \
  }                                                                                        \
  HRESULT WebViewController::remove_##Name(EventRegistrationToken token) { return stop_listening(token, #Name); }

// Each line expands to an add_ and a remove_ method whose event name is the stringified first
// argument, for example "GotFocus".
STANDIN_EVENT(ZoomFactorChanged, ICoreWebView2ZoomFactorChangedEventHandler)
STANDIN_EVENT(MoveFocusRequested, ICoreWebView2MoveFocusRequestedEventHandler)
STANDIN_EVENT(GotFocus, ICoreWebView2FocusChangedEventHandler)
STANDIN_EVENT(LostFocus, ICoreWebView2FocusChangedEventHandler)
STANDIN_EVENT(AcceleratorKeyPressed, ICoreWebView2AcceleratorKeyPressedEventHandler)
STANDIN_EVENT(RasterizationScaleChanged, ICoreWebView2RasterizationScaleChangedEventHandler)
// NOLINTEND(cppcoreguidelines-macro-usage,bugprone-macro-parentheses)

#undef STANDIN_EVENT

}  // namespace quenloft::standin
