/*
 * Turns the sign-on server's JSON text into a typed record. Parse checks that the text is a JSON
 * object, then calls Read once per key, and the type of the field selects the overload and so the
 * check. An absent key leaves the field's default, while a value of the wrong type or range ends
 * the whole parse with an exception.
 */
#include "boot/sso_answer.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

using nlohmann::json;

// Names only the key and the expected kind, so the offending value stays out of the message.
[[noreturn]] void Wrong(const std::string& key, const char* expected) {
  throw std::runtime_error("sign-on answer: \"" + key + "\" is not " + expected);
}

void Read(const json& o, const char* key, bool& out) {
  auto it = o.find(key);
  if (it == o.end()) return;
  // Null is refused here and for integers; only text fields accept it.
  if (!it->is_boolean()) Wrong(key, "a boolean");
  out = it->get<bool>();
}

template <class Int>
void Read(const json& o, const char* key, Int& out) {
  auto it = o.find(key);
  if (it == o.end()) return;
  if (!it->is_number_integer()) Wrong(key, "an integer");
  // The parser stores non-negative integers as unsigned. Comparing them in 64 unsigned bits keeps
  // huge values from wrapping: 3000000000 is refused for the 32-bit err but fits uid.
  if (it->is_number_unsigned()) {
    auto v = it->get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) Wrong(key, "in range");
    out = static_cast<Int>(v);
    return;
  }
  // Negative numbers arrive here, so -1 is accepted for a signed field.
  auto v = it->get<std::int64_t>();
  if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max()) Wrong(key, "in range");
  out = static_cast<Int>(v);
}

void Read(const json& o, const char* key, std::optional<std::string>& out) {
  auto it = o.find(key);
  if (it == o.end()) return;
  if (it->is_null()) {
    out.reset();
    return;
  }
  if (!it->is_string()) Wrong(key, "a text");
  out = it->get<std::string>();
}

}  // namespace

SSOAnswer SSOAnswer::Parse(std::string_view text) {
  json o;
  try {
    o = json::parse(text);
  } catch (const json::parse_error& e) {
    throw std::runtime_error("sign-on answer is not JSON (at byte " + std::to_string(e.byte) + " of " +
                             std::to_string(text.size()) + ")");
  } catch (const json::exception&) {
    // A number too large for any type (its exponent) is refused while parsing, as out of range.
    throw std::runtime_error("sign-on answer holds a number out of range");
  }
  if (!o.is_object()) throw std::runtime_error("sign-on answer is not a JSON object");
  SSOAnswer a;
  // The keys are read in this order, so with several bad values the exception names the first one
  // listed here.
  Read(o, "succ", a.succ);
  Read(o, "err", a.err);
  Read(o, "bd_url", a.bd_url);
  Read(o, "s_url", a.s_url);
  Read(o, "s_url_6", a.s_url_6);
  Read(o, "uid", a.uid);
  Read(o, "au_k", a.au_k);
  Read(o, "s_h_url", a.s_h_url);
  Read(o, "up_icon", a.up_icon);
  Read(o, "down_icon", a.down_icon);
  Read(o, "ext0", a.ext0);
  Read(o, "c_d_url", a.c_d_url);
  Read(o, "err_t", a.err_t);
  Read(o, "mf_d", a.mf_d);
  Read(o, "mf_d_m", a.mf_d_m);
  Read(o, "xw_uid", a.xw_uid);
  Read(o, "pay_url", a.pay_url);
  Read(o, "crn", a.crn);
  Read(o, "ck_bd", a.ck_bd);
  Read(o, "feed_url", a.feed_url);
  Read(o, "autoGC", a.autoGC);
  Read(o, "bundle_size", a.bundle_size);
  Read(o, "n_v_res", a.n_v_res);
  Read(o, "open_log", a.open_log);
  Read(o, "down_sound", a.down_sound);
  Read(o, "att", a.att);
  Read(o, "skad", a.skad);
  Read(o, "isServerMerge", a.isServerMerge);
  return a;
}
