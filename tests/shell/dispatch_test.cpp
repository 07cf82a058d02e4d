// Where the page's commands go, without a window: program commands through the
// command thread (here run at once) and the preloaded read, facilities under
// the permission set, and the refusals in between.
#include "shell/bridge/dispatch.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using nlohmann::json;
using namespace vantrel::shell;

namespace {

Permissions granting(const char* command) {
  Permissions p;
  p.commands = {command};
  return p;
}

// A program with a read, a save that checks its argument and an export that
// keeps the passphrase it was given; everything it ran is in `trail`.
struct Host {
  std::vector<std::string> trail;
  Preload<Reply> preload;
  Dispatcher dispatcher{
      [this](std::string_view cmd, const json& args) -> std::optional<std::expected<Job, std::string>> {
        if (cmd == "store_load") {
          return Job([this]() -> Reply {
            trail.push_back("read");
            return json("fresh");
          });
        }
        if (cmd == "store_save") {
          if (!args.contains("json") || !args["json"].is_string())
            return std::unexpected(std::string("invalid args for command store_save: missing json"));
          return Job([this, text = args["json"].get<std::string>()]() -> Reply {
            trail.push_back("save " + text);
            return json(nullptr);
          });
        }
        if (cmd == "backup_export") {
          return Job([this, pass = args.value("passphrase", "")]() -> Reply {
            trail.push_back("export");
            return json(pass);
          });
        }
        return std::nullopt;
      },
      "store_load", granting("http:fetch"), preload, [](Job job, Responder respond) { respond(job()); }};

  Host() {
    dispatcher.add("http:fetch", [this](const json& args, Responder r) {
      trail.push_back("fetch");
      r(args);
    });
    dispatcher.add("dialog:open", [this](const json&, Responder r) {
      trail.push_back("dialog");
      r(json(nullptr));
    });
  }

  // The answer to one command: its value as JSON text, or "error: <message>".
  std::string call(std::string_view cmd, json args = json::object()) {
    std::optional<std::string> answer;
    dispatcher.dispatch(cmd, std::move(args), [&](Reply r) { answer = r ? r->dump() : "error: " + r.error(); });
    return answer.value_or("(no answer)");
  }
};

}  // namespace

TEST(Dispatcher, RoutesEachCommandOrRefusesIt) {
  struct Case {
    const char* cmd;
    json args;
    std::string answer;
    std::vector<std::string> trail;
  };
  const Case cases[] = {
      {"store_save", {{"json", "{}"}}, "null", {"save {}"}},
      // refused arguments: the job never runs
      {"store_save", json::object(), "error: invalid args for command store_save: missing json", {}},
      // the job keeps its own passphrase though the message's is wiped
      {"backup_export", {{"passphrase", "correct horse"}}, "\"correct horse\"", {"export"}},
      {"http:fetch", {{"url", "https://x.test/"}}, R"({"url":"https://x.test/"})", {"fetch"}},
      // a facility the window is not granted is never called
      {"dialog:open", json::object(), "error: Command dialog:open is not allowed in this window", {}},
      {"nope", json::object(), "error: Command nope not found", {}},
      {"", json::object(), "error: Command  not found", {}},
      {"STORE_SAVE", {{"json", "{}"}}, "error: Command STORE_SAVE not found", {}},
  };
  for (const auto& c : cases) {
    Host h;
    EXPECT_EQ(h.call(c.cmd, c.args), c.answer) << c.cmd;
    EXPECT_EQ(h.trail, c.trail) << c.cmd;
  }
}

TEST(Dispatcher, FirstReadTakesThePreloadedOne) {
  Host h;
  h.preload.start();
  h.preload.finish(json("preloaded"));
  EXPECT_EQ(h.call("http:fetch"), "{}");  // a facility changes nothing the read answers
  EXPECT_EQ(h.call("store_load"), "\"preloaded\"");
  EXPECT_EQ(h.call("store_load"), "\"fresh\"");
  EXPECT_EQ(h.trail, (std::vector<std::string>{"fetch", "read"}));
}

TEST(Dispatcher, ReadWaitsForThePreloadStillOnItsWay) {
  Host h;
  h.preload.start();
  std::optional<Reply> got;
  h.dispatcher.dispatch("store_load", json::object(), [&](Reply r) { got = std::move(r); });
  EXPECT_FALSE(got);
  h.preload.finish(json("preloaded"));
  ASSERT_TRUE(got && *got);
  EXPECT_EQ(**got, "preloaded");
  EXPECT_TRUE(h.trail.empty());
}

TEST(Dispatcher, AnyOtherProgramCommandMakesTheReadGoAfresh) {
  for (const char* between : {"store_save", "backup_export"}) {
    Host h;
    h.preload.start();
    h.preload.finish(json("preloaded"));
    h.call(between, {{"json", "{}"}});
    EXPECT_EQ(h.call("store_load"), "\"fresh\"") << between;
  }
  // a refused save changes nothing: the preloaded read still stands
  Host h;
  h.preload.start();
  h.preload.finish(json("preloaded"));
  h.call("store_save");
  EXPECT_EQ(h.call("store_load"), "\"preloaded\"");
}
