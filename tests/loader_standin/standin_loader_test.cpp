// The stand-in loader as the engine meets it: loaded by full path, driven through the
// documented interfaces on a real window with a message loop, against the test controller.

#include <windows.h>
#include <WebView2.h>
#include <shlwapi.h>
#include <wrl/client.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "com_object.hpp"
#include "controller.hpp"
#include "support/child_process.hpp"

namespace {

using Microsoft::WRL::ComPtr;
using quenloft::standin::ComObject;
using quenloft::testing::StandinController;
using Json = nlohmann::json;
using namespace std::chrono_literals;

// The result the loader gives when it cannot reach a controller. It is the Win32 file-not-found
// error wrapped as an HRESULT, and the tests compare against it exactly.
constexpr HRESULT kNoRuntime = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
// What a call on a closed view returns, and what a call still waiting when the connection ends
// completes with.
constexpr HRESULT kInvalidState = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);

// The DLL as the engine finds it: beside the exe, by full path. Never freed: it pins itself
// while its reader thread runs.
struct Loader {
  // Stays null if LoadLibraryW fails. The three pointers then stay null too, and SetUp or the
  // first test's assertion reports the missing DLL instead of calling through null.
  HMODULE module = nullptr;
  // Typed from the SDK's own declarations, so every call below is checked against the documented
  // signature.
  decltype(&CreateCoreWebView2EnvironmentWithOptions) create = nullptr;
  decltype(&GetAvailableCoreWebView2BrowserVersionString) version = nullptr;
  decltype(&CompareBrowserVersions) compare = nullptr;

  // Yields null when the export is absent, which leaves that member null for the checks before
  // use.
  template <class Function>
  Function exported(const char* name) const {
    // Through a generic function pointer: GetProcAddress's type says nothing of the real one.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
  }

  // Built once, on first use, as a function-local static. Every test, and the extra thread in the
  // wrong-thread case, shares the same module and pointers.
  static const Loader& get() {
    static const Loader loader = [] {
      Loader l;
      wchar_t path[MAX_PATH] = {};
      // A null module asks for the running exe's own path, written into a buffer of MAX_PATH
      // characters.
      GetModuleFileNameW(nullptr, path, MAX_PATH);
      std::wstring dll(path);
      // Keeps everything up to and including the last backslash. For example,
      // C:\t\standin_loader_test.exe becomes C:\t\WebView2Loader.dll. With no backslash, npos + 1
      // wraps to 0 and only the bare file name is left.
      dll = dll.substr(0, dll.find_last_of(L'\\') + 1) + L"WebView2Loader.dll";
      // A full path makes LoadLibraryW take the DLL beside the exe, not one found elsewhere on the
      // search path.
      l.module = LoadLibraryW(dll.c_str());
      if (l.module) {
        l.create = l.exported<decltype(l.create)>("CreateCoreWebView2EnvironmentWithOptions");
        l.version = l.exported<decltype(l.version)>("GetAvailableCoreWebView2BrowserVersionString");
        l.compare = l.exported<decltype(l.compare)>("CompareBrowserVersions");
      }
      return l;
    }();
    return loader;
  }
};

// A handler of any of the SDK's one-method handler interfaces, calling a function; it notes
// its own end, so that a test sees when the DLL has let go of it.
template <class Interface, class Signature>
class Handler;

// The Args pack is unpacked from the function type. This lets Invoke match the interface's single
// method exactly and forward to the stored function.
template <class Interface, class... Args>
class Handler<Interface, void(Args...)> final : public ComObject<Interface> {
 public:
  // iid is held by reference, so it must outlive the handler. Every caller here passes one of the
  // SDK's global IID constants.
  Handler(const IID& iid, std::function<void(Args...)> body, std::shared_ptr<bool> released)
      : iid_(iid), body_(std::move(body)), released_(std::move(released)) {}
  Handler(const Handler&) = delete;
  Handler& operator=(const Handler&) = delete;
  // The shared flag is set on the last release, so a test holding the other shared_ptr can check
  // when the DLL let go. A handler made without a flag notes nothing.
  ~Handler() override {
    if (released_) *released_ = true;
  }
  // Only the IID given at construction is offered through answer_query, besides whatever the
  // ComObject base answers itself.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    return this->answer_query(iid, out, {{&iid_, this}});
  }
  // Always returns S_OK. A failing check inside the body is reported by gtest, not through the
  // returned HRESULT.
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
    body_(args...);
    return S_OK;
  }

 private:
  const IID& iid_;
  std::function<void(Args...)> body_;
  std::shared_ptr<bool> released_;
};

// Signature must be given explicitly; Body is deduced and wrapped in std::function. The new object
// goes straight to adopt, which turns it into the returned ComPtr.
template <class Interface, class Signature, class Body>
ComPtr<Interface> handler(const IID& iid, Body body, std::shared_ptr<bool> released = {}) {
  return quenloft::standin::adopt<Interface>(
      new Handler<Interface, Signature>(iid, std::move(body), std::move(released)));
}

// Used for strings the DLL keeps ownership of, such as a handler's LPCWSTR arguments. It is also
// used inside taken for strings the DLL gives away.
std::string utf8(LPCWSTR text) { return quenloft::standin::take_utf8(text); }

// Takes a string the DLL handed over (CoTaskMemAlloc) and frees it.
std::string taken(LPWSTR text) {
  std::string out = utf8(text);
  CoTaskMemFree(text);
  return out;
}

