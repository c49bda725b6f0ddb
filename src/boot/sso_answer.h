#pragma once
// The sign-on server's answer to "ssoGetServerList": one field per key. A key that is absent
// leaves the field as made; keys the record does not know are ignored; text fields start absent,
// which differs from empty.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct SSOAnswer {
  bool succ = false;
  std::int32_t err = 0;
  std::optional<std::string> bd_url;
  std::optional<std::string> s_url;
  std::optional<std::string> s_url_6;
  std::int64_t uid = 0;
  std::optional<std::string> au_k;
  std::optional<std::string> s_h_url;
  std::optional<std::string> up_icon;
  std::optional<std::string> down_icon;
  std::optional<std::string> ext0;
  std::optional<std::string> c_d_url;
  std::int32_t err_t = 0;
  std::optional<std::string> mf_d;
  std::optional<std::string> mf_d_m;
  std::optional<std::string> xw_uid;
  std::optional<std::string> pay_url;
  bool crn = false;
  bool ck_bd = false;
  std::optional<std::string> feed_url;
  bool autoGC = true;
  std::int32_t bundle_size = 15;
  bool n_v_res = true;
  bool open_log = false;
  std::optional<std::string> down_sound;
  bool att = false;
  bool skad = false;
  bool isServerMerge = false;

  // Throws std::runtime_error for a text that is not a JSON object or a value of the wrong type
  // (JSON null reads as absent for texts). The message never quotes the answer, which carries
  // the credential.
  static SSOAnswer Parse(std::string_view text);
};
