// The page's values as the host reads them and the host's replies as the page
// sees them, in a bare script context (no window, no web view).
#include "shell/bridge/jsc_values.hpp"

#include <gtest/gtest.h>

#include <string>

using nlohmann::json;
using namespace vantrel;
using namespace vantrel::shell;

namespace {

class JscValues : public ::testing::Test {
 protected:
  glib::Ptr<JSCContext> context{jsc_context_new()};

  glib::Ptr<JSCValue> eval(const std::string& script) {
    return glib::Ptr<JSCValue>(jsc_context_evaluate(context.get(), script.c_str(), -1));
  }

  // The page's view of a value: JSON.stringify of it, run in the context.
  std::string in_page(JSCValue* v) {
    jsc_context_set_value(context.get(), "v", v);
    return page_string(eval("JSON.stringify(v) + ':' + typeof v").get());
  }

  // read_message's answer as text: the command and its arguments, or the error.
  std::string read(const std::string& script, const MessageBounds& bounds = {}) {
    const auto m = read_message(eval("(" + script + ")").get(), bounds);
    return m ? m->cmd + " " + m->args.dump() : "error: " + m.error();
  }
};

}  // namespace

TEST_F(JscValues, ReadsCommandMessages) {
  const std::pair<const char*, const char*> cases[] = {
      {"{cmd: 'store_load'}", "store_load {}"},
      {"{cmd: 'store_load', args: undefined}", "store_load {}"},
      {"{cmd: 'x', args: {n: 1.5, b: true, z: null, a: [1, 'two'], o: {k: 'v'}, s: 'text'}}",
       R"(x {"a":[1,"two"],"b":true,"n":1.5,"o":{"k":"v"},"s":"text","z":null})"},
      // left out, as JSON leaves them out
      {"{cmd: 'x', args: {u: undefined, f() {}, kept: 0}}", R"(x {"kept":0})"},
      // arguments that are not an object pass as their JSON value
      {"{cmd: 'x', args: [1, {a: 2}]}", R"(x [1,{"a":2}])"},
      {"{cmd: 'x', args: 'plain'}", R"(x "plain")"},
      {"{cmd: 'x', args: null}", "x null"},
      // text as UTF-8; an unpaired surrogate becomes U+FFFD
      {"{cmd: 'x', args: {t: 'sats ₿ 🚀'}}", R"(x {"t":"sats ₿ 🚀"})"},
      {"{cmd: 'x', args: {t: 'a\\uD800b'}}",
       "x {\"t\":\"a\xEF\xBF\xBD"
       "b\"}"},
      {"{cmd: 'x', args: 'a\\uDC00'}", "x \"a\xEF\xBF\xBD\""},
      {"{cmd: 'x', args: {nested: {cmd: 'y'}}}", R"(x {"nested":{"cmd":"y"}})"},
      // anything else is no command
      {"{}", "error: Malformed command message"},
      {"{cmd: 7}", "error: Malformed command message"},
      {"{cmd: null, args: {}}", "error: Malformed command message"},
      {"'store_load'", "error: Malformed command message"},
      {"['store_load']", "error: Malformed command message"},
      {"null", "error: Malformed command message"},
      {"undefined", "error: Malformed command message"},
  };
  for (const auto& [script, expected] : cases) EXPECT_EQ(read(script), expected) << script;
}