// A real, never shown top-level window of this thread for the views to sit in.
class HostWindow {
 public:
  // RegisterClassExW's result is ignored. When a second HostWindow is built in the same process,
  // the class already exists and CreateWindowExW still finds it by name. Without WS_VISIBLE or
  // ShowWindow, the window never appears.
  HostWindow() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // The window needs no behaviour of its own, only a valid HWND owned by the test's thread that
    // the DLL can be handed.
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"StandinLoaderTestHost";
    RegisterClassExW(&wc);
    window_ = CreateWindowExW(0, wc.lpszClassName, L"stand-in host", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr,
                              nullptr, wc.hInstance, nullptr);
  }
  ~HostWindow() {
    // Guarded because window creation may have failed. SetUp asserts on that case before any test
    // body runs.
    if (window_) DestroyWindow(window_);
  }
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;
  HWND get() const { return window_; }

 private:
  HWND window_ = nullptr;
};

// An op with no "view" field reads as -1. It therefore never matches a real view number, and an op
// without a name never matches either.
bool is_op(const Json& op, const std::string& name, int view) {
  return op.value("op", "") == name && op.value("view", -1) == view;
}

// An environment, created and completed through the message loop.
ComPtr<ICoreWebView2Environment> create_environment() {
  // The handler runs later, inside pump_until, since completions are delivered through this
  // thread's message loop. If it never comes, the expectation fails and a null pointer is returned
  // for the caller's ASSERT to catch.
  ComPtr<ICoreWebView2Environment> made;
  bool done = false;
  // Null browser folder, user-data folder and options ask for the defaults.
  const HRESULT hr = Loader::get().create(
      nullptr, nullptr, nullptr,
      handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, void(HRESULT, ICoreWebView2Environment*)>(
          IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
          [&](HRESULT result, ICoreWebView2Environment* environment) {
            EXPECT_EQ(result, S_OK);
            made = environment;
            done = true;
          })
          .Get());
  EXPECT_EQ(hr, S_OK);
  EXPECT_TRUE(StandinController::pump_until([&] { return done; }));
  return made;
}

// A view of `environment`, with its controller.
ComPtr<ICoreWebView2Controller> create_view(ICoreWebView2Environment* environment, HWND parent) {
  // Works like create_environment. The view is parented to the given window, and the result
  // arrives through the message loop.
  ComPtr<ICoreWebView2Controller> made;
  bool done = false;
  EXPECT_EQ(
      environment->CreateCoreWebView2Controller(
          parent,
          handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, void(HRESULT, ICoreWebView2Controller*)>(
              IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
              [&](HRESULT result, ICoreWebView2Controller* controller) {
                EXPECT_EQ(result, S_OK);
                made = controller;
                done = true;
              })
              .Get()),
      S_OK);
  EXPECT_TRUE(StandinController::pump_until([&] { return done; }));
  return made;
}

// The controller already holds its view, so no completion or pumping is needed here.
ComPtr<ICoreWebView2> web_view(ICoreWebView2Controller* controller) {
  ComPtr<ICoreWebView2> view;
  EXPECT_EQ(controller->get_CoreWebView2(&view), S_OK);
  return view;
}

class StandinLoader : public ::testing::Test {
 protected:
  // GTEST_FAIL returns from SetUp with a fatal failure, and gtest then skips the test body, so no
  // test calls through a null pointer.
  void SetUp() override {
    if (!Loader::get().create || !Loader::get().version) GTEST_FAIL() << "WebView2Loader.dll or its exports not found";
    ASSERT_TRUE(window_.get());
    // The controller must be accepting connections before a test asks the DLL for an environment.
    ASSERT_TRUE(controller_.listening());
  }

  // Static because it needs no fixture member. The view, by contrast, needs the fixture's window.
  static ComPtr<ICoreWebView2Environment> environment() { return create_environment(); }
  ComPtr<ICoreWebView2Controller> view_controller(ICoreWebView2Environment* environment) {
    return create_view(environment, window_.get());
  }

  // Lets the DLL deliver whatever it has been sent, for a test that expects nothing to come.
  static void settle() {
    // The predicate is never true, so this always pumps for the full 300 ms. Its false result is
    // expected and ignored.
    StandinController::pump_until([] { return false; }, 300ms);
  }

  // Declared before controller_, so it is destroyed after it.
  HostWindow window_;
  StandinController controller_;
};

