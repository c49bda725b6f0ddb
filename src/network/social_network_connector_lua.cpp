/*
 * Binds the social log-in and the Apple sign-in types to the script side. A script call lands in a
 * small adapter that reads its arguments by position from index 1, forwards them to
 * SocialNetworkConnector and returns the result count. Script functions become Answers on the way
 * in, so a log-in's outcome comes back through the callback and not as a return value. Apple
 * sign-in has no behaviour here: its helper is built from shared stubs, and its result record just
 * holds data.
 */
#include "network/social_network_connector_lua.h"

#include <memory>

#include "core/callbacks_lua.h"
#include "network/apple_signin_helper.h"
#include "network/social_network_connector.h"
#include "platform/lua/engine_object.h"

namespace {

using engine::lua::CallContext;
using Answer = SocialNetworkConnector::Answer;

// The script function at `index`; none for nil (its answer is dropped).
Answer OptionalAnswer(const CallContext& c, int index) {
  // The count is tested first, so a left-out trailing argument is treated like nil:
  // LoginFacebook() has ArgCount 0 < 1 and yields an empty Answer.
  if (c.ArgCount() < index || c.IsNil(index)) return {};
  return TorvikHot::ScriptCallback<std::string>(c.Function(index));
}

int LoginFacebook(CallContext& c) {
  SocialNetworkConnector::LoginFacebook(OptionalAnswer(c, 1));
  return 0;
}
int GetFacebookAppLinkData(CallContext& c) {
  SocialNetworkConnector::GetFacebookAppLinkData(OptionalAnswer(c, 1));
  return 0;
}
int InviteFacebookFriends(CallContext& c) {
  // The callback sits at position 3, so a script without an image passes nil to hold the place:
  // (url, nil, cb). That nil becomes "", while the link at 1 has no such fallback.
  SocialNetworkConnector::InviteFacebookFriends(c.String(1), c.IsNil(2) ? "" : c.String(2),
                                                OptionalAnswer(c, 3));
  return 0;
}
int ShareToFacebook(CallContext& c) {
  // Only the image at 4 has a nil fallback; the texts at 1 to 3 are read directly, and the
  // callback is at 5.
  SocialNetworkConnector::ShareToFacebook(c.String(1), c.String(2), c.String(3),
                                          c.IsNil(4) ? "" : c.String(4), OptionalAnswer(c, 5));
  return 0;
}
int LogoutFacebook(CallContext&) {
  SocialNetworkConnector::LogoutFacebook();
  return 0;
}
int LoginGooglePlus(CallContext& c) {
  SocialNetworkConnector::LoginGooglePlus(OptionalAnswer(c, 1));
  return 0;
}
int LogoutGooglePlus(CallContext&) {
  SocialNetworkConnector::LogoutGooglePlus();
  return 0;
}
int LoginVK(CallContext& c) {
  SocialNetworkConnector::LoginVK(OptionalAnswer(c, 1));
  return 0;
}
// Takes the id itself instead of a callback, since it delivers a log-in result and does not ask
// for one.
int VKLoginFinish(CallContext& c) {
  SocialNetworkConnector::VKLoginFinish(c.String(1));
  return 0;
}
int LogoutVK(CallContext&) {
  SocialNetworkConnector::LogoutVK();
  return 0;
}
// The connector invokes the Answer with "" inside this call, so a script must have its state ready
// before it calls.
int LoginGameCenter(CallContext& c) {
  SocialNetworkConnector::LoginGameCenter(OptionalAnswer(c, 1));
  return 0;
}
int IsLoggin(CallContext& c) { return c.Push(SocialNetworkConnector::IsLoggin()); }
int GetiOSDeviceToken(CallContext& c) { return c.Push(SocialNetworkConnector::GetiOSDeviceToken()); }
int DestoryAll(CallContext&) {
  SocialNetworkConnector::DestoryAll();
  return 0;
}
// Shared by every entry point without a service. It reads no arguments, so a callback passed to it
// is neither kept nor called.
int Nothing(CallContext&) { return 0; }
int False(CallContext& c) { return c.Push(false); }
int Nil(CallContext& c) { return c.Push(engine::lua::LuaValue{}); }

// AppleSigninResult: a plain record the scripts read and write.
int NewResult(CallContext& c) { return c.PushOwned(std::make_shared<AppleSigninResult>()); }
// The field is a template argument, so each use, such as GetText<&AppleSigninResult::Email>, is a
// plain function of its own that Property can take by address.
template <std::string AppleSigninResult::*Field>
int GetText(CallContext& c) {
  return c.Push(c.Self<AppleSigninResult>().*Field);
}
template <std::string AppleSigninResult::*Field>
int SetText(CallContext& c) {
  // The new value is at index 2. Assigning nil stores an empty text, so the field then reads back
  // as "" and not as nil.
  c.Self<AppleSigninResult>().*Field = c.IsNil(2) ? std::string() : c.String(2);
  return 0;
}
int GetSuccess(CallContext& c) { return c.Push(c.Self<AppleSigninResult>().Success); }
int SetSuccess(CallContext& c) {
  c.Self<AppleSigninResult>().Success = c.Bool(2);
  return 0;
}

}  // namespace

