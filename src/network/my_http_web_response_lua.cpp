#include "network/my_http_web_response_lua.h"

#include <memory>
#include <stdexcept>

#include "network/my_http_web_response.h"

namespace {

using engine::lua::CallContext;

int Construct(CallContext& c) { return c.PushOwned(std::make_shared<MyHttpWebResponse>(c.String(1))); }

int Start(CallContext& c) {
  c.Self<MyHttpWebResponse>().Start();
  return 0;
}

// The request before Start, as a "Lang.WebRequest" that the script may adjust (its time-outs);
// nil for an address that is not http or https. It lives as long as the response or the script's
// hold on it, whichever is longer.
int Request(CallContext& c) {
  std::shared_ptr<MyHttpWebResponse> self = c.SharedObject<MyHttpWebResponse>(1);
  if (!self) throw std::invalid_argument("Request needs a MyHttpWebResponse made by the script");
  if (!self->Request()) return c.Push(engine::lua::LuaValue{});
  return c.PushOwned(std::shared_ptr<engine::HttpRequestOptions>(self, &*self->Request()));
}

int KeepWaiting(CallContext& c) { return c.Push(c.Self<MyHttpWebResponse>().keepWaiting()); }

int Success(CallContext& c) {
  MyHttpWebResponse& self = c.Self<MyHttpWebResponse>();
  return c.Push(!self.keepWaiting() && self.Success());
}

int Result(CallContext& c) {
  MyHttpWebResponse& self = c.Self<MyHttpWebResponse>();
  return c.Push(self.keepWaiting() ? std::string() : self.Result());
}

}  // namespace

void RegisterMyHttpWebResponse(engine::lua::ClassRegistry& registry) {
  registry.Class<MyHttpWebResponse>("MyHttpWebResponse")
      .Constructor(&Construct)
      .Method("Start", &Start)
      .Property("Request", &Request)
      .Property("keepWaiting", &KeepWaiting)
      .Property("Success", &Success)
      .Property("Result", &Result);
}
