// The instance window in this process: what its procedure does with each message, and the
// plugin's set-up and exit hook around it, on the mock runtime.

#include <windows.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "appshell/mock.hpp"
#include "appshell/win32/wide_text.hpp"
#include "single_instance/instance_mutex.hpp"
#include "single_instance/instance_window.hpp"
#include "support/test_identifier.hpp"

namespace quenloft::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::string_literals;

struct Received {
  std::string directory;
  std::vector<std::string> arguments;
};

appshell::App mock_app(std::string identifier, std::optional<appshell::Plugin> plugin = std::nullopt) {
  appshell::Builder builder(std::make_unique<appshell::MockRuntime>());
  if (plugin) {
    EXPECT_TRUE(builder.plugin(std::move(*plugin)));
  }
  appshell::AppContext context;
  context.settings.identifier = std::move(identifier);
  auto app = std::move(builder).build(std::move(context));
  EXPECT_TRUE(app);
  return app.value();
}

HWND find_instance_window(const InstanceNames& names) {
  return FindWindowW(appshell::win32::to_wide_string(names.window_class).data(),
                     appshell::win32::to_wide_string(names.window_title).data());
}

LRESULT send_copydata(HWND window, ULONG_PTR tag, const std::string& bytes) {
  COPYDATASTRUCT data{tag, static_cast<DWORD>(bytes.size()), bytes.empty() ? nullptr : const_cast<char*>(bytes.data())};
  return SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

// The callback records what it got and holds `alive`, so the record's end shows.
SecondInstanceCallback recording(std::vector<Received>& received, const std::shared_ptr<int>& alive) {
  return [&received, alive](const appshell::App&, std::vector<std::string> arguments, std::string directory) {
    received.push_back({std::move(directory), std::move(arguments)});
  };
}

// An instance window of this process, with a recording callback and an app of its own.
HWND recording_window(const InstanceNames& names, std::vector<Received>& received, const std::shared_ptr<int>& alive) {
  return create_instance_window(
      names, std::make_unique<InstanceWindowData>(InstanceWindowData{mock_app("unused"), recording(received, alive)}));
}

TEST(InstanceWindow, HandOversReachTheCallbackAtOnceAndOtherTagsAreAnsweredWithoutIt) {
  const InstanceNames names = instance_names(fresh_test_identifier());
  std::vector<Received> received;
  auto alive = std::make_shared<int>(0);
  HWND window = recording_window(names, received, alive);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(find_instance_window(names), window);

  EXPECT_EQ(send_copydata(window, 7, "C:\\W|app.exe\0"s), TRUE);
  EXPECT_EQ(send_copydata(window, 1543, "C:\\W|app.exe\0"s), TRUE);
  EXPECT_THAT(received, IsEmpty()) << "other tags start nothing";

  EXPECT_EQ(send_copydata(window, kForwardCopyDataTag, "C:\\Work|C:\\Tools\\app.exe|/x\0"s), TRUE);
  ASSERT_EQ(received.size(), 1u) << "answered only after the callback ran";
  EXPECT_EQ(received[0].directory, "C:\\Work");
  EXPECT_THAT(received[0].arguments, ElementsAre("C:\\Tools\\app.exe", "/x"));

  for (const std::string& empty : {""s, "\0C:\\W|x\0"s}) {
    EXPECT_EQ(send_copydata(window, kForwardCopyDataTag, empty), TRUE);
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back().directory, "");
    EXPECT_THAT(received.back().arguments, IsEmpty());
  }
  EXPECT_EQ(received.size(), 3u) << "an empty hand-over still calls back";

  EXPECT_EQ(alive.use_count(), 2);
  ASSERT_TRUE(DestroyWindow(window));
  EXPECT_EQ(alive.use_count(), 1) << "WM_DESTROY deletes the record and its callback";
  EXPECT_EQ(find_instance_window(names), nullptr);
}