// No fixture here, so no StandinController is listening. The test checks what the DLL does with
// nothing to connect to.
TEST(StandinLoaderWithoutController, NoPortMeansNoRuntime) {
  const Loader& loader = Loader::get();
  ASSERT_TRUE(loader.create && loader.version && loader.compare) << "WebView2Loader.dll or its exports not found";
  // Clears any port the runner's environment may carry, so the first query meets an unset
  // variable.
  SetEnvironmentVariableW(L"QUENLOFT_STANDIN_PORT", nullptr);

  // Preset to a non-null dummy pointer, so the check below shows the DLL actively writes null on
  // failure rather than leaving the slot alone.
  auto* version = reinterpret_cast<LPWSTR>(1);
  EXPECT_EQ(loader.version(nullptr, &version), kNoRuntime);
  EXPECT_EQ(version, nullptr);

  bool invoked = false;
  const auto done =
      handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, void(HRESULT, ICoreWebView2Environment*)>(
          IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
          [&](HRESULT, ICoreWebView2Environment*) { invoked = true; });
  // No variable, a value that is no port, and a port nobody listens on all fail the same way.
  for (const wchar_t* port : {static_cast<const wchar_t*>(nullptr), L"not-a-port", L"1"}) {
    SetEnvironmentVariableW(L"QUENLOFT_STANDIN_PORT", port);
    // One handler object is passed to all three calls; a failed creation must invoke it none of
    // those times.
    EXPECT_EQ(loader.create(nullptr, nullptr, nullptr, done.Get()), kNoRuntime) << (port ? utf8(port) : "unset");
  }
  SetEnvironmentVariableW(L"QUENLOFT_STANDIN_PORT", nullptr);
  // Gives a completion posted to this thread's queue 200 ms to be delivered before the test checks
  // that none came.
  StandinController::pump_until([] { return false; }, 200ms);
  EXPECT_FALSE(invoked) << "a failed creation has no completion";

  // Starts at 2, so a 0 can only have been written by the DLL. Comparing versions works without
  // any controller.
  int order = 2;
  EXPECT_EQ(loader.compare(L"stand-in", L"stand-in", &order), S_OK);
  EXPECT_EQ(order, 0);
}

