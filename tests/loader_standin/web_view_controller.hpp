/*
 * Declares the controller a test runtime hands out for one view, built on the view's shared
 * ViewState and its WebView. ControllerAbilities, given at construction, fixes which interfaces
 * QueryInterface offers and what setting the background colour answers. The private fields hold
 * every property value, so reads never reach the state, while setters and event registrations go
 * through it as ops. The handler list keeps registered handlers until they are removed or Close
 * runs.
 */
#pragma once
// ICoreWebView2Controller (with Controller2 and Controller3) of one view: placement, focus,
// background and scale become ops; Close (or the last release) ends the view.

#include <WebView2.h>
#include <wrl/client.h>

#include <memory>

#include "com_object.hpp"
#include "handler_list.hpp"
#include "view_state.hpp"
#include "web_view.hpp"

namespace quenloft::standin {

// What a runtime may lack or refuse, as the reply to create_controller says (protocol.md).
struct ControllerAbilities {
  bool controller2 = true;    // offers ICoreWebView2Controller2 (and so Controller3)
  HRESULT background = S_OK;  // what put_DefaultBackgroundColor answers
};

// Derives from the newest of the three controller interfaces, so one object can serve all three;
// QueryInterface decides which of them a caller can obtain.
class WebViewController final : public ComObject<ICoreWebView2Controller3> {
 public:
  // The default abilities describe a runtime that offers everything; parent may be null.
  WebViewController(std::shared_ptr<ViewState> state, HWND parent, ControllerAbilities abilities = {});
  WebViewController(const WebViewController&) = delete;
  WebViewController& operator=(const WebViewController&) = delete;
  ~WebViewController() override;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;

  HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* visible) override;
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) override;
  HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) override;
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override;
  HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* zoom) override;
  HRESULT STDMETHODCALLTYPE put_ZoomFactor(double zoom) override;
  HRESULT STDMETHODCALLTYPE add_ZoomFactorChanged(ICoreWebView2ZoomFactorChangedEventHandler* handler,
                                                  EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_ZoomFactorChanged(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT bounds, double zoom) override;
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override;
  HRESULT STDMETHODCALLTYPE add_MoveFocusRequested(ICoreWebView2MoveFocusRequestedEventHandler* handler,
                                                   EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_MoveFocusRequested(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_GotFocus(ICoreWebView2FocusChangedEventHandler* handler,
                                         EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_GotFocus(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_LostFocus(ICoreWebView2FocusChangedEventHandler* handler,
                                          EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_LostFocus(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler* handler,
                                                      EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parent) override;
  HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parent) override;
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override;
  HRESULT STDMETHODCALLTYPE Close() override;
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** view) override;

  HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* color) override;
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR color) override;

  HRESULT STDMETHODCALLTYPE get_RasterizationScale(double* scale) override;
  HRESULT STDMETHODCALLTYPE put_RasterizationScale(double scale) override;
  HRESULT STDMETHODCALLTYPE get_ShouldDetectMonitorScaleChanges(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_ShouldDetectMonitorScaleChanges(BOOL value) override;
  HRESULT STDMETHODCALLTYPE add_RasterizationScaleChanged(ICoreWebView2RasterizationScaleChangedEventHandler* handler,
                                                          EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_RasterizationScaleChanged(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE get_BoundsMode(COREWEBVIEW2_BOUNDS_MODE* mode) override;
  HRESULT STDMETHODCALLTYPE put_BoundsMode(COREWEBVIEW2_BOUNDS_MODE mode) override;

 private:
  // Shared by every add_ event method: refuses a closed view, registers the handler under a fresh
  // token and sends add_handler for event.
  HRESULT listen(IUnknown* handler, EventRegistrationToken* token, const char* event);
  // Shared by every remove_ event method; it never fails.
  HRESULT stop_listening(EventRegistrationToken token, const char* event);

  // Shared with view_; its closed flag gates the setters and its send carries every op.
  std::shared_ptr<ViewState> state_;
  // The single view made in the constructor from state_, handed out by get_CoreWebView2 until
  // close.
  Microsoft::WRL::ComPtr<WebView> view_;
  HWND parent_ = nullptr;
  // Copied at construction and never changed afterwards.
  ControllerAbilities abilities_;
  bool visible_ = true;
  // The parent's client area at construction, or all zeros without a parent.
  RECT bounds_{};
  // Kept positive, since put_ZoomFactor refuses zero and below; scale_ keeps the same rule.
  double zoom_ = 1.0;
  // Opaque white, in the A, R, G, B field order of COREWEBVIEW2_COLOR.
  COREWEBVIEW2_COLOR background_{255, 255, 255, 255};
  double scale_ = 1.0;
  // Only stored and read back; nothing in the controller acts on it or on bounds_mode_.
  BOOL detect_scale_changes_ = TRUE;
  COREWEBVIEW2_BOUNDS_MODE bounds_mode_ = COREWEBVIEW2_BOUNDS_MODE_USE_RAW_PIXELS;
  // The controller raises none of its own events; their handlers are held until removed.
  HandlerList<IUnknown> handlers_;
};

}  // namespace quenloft::standin