// What another process may send is not ours to trust: a message without its structure, or
// a structure that claims bytes it does not point to, must neither be read nor crash.
TEST(InstanceWindow, MalformedHandOversAreAnsweredWithoutReadingWhatIsNotThere) {
  const InstanceNames names = instance_names(fresh_test_identifier());
  std::vector<Received> received;
  auto alive = std::make_shared<int>(0);
  HWND window = recording_window(names, received, alive);
  ASSERT_NE(window, nullptr);

  EXPECT_EQ(SendMessageW(window, WM_COPYDATA, 0, 0), TRUE) << "no structure at all";
  EXPECT_THAT(received, IsEmpty());

  for (const DWORD size : {DWORD{1}, DWORD{64}, DWORD{0xFFFFFFFF}}) {
    SCOPED_TRACE(size);
    COPYDATASTRUCT data{kForwardCopyDataTag, size, nullptr};
    EXPECT_EQ(SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), TRUE);
    ASSERT_FALSE(received.empty()) << "a hand-over without text is an empty one, and still starts the countdown";
    EXPECT_EQ(received.back().directory, "");
    EXPECT_THAT(received.back().arguments, IsEmpty());
  }
  EXPECT_EQ(received.size(), 3u);
  ASSERT_TRUE(DestroyWindow(window));
}

// The sender's size ends the text, not a NUL: what its buffer holds past that size is not
// part of the hand-over (a sender may reuse a longer buffer, or send one without a NUL).
TEST(InstanceWindow, AHandOverEndsAtTheSizeItsSenderGaveWhateverFollowsInItsBuffer) {
  const InstanceNames names = instance_names(fresh_test_identifier());
  std::vector<Received> received;
  auto alive = std::make_shared<int>(0);
  HWND window = recording_window(names, received, alive);
  ASSERT_NE(window, nullptr);

  struct Case {
    const char* what;
    std::string sent;    // the first `cbData` bytes
    std::string beyond;  // what the buffer holds after them, up to its NUL
    std::string directory;
    std::vector<std::string> arguments;
  };
  const std::vector<Case> cases = {
      {"cut after an argument", "C:\\Work|a.exe", "|/x", "C:\\Work", {"a.exe"}},
      {"cut inside an argument", "D:\\|q.exe|--lo", "ng", "D:\\", {"q.exe", "--lo"}},
      {"cut inside the directory", "C:\\W", "ork|a.exe", "C:\\W", {}},
      {"no bytes at all", "", "C:\\W|x", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string buffer = c.sent + c.beyond + '\0';
    COPYDATASTRUCT data{kForwardCopyDataTag, static_cast<DWORD>(c.sent.size()), buffer.data()};
    received.clear();
    EXPECT_EQ(SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), TRUE);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].directory, c.directory);
    EXPECT_EQ(received[0].arguments, c.arguments);
  }
  ASSERT_TRUE(DestroyWindow(window));
}

TEST(InstanceWindow, TheSetUpKeepsMutexAndWindowAndTheExitEventGivesBothUp) {
  const std::string identifier = fresh_test_identifier();
  const InstanceNames names = instance_names(identifier);
  std::vector<Received> received;
  auto alive = std::make_shared<int>(0);
  appshell::App app = mock_app(identifier, init_single_instance(recording(received, alive)));

  ASSERT_NE(app.state<InstanceMutex>(), nullptr);
  EXPECT_NE(app.state<InstanceMutex>()->handle(), nullptr);
  ASSERT_NE(app.state<InstanceWindow>(), nullptr);
  HWND window = app.state<InstanceWindow>()->handle();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(find_instance_window(names), window);
  EXPECT_EQ(alive.use_count(), 2) << "the callback went into the window's record";

  ASSERT_TRUE(app.run({}));
  EXPECT_EQ(send_copydata(window, kForwardCopyDataTag, "D:\\|q.exe\0"s), TRUE);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].directory, "D:\\");

  app.exit(0);
  EXPECT_EQ(find_instance_window(names), nullptr);
  EXPECT_EQ(alive.use_count(), 1);
  // Released and closed: with no handle left the name is gone, and a new mutex is made.
  const std::vector<wchar_t> mutex_name = appshell::win32::to_wide_string(names.mutex);
  HANDLE again = CreateMutexW(nullptr, FALSE, mutex_name.data());
  const DWORD error = GetLastError();
  ASSERT_NE(again, nullptr);
  CloseHandle(again);
  EXPECT_NE(error, static_cast<DWORD>(ERROR_ALREADY_EXISTS));
}

}  // namespace
}  // namespace quenloft::testing
