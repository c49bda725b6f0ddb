/*
 * Holds the fixed words and numbers exchanged with the sign-on server. HttpServerApis takes its
 * API names and request keys from here, and HttpRequestBuilder writes them into the address
 * unchanged. Renaming a constant is therefore harmless to the protocol, but changing its value
 * changes what is sent.
 */
#pragma once
// Names and error codes of the sign-on server's protocol.

struct HttpProtocol {
  // API names.
  static constexpr const char* ssoGetServerList = "ssoGetServerList";
  static constexpr const char* ssoMergeQueryUser = "ssoMergeQueryUser";
  static constexpr const char* ssoMergeQuerySMS = "ssoMergeQuerySMS";

  // Request keys.
  static constexpr const char* AuthKey = "au_k";
  static constexpr const char* ClientVersion = "v";
  static constexpr const char* ChannelName = "ch";
  static constexpr const char* DeviceID = "dev_id";
  // Carries the platform number as decimal text, for example "bd_t=2" for the default.
  static constexpr const char* BundleType = "bd_t";
  // Sent as "1" or left out; there is no "0" form.
  static constexpr const char* IPV6 = "ipv6";
  static constexpr const char* LZ4 = "lz4";
  // Sent even while the id is empty, as "f_id=".
  static constexpr const char* FirebaseInstanceID = "f_id";
  static constexpr const char* UserId = "uid";
  // Not the same key as ChannelName: the merge query for a user sends "channel", the server list
  // request sends "ch".
  static constexpr const char* Channel = "channel";
  static constexpr const char* ChannelUID = "ch_uid";
  static constexpr const char* VerificationCode = "v_code";
  static constexpr const char* CellId = "cell_num";

  // Keys of the protocol that these requests do not send.
  static constexpr const char* ManifestMD5 = "md5";
  static constexpr const char* DeviceID2 = "dev_id2";
  static constexpr const char* RoleIndex = "rl_in";
  static constexpr const char* IOS_IDFA = "idfa";

  // Answer keys.
  static constexpr const char* GameServerUrl = "s_url";
  static constexpr const char* OfflineServerUrl = "s_h_url";
  static constexpr const char* ResourceCDNUrl = "bd_url";
  static constexpr const char* ManifestData = "mf_d";
  static constexpr const char* ModifiedData = "mf_d_m";
  static constexpr const char* UploadIcon = "up_icon";
  static constexpr const char* DownloadIcon = "down_icon";
  static constexpr const char* extraData = "ext0";
  static constexpr const char* success = "succ";
  static constexpr const char* error = "err";
  static constexpr const char* errorTime = "err_t";
  static constexpr const char* clientDownloadUrl = "c_d_url";

  // Error codes of the answer.
  static constexpr int ErrorMustUpgrade = 203;
  static constexpr int ErrorServerClosed = 214;
  static constexpr int ErrorServerOsmirClosed = 215;
};
