// Where a command from the page goes: the program's own commands to the
// command thread, in arrival order (the first read answered by the one started
// as the window opened), every other name to a facility the permission set
// grants. Knows nothing of the window or the web view, so that each platform's
// bridge hands its messages here.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "shell/permissions.hpp"
#include "shell/preload.hpp"
#include "shell/shell.hpp"

namespace vantrel::shell {

// Answers one page request exactly once (a later call does nothing).
using Responder = std::function<void(Reply)>;

class Dispatcher {
 public:
  // A facility command: answers through the responder, at once or later.
  using Handler = std::function<void(const nlohmann::json& args, Responder)>;
  // Runs a program command's job on the command thread and answers with its reply.
  using Submit = std::function<void(Job, Responder)>;

  // `read_command` (may be empty) is the program command whose first call the
  // preload answers; any other program command makes later reads go afresh.
  Dispatcher(CommandHandler commands, std::string read_command, Permissions permissions, Preload<Reply>& preload,
             Submit submit);

  // Registers a facility command under its name (replacing one of that name).
  void add(std::string name, Handler handler);

  // Routes one command. The arguments are the dispatcher's: a passphrase among
  // them is wiped once every handler has taken its own copy.
  void dispatch(std::string_view cmd, nlohmann::json args, Responder respond);

 private:
  CommandHandler commands_;
  std::string read_command_;
  Permissions permissions_;
  Preload<Reply>& preload_;
  Submit submit_;
  std::map<std::string, Handler, std::less<>> facilities_;
};

}  // namespace vantrel::shell
