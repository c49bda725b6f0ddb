#pragma once
// Sign in with Apple is not on this platform. The host binds its script module and calls the
// module's "Awake" as every script host does, and nothing more: the steps that would start,
// enable, disable or end the sign-in do nothing, and every operation answers "not available".
#include <string>

#include "core/lua_behaviour.h"

struct AppleSigninResult {
  bool Success = false;
  std::string Message, UserID, RealUserStatus, State, IdentityTokenMD5, AuthorizedScopes, Email, FullName,
      Password;
};

class AppleSigninHelper : public LuaBehaviour {
 public:
  AppleSigninHelper() { lua = "AppleSignin/AppleSigninHandler"; }

  static bool Available() { return false; }
  bool Checking() const { return false; }
  bool Loggedin() const { return false; }
  const AppleSigninResult* Result() const { return nullptr; }
  void Setup() {}
  void CheckCredential(const std::string&) {}
  void QuickLogin() {}
  void NormalLogin(bool, bool) {}

 protected:
  // The module gets no "Start", "OnEnable", "OnDisable" or "OnDestroy"; its table is kept.
  void Start() override {}
  void OnEnable() override {}
  void OnDisable() override {}
  void OnDestroy() override {}
};