// The properties have getters but no setters, and the methods change nothing: after NormalLogin,
// Checking and Loggedin still read false and Result still reads nil.
void RegisterAppleSigninHelper(engine::lua::ClassRegistry& registry) {
  // A script host: its object, enabled flag and the engine's component members come from the base.
  engine::lua::EngineClass<AppleSigninHelper>(registry, "AppleSigninHelper")
      .Base<engine::MonoBehaviour>()
      .StaticProperty("Available", &False)
      .Property("Checking", &False)
      .Property("Loggedin", &False)
      .Property("Result", &Nil)
      .Method("Setup", &Nothing)
      .Method("CheckCredential", &Nothing)
      .Method("QuickLogin", &Nothing)
      .Method("NormalLogin", &Nothing);
}

// Each text field is named in both its getter and its setter. The two must agree: all are
// std::string, so the compiler accepts a mismatch, and a write would land in another field.
void RegisterAppleSigninResult(engine::lua::ClassRegistry& registry) {
  registry.Class<AppleSigninResult>("AppleSigninResult")
      .Constructor(&NewResult)
      .Property("Success", &GetSuccess, &SetSuccess)
      .Property("Message", &GetText<&AppleSigninResult::Message>, &SetText<&AppleSigninResult::Message>)
      .Property("UserID", &GetText<&AppleSigninResult::UserID>, &SetText<&AppleSigninResult::UserID>)
      .Property("RealUserStatus", &GetText<&AppleSigninResult::RealUserStatus>,
                &SetText<&AppleSigninResult::RealUserStatus>)
      .Property("State", &GetText<&AppleSigninResult::State>, &SetText<&AppleSigninResult::State>)
      .Property("IdentityTokenMD5", &GetText<&AppleSigninResult::IdentityTokenMD5>,
                &SetText<&AppleSigninResult::IdentityTokenMD5>)
      .Property("AuthorizedScopes", &GetText<&AppleSigninResult::AuthorizedScopes>,
                &SetText<&AppleSigninResult::AuthorizedScopes>)
      .Property("Email", &GetText<&AppleSigninResult::Email>, &SetText<&AppleSigninResult::Email>)
      .Property("FullName", &GetText<&AppleSigninResult::FullName>, &SetText<&AppleSigninResult::FullName>)
      .Property("Password", &GetText<&AppleSigninResult::Password>, &SetText<&AppleSigninResult::Password>);
}

void RegisterSocialNetworkConnector(engine::lua::ClassRegistry& registry) {
  // Held in a local because the loop below adds the stubs to the same class once the chain of real
  // methods is done.
  auto connector = registry.Class<SocialNetworkConnector>("SocialNetworkConnector");
  connector.Method("LoginFacebook", &LoginFacebook)
      .Method("GetFacebookAppLinkData", &GetFacebookAppLinkData)
      .Method("InviteFacebookFriends", &InviteFacebookFriends)
      .Method("ShareToFacebook", &ShareToFacebook)
      .Method("LogoutFacebook", &LogoutFacebook)
      .Method("LoginGooglePlus", &LoginGooglePlus)
      .Method("LogoutGooglePlus", &LogoutGooglePlus)
      .Method("LoginVK", &LoginVK)
      .Method("VKLoginFinish", &VKLoginFinish)
      .Method("LogoutVK", &LogoutVK)
      .Method("LoginGameCenter", &LoginGameCenter)
      .Method("IsLoggin", &IsLoggin)
      .Method("GetiOSDeviceToken", &GetiOSDeviceToken)
      .Method("DestoryAll", &DestoryAll);
  // Twitter, HMS and the Play Games leaderboards are not on this platform: a log-in never answers.
  for (const char* name : {"LoginTwitter", "LoginHMS", "LogoutTwitter", "LogoutHMS", "CleanGooglePlusAccount",
                           "showGoogleLeaderBoard", "showGoogleAchievement", "unlockGoogleAchievement",
                           "sendGoogleLeaderBoardScore"})
    connector.Method(name, &Nothing);
}
