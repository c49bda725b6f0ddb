#include "network/my_http_web_response_lua.h"

#include <memory>

#include "network/my_http_web_response.h"

namespace {

using engine::lua::CallContext;

int Construct(CallContext& c) { return c.PushOwned(std::make_shared<MyHttpWebResponse>(c.String(1))); }

int Start(CallContext& c) {
  c.Self<MyHttpWebResponse>().Start();
  return 0;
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
      .Property("keepWaiting", &KeepWaiting)
      .Property("Success", &Success)
      .Property("Result", &Result);
}
