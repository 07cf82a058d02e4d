#include "dispatch.hpp"

#include <string.h>

#include <utility>

namespace vantrel::shell {

using nlohmann::json;

Dispatcher::Dispatcher(CommandHandler commands, std::string read_command, Permissions permissions,
                       Preload<Reply>& preload, Submit submit)
    : commands_(std::move(commands)),
      read_command_(std::move(read_command)),
      permissions_(std::move(permissions)),
      preload_(preload),
      submit_(std::move(submit)) {}

void Dispatcher::add(std::string name, Handler handler) { facilities_[std::move(name)] = std::move(handler); }

namespace {

// The commands hold their own copies; the message's is not left in freed memory.
void wipe_passphrase(json& args) {
  if (!args.is_object()) return;
  if (auto it = args.find("passphrase"); it != args.end() && it->is_string()) {
    auto& text = it->get_ref<std::string&>();
    explicit_bzero(text.data(), text.size());
  }
}

}  // namespace

void Dispatcher::dispatch(std::string_view cmd, json args, Responder respond) {
  const auto route = [&] {
    if (commands_) {
      if (auto resolved = commands_(cmd, args)) {
        if (!*resolved) return respond(std::unexpected(resolved->error()));
        // the first read is answered by the one started as the window opened;
        // after any other command, reads go to the file again
        const bool read = !read_command_.empty() && cmd == read_command_;
        if (read && preload_.take(respond)) return;
        if (!read) preload_.invalidate();
        return submit_(std::move(**resolved), std::move(respond));
      }
    }
    const auto it = facilities_.find(cmd);
    if (it == facilities_.end()) return respond(std::unexpected("Command " + std::string(cmd) + " not found"));
    if (auto granted = check_command(permissions_, cmd); !granted) return respond(std::unexpected(granted.error()));
    it->second(args, std::move(respond));
  };
  route();
  wipe_passphrase(args);
}

}  // namespace vantrel::shell