TEST_F(StandinLoader, CompletionsComeLaterOnTheUiThread) {
  LPWSTR version = nullptr;
  // With a controller listening, the version query succeeds. The string belongs to the caller and
  // is freed by taken.
  ASSERT_EQ(Loader::get().version(nullptr, &version), S_OK);
  EXPECT_EQ(taken(version), "stand-in");

  // With no canned answer, both requests wait for the test's own reply, so the test controls when
  // each completion may come.
  controller_.set_answer("create_environment", std::nullopt);
  controller_.set_answer("create_controller", std::nullopt);
  // Recorded so each completion can confirm it runs on the thread that made the call.
  const DWORD ui_thread = GetCurrentThreadId();
  // Set only after the call returns. A completion run from inside the call would still see it
  // false.
  bool returned = false;
  std::vector<std::string> calls;
  ComPtr<ICoreWebView2Environment> environment;
  // The runtime's overrides in the environment are recorded as the call finds them.
  SetEnvironmentVariableW(L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", L"--remote-debugging-port=9222");
  // Non-null folders, so the op can be checked for carrying them through unchanged.
  const HRESULT created = Loader::get().create(
      L"C:\\browser", L"C:\\profile", nullptr,
      handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, void(HRESULT, ICoreWebView2Environment*)>(
          IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
          [&](HRESULT result, ICoreWebView2Environment* made) {
            EXPECT_TRUE(returned) << "completed inside the call";
            EXPECT_EQ(GetCurrentThreadId(), ui_thread);
            EXPECT_EQ(result, S_OK);
            environment = made;
          })
          .Get());
  returned = true;
  // The override must be captured during the call. Clearing it right after keeps it from reaching
  // later environment creations.
  SetEnvironmentVariableW(L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", nullptr);
  ASSERT_EQ(created, S_OK);

  // The first op of each new connection names the connecting process's id and exe path.
  const auto hello = controller_.wait_for_op("hello");
  ASSERT_TRUE(hello);
  EXPECT_EQ(hello->value("pid", 0u), GetCurrentProcessId());
  EXPECT_NE(hello->value("exe", "").find("standin_loader_test"), std::string::npos) << hello->dump();
  const auto request = controller_.wait_for_op("create_environment");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->value("browser_folder", ""), "C:\\browser");
  EXPECT_EQ(request->value("user_data_folder", ""), "C:\\profile");
  EXPECT_EQ(request->value("overrides", Json()),
            Json::object({{"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", "--remote-debugging-port=9222"}}));
  // Pumps while the request is still unanswered; nothing may complete before the reply.
  settle();
  EXPECT_FALSE(environment) << "completed before the controller answered";
  // An hr of 0 is S_OK. The completion is then delivered on the next pump.
  controller_.reply(*request, {{"hr", 0}});
  ASSERT_TRUE(StandinController::pump_until([&] { return environment != nullptr; }));

  ComPtr<IUnknown> probe;
  // Only the base environment interface is offered; a newer one is refused.
  EXPECT_EQ(environment->QueryInterface(IID_ICoreWebView2Environment2, &probe), E_NOINTERFACE);
  LPWSTR browser = nullptr;
  ASSERT_EQ(environment->get_BrowserVersionString(&browser), S_OK);
  EXPECT_EQ(taken(browser), "stand-in");

  // The controller's answer decides: a failure reaches the handler with no controller, a
  // success with one, each for the view number the op named.
  const HRESULT answers[] = {E_ACCESSDENIED, S_OK};
  // Two rounds: the first is answered E_ACCESSDENIED, the second S_OK. The failed creation still
  // takes view number 1, so the second asks for view 2.
  for (int i = 0; i < 2; ++i) {
    bool done = false;
    HRESULT got = E_UNEXPECTED;
    ComPtr<ICoreWebView2Controller> made;
    returned = false;
    ASSERT_EQ(
        environment->CreateCoreWebView2Controller(
            window_.get(),
            handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, void(HRESULT, ICoreWebView2Controller*)>(
                IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                [&](HRESULT result, ICoreWebView2Controller* controller) {
                  EXPECT_TRUE(returned);
                  EXPECT_EQ(GetCurrentThreadId(), ui_thread);
                  got = result;
                  made = controller;
                  done = true;
                })
                .Get()),
        S_OK);
    returned = true;
    const int view = i + 1;
    const auto op = controller_.wait_for([&](const Json& o) { return is_op(o, "create_controller", view); });
    ASSERT_TRUE(op);
    // The window handle travels as an unsigned integer and is compared as one.
    EXPECT_EQ(op->value("hwnd", std::uint64_t{0}), reinterpret_cast<std::uintptr_t>(window_.get()));
    // Sent as a signed 32-bit value, so E_ACCESSDENIED's negative HRESULT round-trips to the same
    // number the handler gets.
    controller_.reply(*op, {{"hr", static_cast<std::int32_t>(answers[i])}});
    ASSERT_TRUE(StandinController::pump_until([&] { return done; }));
    EXPECT_EQ(got, answers[i]);
    // A controller arrives only on success: null after the refused round, non-null after the S_OK
    // one.
    EXPECT_EQ(made != nullptr, SUCCEEDED(answers[i]));
    // The interface checks apply only to a created controller, so the refused round stops here.
    if (!made) continue;
    // Controller2 and Controller3 are offered, and Controller4 is not.
    for (const IID* iid : {&IID_ICoreWebView2Controller2, &IID_ICoreWebView2Controller3}) {
      EXPECT_EQ(made->QueryInterface(*iid, &probe), S_OK);
    }
    EXPECT_EQ(made->QueryInterface(IID_ICoreWebView2Controller4, &probe), E_NOINTERFACE);
  }

  // The connection belongs to this thread: another thread cannot share it.
  HRESULT elsewhere = S_OK;
  // The call comes from a second thread, while the connection was made on this one. It is refused
  // with RPC_E_WRONG_THREAD, and the handler's body is empty because no completion is expected.
  std::thread([&] {
    elsewhere = Loader::get().create(
        nullptr, nullptr, nullptr,
        handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, void(HRESULT, ICoreWebView2Environment*)>(
            IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, [](HRESULT, ICoreWebView2Environment*) {})
            .Get());
  }).join();
  EXPECT_EQ(elsewhere, RPC_E_WRONG_THREAD);
}

TEST_F(StandinLoader, ScriptsNavigationAndSettingsBecomeOps) {
  const auto environment = StandinLoader::environment();
  ASSERT_TRUE(environment);
  const auto controller = view_controller(environment.Get());
  ASSERT_TRUE(controller);
  const auto view = web_view(controller.Get());

  std::string script_id;
  // The DLL assigns the id. The first script added to a fresh view is expected to come back as
  // script-1.
  ASSERT_EQ(view->AddScriptToExecuteOnDocumentCreated(
                L"window.injected = 1;",
                handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, void(HRESULT, LPCWSTR)>(
                    IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
                    [&](HRESULT result, LPCWSTR id) {
                      EXPECT_EQ(result, S_OK);
                      script_id = utf8(id);
                    })
                    .Get()),
            S_OK);
  ASSERT_TRUE(StandinController::pump_until([&] { return !script_id.empty(); }));
  EXPECT_EQ(script_id, "script-1");

  // A canned answer, so the test needs no manual reply. The result text reaches the handler
  // exactly as given.
  controller_.set_answer("execute_script", Json{{"hr", 0}, {"result", R"({"answer":42})"}});
  std::string result;
  ASSERT_EQ(view->ExecuteScript(
                L"startCountdown('shutdown')",
                handler<ICoreWebView2ExecuteScriptCompletedHandler, void(HRESULT, LPCWSTR)>(
                    IID_ICoreWebView2ExecuteScriptCompletedHandler, [&](HRESULT, LPCWSTR json) { result = utf8(json); })
                    .Get()),
            S_OK);
  // The calls from here on are not awaited one by one. Each becomes an op, and the list below
  // checks they arrived in call order.
  ASSERT_EQ(view->Navigate(L"https://app.local/overlay.html"), S_OK);
  ASSERT_EQ(view->AddWebResourceRequestedFilter(L"https://app.local/*", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL), S_OK);
  ComPtr<ICoreWebView2Settings> settings;
  ASSERT_EQ(view->get_Settings(&settings), S_OK);
  ASSERT_EQ(settings->put_AreDevToolsEnabled(FALSE), S_OK);
  BOOL value = TRUE;
  ComPtr<ICoreWebView2Settings6> settings6;
  ASSERT_EQ(settings->QueryInterface(IID_ICoreWebView2Settings6, reinterpret_cast<void**>(settings6.GetAddressOf())),
            S_OK);
  ASSERT_EQ(settings6->put_AreBrowserAcceleratorKeysEnabled(FALSE), S_OK);
  ASSERT_EQ(settings6->put_IsSwipeNavigationEnabled(FALSE), S_OK);
  // Read through the newer settings interface, without having been set, to check its starting
  // value.
  EXPECT_EQ(settings6->get_IsPasswordAutosaveEnabled(&value), S_OK);
  EXPECT_FALSE(value) << "the one setting the runtime starts with off";
  ComPtr<IUnknown> newer;
  // Settings7 is refused, so Settings6 is the newest settings interface offered.
  EXPECT_EQ(settings->QueryInterface(IID_ICoreWebView2Settings7, reinterpret_cast<void**>(newer.GetAddressOf())),
            E_NOINTERFACE);
  // Reading back after a put gives the value just set.
  EXPECT_EQ(settings->get_AreDevToolsEnabled(&value), S_OK);
  EXPECT_FALSE(value);
  EXPECT_EQ(settings->get_IsZoomControlEnabled(&value), S_OK);
  EXPECT_TRUE(value) << "an untouched setting keeps the runtime's default";
  ASSERT_EQ(controller->put_IsVisible(FALSE), S_OK);
  ASSERT_EQ(controller->put_Bounds(RECT{0, 0, 800, 600}), S_OK);
  ComPtr<ICoreWebView2Controller2> controller2;
  ASSERT_EQ(
      controller->QueryInterface(IID_ICoreWebView2Controller2, reinterpret_cast<void**>(controller2.GetAddressOf())),
      S_OK);
  ASSERT_EQ(controller2->put_DefaultBackgroundColor(COREWEBVIEW2_COLOR{0, 1, 2, 3}), S_OK);

  // Waiting for the script result pumps every delivery so far.
  ASSERT_TRUE(StandinController::pump_until([&] { return !result.empty(); }));
  EXPECT_EQ(result, R"({"answer":42})");
  // set_background is the last call made, so once it has arrived the whole sequence can be
  // compared.
  ASSERT_TRUE(controller_.wait_for_op("set_background"));
  LPWSTR source = nullptr;
  // The source reflects the last Navigate call, read back locally.
  ASSERT_EQ(view->get_Source(&source), S_OK);
  EXPECT_EQ(taken(source), "https://app.local/overlay.html");

  // Each call as its op, in the order made, on view 1.
  const std::vector<std::pair<std::string, Json>> expected = {
      {"add_script", {{"script", "window.injected = 1;"}}},
      {"execute_script", {{"script", "startCountdown('shutdown')"}}},
      {"navigate", {{"uri", "https://app.local/overlay.html"}}},
      {"add_resource_filter", {{"uri", "https://app.local/*"}, {"context", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL}}},
      {"setting", {{"name", "AreDevToolsEnabled"}, {"value", false}}},
      {"setting", {{"name", "AreBrowserAcceleratorKeysEnabled"}, {"value", false}}},
      {"setting", {{"name", "IsSwipeNavigationEnabled"}, {"value", false}}},
      {"set_visible", {{"value", false}}},
      {"set_bounds", {{"left", 0}, {"top", 0}, {"right", 800}, {"bottom", 600}}},
      {"set_background", {{"a", 0}, {"r", 1}, {"g", 2}, {"b", 3}}},
  };
  // Ops with no view field read as 0, so hello and create_environment drop out along with the
  // creation op itself.
  std::vector<Json> ops;
  for (const Json& op : controller_.ops()) {
    if (op.value("view", 0) == 1 && op.value("op", "") != "create_controller") ops.push_back(op);
  }
  // On a count mismatch the collected ops are dumped, to show which one is missing or extra.
  ASSERT_EQ(ops.size(), expected.size()) << Json(ops).dump();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(ops[i].value("op", ""), expected[i].first) << i;
    // Only the listed fields are compared; an op may carry more.
    for (const auto& [name, field] : expected[i].second.items()) {
      EXPECT_EQ(ops[i].value(name, Json()), field) << expected[i].first << "." << name;
    }
  }
}

