// Values between the page's script (JavaScriptCore, as WebKitGTK hands them
// over) and the host's JSON. Strings cross as page strings rather than JSON
// text: a string such as the state file's text runs to megabytes, and
// escaping it into JSON and parsing that back cost far more than reading and
// decrypting the file. Needs no window: a bare JSCContext will do.
#pragma once

#include <jsc/jsc.h>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <expected>
#include <string>

#include "raii/glib.hpp"
#include "shell/message_limits.hpp"
#include "shell/shell.hpp"

namespace vantrel::shell {

// One command message from the page: {cmd, args}.
struct PageMessage {
  std::string cmd;
  nlohmann::json args;  // an object when the page gave none
};

// What one message may hold (kMaxMessageBytes and kMaxMessageDepth in use).
struct MessageBounds {
  std::size_t bytes = kMaxMessageBytes;
  std::size_t depth = kMaxMessageDepth;
};

inline constexpr std::string_view kMalformedMessage = "Malformed command message";

// The page's {cmd, args}: `cmd` a string; `args`, when present, an object
// whose members are read one by one (so a long string among them is not
// escaped into JSON and parsed back; members that are undefined or functions
// are left out, as JSON leaves them), or any other value as JSON. Anything
// else, or a message past `bounds`, is kMalformedMessage.
std::expected<PageMessage, std::string> read_message(JSCValue* value, const MessageBounds& bounds = {});

// A page string as UTF-8, copied directly (an unpaired surrogate becomes U+FFFD).
std::string page_string(JSCValue* value);

// A JSON value as a page value. Text that is not UTF-8 goes through JSON,
// whose writer replaces the bad bytes.
glib::Ptr<JSCValue> page_value(JSCContext* context, const nlohmann::json& value);

// A reply as the page's bridge expects it: {ok: value} or {err: message}.
glib::Ptr<JSCValue> reply_value(JSCContext* context, const Reply& reply);

}  // namespace vantrel::shell
