#include "jsc_values.hpp"

#include <string_view>
#include <utility>

namespace vantrel::shell {

using nlohmann::json;

namespace {

// A page value as JSON; strings are taken directly. Undefined reads as null.
// What passes the message's bounds is discarded; `budget` is the bytes the
// message may still take.
json from_page_value(JSCValue* v, std::size_t& budget, std::size_t depth) {
  if (jsc_value_is_undefined(v)) return nullptr;
  if (jsc_value_is_string(v)) {
    std::string text = page_string(v);
    if (text.size() > budget) return json::value_t::discarded;
    budget -= text.size();
    return text;
  }
  const glib::Ptr<char> text(jsc_value_to_json(v, 0));
  const std::string_view view = text ? text.get() : "";
  if (view.size() > budget || json_nests_deeper_than(view, depth)) return json::value_t::discarded;
  budget -= view.size();
  return json::parse(view, nullptr, false);
}

// The message's arguments: an object's members one by one. A member that is
// not JSON makes the whole discarded.
json message_args(JSCValue* args, const MessageBounds& bounds) {
  std::size_t budget = bounds.bytes;
  if (!jsc_value_is_object(args) || jsc_value_is_array(args) || jsc_value_is_function(args)) {
    return from_page_value(args, budget, bounds.depth);
  }
  json out = json::object();
  const glib::Ptr<char*> names(jsc_value_object_enumerate_properties(args));
  for (char** n = names.get(); n && *n && !out.is_discarded(); ++n) {
    const glib::Ptr<JSCValue> member(jsc_value_object_get_property(args, *n));
    if (jsc_value_is_undefined(member.get()) || jsc_value_is_function(member.get())) continue;
    json m = from_page_value(member.get(), budget, bounds.depth);
    if (m.is_discarded())
      out = json::value_t::discarded;
    else
      out[*n] = std::move(m);
  }
  return out;
}

}  // namespace

std::string page_string(JSCValue* value) {
  // JavaScriptCore's UTF-8 conversion stops at an unpaired surrogate, losing
  // the rest of the text: such a string is made well-formed first.
  glib::Ptr<JSCValue> well_formed;
  if (jsc_value_is_string(value)) {
    const glib::Ptr<JSCValue> fix(
        jsc_context_evaluate(jsc_value_get_context(value), "(s) => (s.isWellFormed() ? s : s.toWellFormed())", -1));
    well_formed.reset(jsc_value_function_call(fix.get(), JSC_TYPE_VALUE, value, G_TYPE_NONE));
    if (jsc_value_is_string(well_formed.get())) value = well_formed.get();
  }
  const glib::Ptr<GBytes> bytes(jsc_value_to_string_as_bytes(value));
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
  return {data ? data : "", size};
}

std::expected<PageMessage, std::string> read_message(JSCValue* value, const MessageBounds& bounds) {
  const auto malformed = [] { return std::unexpected(std::string(kMalformedMessage)); };
  if (!jsc_value_is_object(value)) return malformed();
  const glib::Ptr<JSCValue> cmd(jsc_value_object_get_property(value, "cmd"));
  if (!jsc_value_is_string(cmd.get())) return malformed();
  PageMessage m{page_string(cmd.get()), json::object()};
  if (jsc_value_object_has_property(value, "args")) {
    const glib::Ptr<JSCValue> args(jsc_value_object_get_property(value, "args"));
    if (!jsc_value_is_undefined(args.get())) m.args = message_args(args.get(), bounds);
  }
  // (also one nested too deep or too large)
  if (m.args.is_discarded()) return malformed();
  return m;
}

glib::Ptr<JSCValue> page_value(JSCContext* context, const json& value) {
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (g_utf8_validate_len(text.data(), static_cast<gssize>(text.size()), nullptr)) {
      const glib::Ptr<GBytes> bytes(g_bytes_new_static(text.data(), text.size()));
      return glib::Ptr<JSCValue>(jsc_value_new_string_from_bytes(context, bytes.get()));
    }
  }
  if (value.is_null()) return glib::Ptr<JSCValue>(jsc_value_new_null(context));
  const std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
  return glib::Ptr<JSCValue>(jsc_value_new_from_json(context, text.c_str()));
}

glib::Ptr<JSCValue> reply_value(JSCContext* context, const Reply& reply) {
  const auto payload = reply ? page_value(context, *reply) : page_value(context, json(reply.error()));
  glib::Ptr<JSCValue> envelope(jsc_value_new_object(context, nullptr, nullptr));
  jsc_value_object_set_property(envelope.get(), reply ? "ok" : "err", payload.get());
  return envelope;
}

}  // namespace vantrel::shell
