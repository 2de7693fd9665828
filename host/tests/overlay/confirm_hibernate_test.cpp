// The command confirm_hibernate on the assembled program (mock runtime).

#include <gmock/gmock.h>

#include <algorithm>

#include "program_harness.hpp"

namespace quenloft::testing {
namespace {

using ::testing::ElementsAre;

// The real confirm_hibernate, with only the system program recorded: the machine must go to
// sleep with the countdown cancelled, also when the start then fails.
TEST(ConfirmHibernate, HibernateCancelsTheCountdownBeforeItStarts) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "start fails" : "start succeeds");
    Program p;
    ASSERT_FALSE(p.start());
    const auto cancel = p.listen("cancel-countdown");
    if (fails) p.recorded.power_failure = CommandError{"refused (os error 1)"};
    ASSERT_TRUE(p.overlay()->visible);

    const auto answer = p.call("confirm_hibernate");
    EXPECT_EQ(answer.first, !fails) << answer.second;
    ASSERT_EQ(p.recorded.at_hibernate.size(), 1u);
    EXPECT_TRUE(p.recorded.at_hibernate[0].guard_spent);
    EXPECT_FALSE(p.recorded.at_hibernate[0].overlay_visible);
    const std::string delivery =
        "window.__APPSHELL_IPC__.runCallback(" + std::to_string(cancel) + R"(, {"event":"cancel-countdown")";
    const auto scripts = p.scripts();
    EXPECT_EQ(
        std::count_if(scripts.begin(), scripts.end(), [&](const std::string& s) { return s.starts_with(delivery); }),
        1);
    EXPECT_EQ(p.call("confirm_shutdown"), (std::pair<bool, std::string>{true, "null"}));
    EXPECT_THAT(p.recorded.actions, ElementsAre("hibernate")) << "the guard stays spent";
  }
}

}  // namespace
}  // namespace quenloft::testing