TEST_F(StandinLoader, ResourceRequestsAreAnsweredWithTheEnginesResponse) {
  const auto environment = StandinLoader::environment();
  ASSERT_TRUE(environment);
  const auto controller = view_controller(environment.Get());
  ASSERT_TRUE(controller);
  const auto view = web_view(controller.Get());

  // Bytes that text handling would spoil: a NUL, a high byte, CR LF.
  const std::string body("<p>\0\xff\r\n</p>", 11);
  EventRegistrationToken token{};
  ASSERT_EQ(view->add_WebResourceRequested(
                handler<ICoreWebView2WebResourceRequestedEventHandler,
                        void(ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs*)>(
                    IID_ICoreWebView2WebResourceRequestedEventHandler,
                    [&](ICoreWebView2* sender, ICoreWebView2WebResourceRequestedEventArgs* args) {
                      EXPECT_EQ(sender, view.Get());
                      ComPtr<ICoreWebView2WebResourceRequest> request;
                      ASSERT_EQ(args->get_Request(&request), S_OK);
                      LPWSTR uri = nullptr;
                      ASSERT_EQ(request->get_Uri(&uri), S_OK);
                      // Any other URI gets no put_Response, and the controller then sees the
                      // request as unanswered.
                      if (taken(uri) != "https://app.local/overlay.html") return;  // left unanswered
                      LPWSTR method = nullptr;
                      ASSERT_EQ(request->get_Method(&method), S_OK);
                      EXPECT_EQ(taken(method), "GET");
                      COREWEBVIEW2_WEB_RESOURCE_CONTEXT context{};
                      EXPECT_EQ(args->get_ResourceContext(&context), S_OK);
                      EXPECT_EQ(context, COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
                      // SHCreateMemStream copies the bytes into a new stream; adopt takes the
                      // reference it returns.
                      const auto content = quenloft::standin::adopt(SHCreateMemStream(
                          reinterpret_cast<const BYTE*>(body.data()), static_cast<UINT>(body.size())));
                      ComPtr<ICoreWebView2WebResourceResponse> response;
                      // The headers are given as one string with lines separated by CR LF.
                      ASSERT_EQ(environment->CreateWebResourceResponse(
                                    content.Get(), 200, L"OK", L"Content-Type: text/html\r\nCache-Control: no-store",
                                    &response),
                                S_OK);
                      ComPtr<ICoreWebView2HttpResponseHeaders> headers;
                      ASSERT_EQ(response->get_Headers(&headers), S_OK);
                      LPWSTR type = nullptr;
                      // The lookup ignores case: content-type finds the Content-Type line.
                      ASSERT_EQ(headers->GetHeader(L"content-type", &type), S_OK);
                      EXPECT_EQ(taken(type), "text/html");
                      BOOL has = TRUE;
                      EXPECT_EQ(headers->Contains(L"X-Missing", &has), S_OK);
                      EXPECT_FALSE(has);
                      // Added after the response was made, yet still sent, joined to the end with
                      // CR LF, as the check below shows.
                      EXPECT_EQ(headers->AppendHeader(L"X-Frame-Options", L"DENY"), S_OK);
                      EXPECT_EQ(args->put_Response(response.Get()), S_OK);
                    })
                    .Get(),
                &token),
            S_OK);

  // Raises a resource request for view 1 and waits for the DLL's answer to it.
  const auto answered = controller_.resource_request(1, "https://app.local/overlay.html");
  ASSERT_TRUE(answered);
  EXPECT_EQ(answered->value("view", 0), 1);
  EXPECT_EQ(answered->value("status", 0), 200);
  EXPECT_EQ(answered->value("reason", ""), "OK");
  EXPECT_EQ(answered->value("headers", ""),
            "Content-Type: text/html\r\nCache-Control: no-store\r\nX-Frame-Options: DENY");
  // The body travels encoded in the op and must decode to the exact 11 bytes.
  EXPECT_EQ(StandinController::decode_body(*answered), body);

  const auto unanswered = controller_.resource_request(1, "https://elsewhere.example/");
  ASSERT_TRUE(unanswered);
  EXPECT_TRUE(unanswered->value("none", false)) << unanswered->dump();
}

TEST_F(StandinLoader, WebMessagesAndDecisionsReachTheHandlers) {
  const auto environment = StandinLoader::environment();
  ASSERT_TRUE(environment);
  const auto controller = view_controller(environment.Get());
  ASSERT_TRUE(controller);
  const auto view = web_view(controller.Get());

  struct Received {
    std::string source, json;
    HRESULT as_string;
    std::string text;
  };
  std::vector<Received> received;
  EventRegistrationToken token{};
  ASSERT_EQ(view->add_WebMessageReceived(handler<ICoreWebView2WebMessageReceivedEventHandler,
                                                 void(ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs*)>(
                                             IID_ICoreWebView2WebMessageReceivedEventHandler,
                                             [&](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
                                               Received r{};
                                               LPWSTR text = nullptr;
                                               EXPECT_EQ(args->get_Source(&text), S_OK);
                                               r.source = taken(text);
                                               EXPECT_EQ(args->get_WebMessageAsJson(&text), S_OK);
                                               r.json = taken(text);
                                               // text still holds the pointer just freed by taken.
                                               // Resetting it means a refusal that writes nothing
                                               // cannot send that pointer to CoTaskMemFree a second
                                               // time.
                                               text = nullptr;
                                               r.as_string = args->TryGetWebMessageAsString(&text);
                                               r.text = taken(text);
                                               received.push_back(r);
                                             })
                                             .Get(),
                                         &token),
            S_OK);
  // One message is sent as a plain string, the other as a JSON object.
  controller_.web_message(1, "https://app.local/overlay.html", R"({"cmd":"cancel_shutdown"})");
  controller_.web_message_json(1, "https://app.local/overlay.html", Json{{"cmd", "trigger_overlay"}});
  ASSERT_TRUE(StandinController::pump_until([&] { return received.size() == 2; }));
  // A string message is given as itself and as a JSON string; any other JSON refuses the string.
  EXPECT_EQ(received[0].source, "https://app.local/overlay.html");
  EXPECT_EQ(received[0].as_string, S_OK);
  EXPECT_EQ(received[0].text, R"({"cmd":"cancel_shutdown"})");
  // The JSON form of a string message is that string quoted and escaped as a JSON string.
  EXPECT_EQ(received[0].json, R"("{\"cmd\":\"cancel_shutdown\"}")");
  EXPECT_EQ(received[1].as_string, E_INVALIDARG);
  EXPECT_EQ(received[1].text, "");
  EXPECT_EQ(received[1].json, R"({"cmd":"trigger_overlay"})");

  ASSERT_EQ(view->add_NavigationStarting(handler<ICoreWebView2NavigationStartingEventHandler,
                                                 void(ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs*)>(
                                             IID_ICoreWebView2NavigationStartingEventHandler,
                                             [&](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
                                               LPWSTR uri = nullptr;
                                               ASSERT_EQ(args->get_Uri(&uri), S_OK);
                                               BOOL user = FALSE;
                                               EXPECT_EQ(args->get_IsUserInitiated(&user), S_OK);
                                               // Cancels only a user-initiated navigation away from
                                               // the app's host. Of the three cases below, only the
                                               // second is cancelled.
                                               if (taken(uri).find("app.local") == std::string::npos && user)
                                                 args->put_Cancel(TRUE);
                                             })
                                             .Get(),
                                         &token),
            S_OK);
  ASSERT_EQ(view->add_NewWindowRequested(
                handler<ICoreWebView2NewWindowRequestedEventHandler,
                        void(ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs*)>(
                    IID_ICoreWebView2NewWindowRequestedEventHandler,
                    [&](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) { args->put_Handled(TRUE); })
                    .Get(),
                &token),
            S_OK);
  const struct {
    const char* uri;
    bool user_initiated, cancel;
  } navigations[] = {{"https://app.local/overlay.html", true, false},
                     {"https://elsewhere.example/", true, true},
                     {"https://elsewhere.example/", false, false}};
  for (const auto& n : navigations) {
    const auto decision = controller_.navigation_starting(1, n.uri, n.user_initiated);
    ASSERT_TRUE(decision) << n.uri;
    // The default is the opposite of the expected value, so a decision missing the field fails.
    EXPECT_EQ(decision->value("cancel", !n.cancel), n.cancel) << n.uri << " user " << n.user_initiated;
  }
  // Fields of the wrong type, and an event nobody knows, are taken as absent and ignored.
  controller_.send_event({{"event", "no_such_event"}, {"view", 1}});
  // With uri and user_initiated of the wrong types, they read as absent: the URI is empty and the
  // navigation is not user-initiated. The handler therefore does not cancel, and request 99 still
  // gets a decision.
  controller_.send_event(
      {{"event", "navigation_starting"}, {"view", 1}, {"request", 99}, {"uri", 7}, {"user_initiated", "yes"}});
  const auto malformed = controller_.wait_for(
      [](const Json& op) { return op.value("op", "") == "navigation_decision" && op.value("request", 0) == 99; });
  ASSERT_TRUE(malformed);
  // The default is true, so only an explicit false passes.
  EXPECT_FALSE(malformed->value("cancel", true));

  // The handler marks the request handled without giving a new window, and the reply reports
  // exactly that.
  const auto opened = controller_.new_window(1, "https://elsewhere.example/");
  ASSERT_TRUE(opened);
  EXPECT_TRUE(opened->value("handled", false));
  EXPECT_FALSE(opened->value("has_new_window", true));
}

TEST_F(StandinLoader, NothingIsRaisedForARemovedHandlerOrAClosedView) {
  const auto environment = StandinLoader::environment();
  ASSERT_TRUE(environment);
  const auto controller = view_controller(environment.Get());
  ASSERT_TRUE(controller);
  const auto view = web_view(controller.Get());

  int messages = 0;
  // Each handler gets its own flag, so the test can tell which one the DLL has let go of.
  auto removed_released = std::make_shared<bool>(false);
  auto kept_released = std::make_shared<bool>(false);
  // One counting body serves both handlers. If the removed one were still raised, the count would
  // pass 1.
  const auto count = [&](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs*) { ++messages; };
  EventRegistrationToken removed{};
  EventRegistrationToken kept{};
  ASSERT_EQ(view->add_WebMessageReceived(handler<ICoreWebView2WebMessageReceivedEventHandler,
                                                 void(ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs*)>(
                                             IID_ICoreWebView2WebMessageReceivedEventHandler, count, removed_released)
                                             .Get(),
                                         &removed),
            S_OK);
  ASSERT_EQ(view->add_WebMessageReceived(handler<ICoreWebView2WebMessageReceivedEventHandler,
                                                 void(ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs*)>(
                                             IID_ICoreWebView2WebMessageReceivedEventHandler, count, kept_released)
                                             .Get(),
                                         &kept),
            S_OK);
  // Each registration gets its own token, or removal could take the wrong handler.
  EXPECT_NE(removed.value, kept.value);
  ASSERT_EQ(view->remove_WebMessageReceived(removed), S_OK);
  // Checked right after removal with no pumping, so the release must happen inside the remove
  // call.
  EXPECT_TRUE(*removed_released) << "a removed handler is let go of at once";
  controller_.web_message(1, "https://app.local/", "one");
  // Only the kept handler counts this message.
  ASSERT_TRUE(StandinController::pump_until([&] { return messages == 1; }));

  ASSERT_EQ(controller->Close(), S_OK);
  EXPECT_TRUE(*kept_released) << "Close lets go of the view's handlers";
  ASSERT_TRUE(controller_.wait_for([](const Json& op) { return is_op(op, "close", 1); }));
  controller_.web_message(1, "https://app.local/", "two");
  // A message for a view number never created must be dropped as well.
  controller_.web_message(7, "https://app.local/", "to a view that never was");
  settle();
  EXPECT_EQ(messages, 1);
  // A call on a closed view fails locally. The short wait confirms no navigate op was sent.
  EXPECT_EQ(view->Navigate(L"https://app.local/"), kInvalidState);
  EXPECT_FALSE(controller_.wait_for([](const Json& op) { return is_op(op, "navigate", 1); }, 100ms));
}

TEST_F(StandinLoader, AnEndedConnectionFailsEveryLiveViewOnce) {
  const auto environment = StandinLoader::environment();
  ASSERT_TRUE(environment);
  // View 1 is closed before the connection ends; view 2 stays live.
  const auto closed = view_controller(environment.Get());
  const auto live = view_controller(environment.Get());
  ASSERT_TRUE(closed && live);

  std::vector<std::pair<int, COREWEBVIEW2_PROCESS_FAILED_KIND>> failures;
  // Lambdas cannot capture structured bindings before C++20, so the number is copied into a plain
  // local and captured by value.
  for (const auto& [number, controller] : {std::pair{1, closed}, std::pair{2, live}}) {
    EventRegistrationToken token{};
    const int view_number = number;
    ASSERT_EQ(web_view(controller.Get())
                  ->add_ProcessFailed(
                      handler<ICoreWebView2ProcessFailedEventHandler,
                              void(ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs*)>(
                          IID_ICoreWebView2ProcessFailedEventHandler,
                          [&failures, view_number](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
                            COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
                            EXPECT_EQ(args->get_ProcessFailedKind(&kind), S_OK);
                            failures.emplace_back(view_number, kind);
                          })
                          .Get(),
                      &token),
              S_OK);
  }
  // Closed first, so its ProcessFailed handler must not run when the connection ends.
  ASSERT_EQ(closed->Close(), S_OK);

  // Left unanswered, so the script is still pending when the connection ends.
  controller_.set_answer("execute_script", std::nullopt);
  HRESULT pending = S_OK;
  ASSERT_EQ(web_view(live.Get())
                ->ExecuteScript(L"1", handler<ICoreWebView2ExecuteScriptCompletedHandler, void(HRESULT, LPCWSTR)>(
                                          IID_ICoreWebView2ExecuteScriptCompletedHandler,
                                          [&](HRESULT result, LPCWSTR) { pending = result; })
                                          .Get()),
            S_OK);
  ASSERT_TRUE(controller_.wait_for_op("execute_script"));
  // Ends the connection from the controller's side while view 2 and its script are live.
  controller_.close();
  ASSERT_TRUE(StandinController::pump_until([&] { return !failures.empty(); }));
  // Keeps pumping after the first failure, so a second or duplicate failure would show in the
  // count.
  settle();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].first, 2);
  EXPECT_EQ(failures[0].second, COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED);
  EXPECT_EQ(pending, kInvalidState) << "a call the controller never answered fails";
}

