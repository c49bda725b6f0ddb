#pragma once
// What the local sign-on server tells the client: one field per key of the sign-on answer.
// Text fields left unset are left out of the answer (the client treats absent and empty apart).
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace signon {

struct SignOnRecord {
  bool succ = true;
  int err = 0;
  std::optional<std::string> bd_url;  // content servers joined by ";"
  std::optional<std::string> s_url;   // game server "host:port" for IPv4
  std::optional<std::string> s_url_6;
  std::int64_t uid = 0;
  std::optional<std::string> au_k;
  std::optional<std::string> s_h_url;
  std::optional<std::string> up_icon;
  std::optional<std::string> down_icon;
  std::optional<std::string> ext0;
  std::optional<std::string> c_d_url;  // set only to make the client show an upgrade box
  int err_t = 0;
  // The bundle catalogue as plain text; sent Base64-encoded as "mf_d".
  std::optional<std::string> catalogueText;
  std::optional<std::string> mf_d_m;
  std::optional<std::string> xw_uid;
  std::optional<std::string> pay_url;
  bool crn = false;
  bool ck_bd = false;
  std::optional<std::string> feed_url;
  bool autoGC = true;
  int bundle_size = 15;
  bool n_v_res = true;
  bool open_log = false;
  std::optional<std::string> down_sound;
  bool att = false;
  bool skad = false;
  bool isServerMerge = false;

  // A record that signs a client on against servers on this machine.
  static SignOnRecord Local(const std::string& contentServers, const std::string& gameServer);
};

nlohmann::json ToJson(const SignOnRecord& record);

// Standard Base64 (RFC 4648 alphabet, padded, no line breaks).
std::string EncodeBase64(const std::string& bytes);

}  // namespace signon
