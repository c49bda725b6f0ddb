/*
 * Makes the content of a sign-on answer. Local fills a record for servers on this machine, and
 * ToJson turns a record into a JSON object, passing the catalogue text through EncodeBase64 on the
 * way. Nothing is shared between calls.
 */
#include "signon/sign_on_record.h"

#include <openssl/evp.h>

#include <vector>

namespace signon {

SignOnRecord SignOnRecord::Local(const std::string& contentServers, const std::string& gameServer) {
  SignOnRecord r;
  r.bd_url = contentServers;
  r.s_url = gameServer;
  r.s_url_6 = gameServer;
  r.uid = 10001;
  r.au_k = "local-credential";
  r.ext0 = "";
  r.catalogueText = "";
  return r;
}

nlohmann::json ToJson(const SignOnRecord& r) {
  nlohmann::json j = nlohmann::json::object();
  // An unset optional adds no key, while one set to an empty string still does.
  auto text = [&j](const char* key, const std::optional<std::string>& value) {
    if (value) j[key] = *value;
  };
  j["succ"] = r.succ;
  j["err"] = r.err;
  text("bd_url", r.bd_url);
  text("s_url", r.s_url);
  text("s_url_6", r.s_url_6);
  j["uid"] = r.uid;
  text("au_k", r.au_k);
  text("s_h_url", r.s_h_url);
  text("up_icon", r.up_icon);
  text("down_icon", r.down_icon);
  text("ext0", r.ext0);
  text("c_d_url", r.c_d_url);
  j["err_t"] = r.err_t;
  // Base64 is plain ASCII, so a catalogue with arbitrary bytes can't make dump() throw over
  // invalid UTF-8.
  if (r.catalogueText) j["mf_d"] = EncodeBase64(*r.catalogueText);
  text("mf_d_m", r.mf_d_m);
  text("xw_uid", r.xw_uid);
  text("pay_url", r.pay_url);
  j["crn"] = r.crn;
  j["ck_bd"] = r.ck_bd;
  text("feed_url", r.feed_url);
  j["autoGC"] = r.autoGC;
  j["bundle_size"] = r.bundle_size;
  j["n_v_res"] = r.n_v_res;
  j["open_log"] = r.open_log;
  text("down_sound", r.down_sound);
  j["att"] = r.att;
  j["skad"] = r.skad;
  j["isServerMerge"] = r.isServerMerge;
  return j;
}

std::string EncodeBase64(const std::string& bytes) {
  // Four characters for each started group of three bytes, plus the NUL that EVP_EncodeBlock
  // appends: 4 bytes give 4 * 2 + 1 = 9. The returned n leaves the NUL out, here 8.
  std::vector<unsigned char> out(4 * ((bytes.size() + 2) / 3) + 1);
  int n = EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                          static_cast<int>(bytes.size()));
  return std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(n));
}

}  // namespace signon