TEST_F(StandinLoader, ReleasingEverythingEndsTheConnection) {
  {
    auto environment = StandinLoader::environment();
    ASSERT_TRUE(environment);
    auto controller = view_controller(environment.Get());
    ASSERT_TRUE(controller);
    auto view = web_view(controller.Get());
    ComPtr<ICoreWebView2Settings> settings;
    ASSERT_EQ(view->get_Settings(&settings), S_OK);
    EventRegistrationToken token{};
    ASSERT_EQ(view->add_WebMessageReceived(handler<ICoreWebView2WebMessageReceivedEventHandler,
                                                   void(ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs*)>(
                                               IID_ICoreWebView2WebMessageReceivedEventHandler,
                                               [](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs*) {})
                                               .Get(),
                                           &token),
              S_OK);
    // While these references are held, the connection must stay open.
    settle();
    EXPECT_FALSE(controller_.disconnected());
  }
  // A reference kept anywhere in the DLL would keep its connection open.
  EXPECT_TRUE(StandinController::pump_until([&] { return controller_.disconnected(); }));
  // The last release of view 1's controller sends its close op before the connection ends.
  EXPECT_TRUE(controller_.wait_for([](const Json& op) { return is_op(op, "close", 1); }))
      << "the last release of a controller closes its view";
}