TEST_F(JscValues, RefusesMessagesPastTheirBounds) {
  const MessageBounds small{.bytes = 10, .depth = 3};
  const std::pair<const char*, bool> cases[] = {
      {"{cmd: 'x', args: {a: '12345', b: '12345'}}", true},  // exactly the budget
      {"{cmd: 'x', args: {a: '12345', b: '123456'}}", false},
      {"{cmd: 'x', args: '1234567890'}", true},
      {"{cmd: 'x', args: '12345678901'}", false},
      // non-string members count as their JSON text: [1,2,3] is 7 bytes
      {"{cmd: 'x', args: {a: [1,2,3], b: '123'}}", true},
      {"{cmd: 'x', args: {a: [1,2,3], b: '1234'}}", false},
      {"{cmd: 'x', args: {a: [[[1]]]}}", true},
      {"{cmd: 'x', args: {a: [[[[1]]]]}}", false},
      {"{cmd: 'x', args: [[[1]]]}", true},
      {"{cmd: 'x', args: [[[[1]]]]}", false},
      // brackets inside strings are text, not depth
      {"{cmd: 'x', args: {a: ['[[[[']}}", true},
  };
  for (const auto& [script, ok] : cases) {
    const auto m = read_message(eval(std::string("(") + script + ")").get(), small);
    EXPECT_EQ(m.has_value(), ok) << script;
    if (!m) {
      EXPECT_EQ(m.error(), kMalformedMessage) << script;
    }
  }
  // the real bounds: a message nested far deeper than any the app sends
  EXPECT_EQ(read("{cmd: 'x', args: {a: " + std::string(100, '[') + std::string(100, ']') + "}}"),
            "error: Malformed command message");
}

TEST_F(JscValues, RepliesReachThePageAsTheirValues) {
  const std::pair<json, const char*> cases[] = {
      {json(nullptr), "null:object"},
      {json("text ₿"), "\"text ₿\":string"},
      {json(""), "\"\":string"},
      {json(42), "42:number"},
      {json(-0.5), "-0.5:number"},
      {json(true), "true:boolean"},
      {json::array({1, "a", nullptr}), "[1,\"a\",null]:object"},
      {json{{"id", "1700000000"}, {"readable", false}}, R"({"id":"1700000000","readable":false}:object)"},
      // bytes that are not UTF-8 arrive replaced, never as a broken string
      {json(std::string("a\xFF"
                        "b")),
       "\"a\xEF\xBF\xBD"
       "b\":string"},
      {json{{"t", std::string("\xC3")}}, "{\"t\":\"\xEF\xBF\xBD\"}:object"},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(in_page(page_value(context.get(), value).get()), expected)
        << value.dump(-1, ' ', false, json::error_handler_t::replace);
  }
}

TEST_F(JscValues, ALongStringCrossesWhole) {
  std::string text(3 << 20, 'x');
  text.replace(text.size() / 2, 3, "€");
  const auto value = page_value(context.get(), json(text));
  EXPECT_EQ(page_string(value.get()), text);
  jsc_context_set_value(context.get(), "v", value.get());
  EXPECT_EQ(jsc_value_to_int32(eval("v.length").get()), static_cast<int>(text.size()) - 2);  // € is one UTF-16 unit
}

TEST_F(JscValues, RepliesAreOkOrErrEnvelopes) {
  EXPECT_EQ(in_page(reply_value(context.get(), Reply(json{{"kept", "/tmp/x"}})).get()),
            R"({"ok":{"kept":"/tmp/x"}}:object)");
  EXPECT_EQ(in_page(reply_value(context.get(), Reply(json(nullptr))).get()), R"({"ok":null}:object)");
  EXPECT_EQ(in_page(reply_value(context.get(), Reply(std::unexpected(std::string("Couldn't read x.csv: gone")))).get()),
            R"({"err":"Couldn't read x.csv: gone"}:object)");
}

TEST_F(JscValues, ArgumentsComeBackAsTheyWereSent) {
  // what the host answers with, sent back by the page, reads as the same JSON
  const json sent = {{"json", "{\"transactions\":[]}"}, {"n", 3}, {"list", {1, 2.5, "x", nullptr, false}}};
  jsc_context_set_value(context.get(), "a", page_value(context.get(), sent).get());
  const auto m = read_message(eval("({cmd: 'store_save', args: a})").get());
  ASSERT_TRUE(m);
  EXPECT_EQ(m->args, sent);
}