// Run by the test below in a child process: connects, makes a view, and ends the process with
// everything still held, as a program that exits without tidying up.
TEST(StandinLoaderChild, DISABLED_ConnectsAndExits) {
  // Its DISABLED_ prefix makes gtest skip it in ordinary runs; the parent test below launches it
  // by name. The body runs in a separate process with its own window.
  HostWindow window;
  // Allocated on the heap and never deleted, so these references are never released, and the
  // process ends still holding them.
  auto* environment = new ComPtr<ICoreWebView2Environment>(create_environment());
  ASSERT_TRUE(*environment);
  auto* controller = new ComPtr<ICoreWebView2Controller>(create_view(environment->Get(), window.get()));
  ASSERT_TRUE(*controller);
  ASSERT_EQ(web_view(controller->Get())->Navigate(L"https://app.local/"), S_OK);
}

TEST_F(StandinLoader, AProgramExitsWhileConnected) {
  // Runs the disabled test above in a child process, which connects to this fixture's controller.
  quenloft::testing::ChildProcess child(L"StandinLoaderChild.DISABLED_ConnectsAndExits");
  // The child's navigate shows it got as far as holding a live view. The hello is then checked for
  // the child's pid, not this process's.
  const auto navigated = controller_.wait_for_op("navigate");
  ASSERT_TRUE(navigated) << child.output();
  const auto hello = controller_.wait_for_op("hello");
  ASSERT_TRUE(hello);
  EXPECT_EQ(hello->value("pid", 0u), child.id());
  // 255 is what the launcher gives a child that had to be ended.
  EXPECT_EQ(child.finish(30000), 0u) << child.output();
  // The controller must see the connection end once the child's process is gone.
  EXPECT_TRUE(StandinController::pump_until([&] { return controller_.disconnected(); }));
}

}  // namespace
