/*
 * Unpacks the script's arguments and forwards them to the component. The component itself is
 * argument 1, so the script's own start at index 2, and none of the four methods returns a value.
 */
#include "network/network_processor_lua.h"

#include "core/string_bytes_lua.h"
#include "network/network_processor.h"
#include "platform/lua/engine_object.h"

namespace {

using engine::lua::CallContext;

// Nil becomes an empty text, which the address tester treats as an unusable address, so a script
// can leave out either one.
std::string OptionalText(const CallContext& c, int index) {
  return c.IsNil(index) ? std::string() : c.String(index);
}

int SetServerURL(CallContext& c) {
  c.Self<NetworkProcessor>().SetServerURL(OptionalText(c, 2), OptionalText(c, 3), c.Bool(4));
  return 0;
}

int Send(CallContext& c) {
  NetworkProcessor& self = c.Self<NetworkProcessor>();
  // A use count of 1 means this local pointer is the sole owner, so moving the bytes out cannot
  // empty an object the script still holds.
  auto carrier = TorvikHot::ToStringBytes(c, 2);
  if (!carrier) return 0;  // not a byte string: nothing to send
  // A carrier made for this call is handed on whole; one the script keeps is copied.
  self.Send(carrier.use_count() == 1 ? std::move(*carrier) : TorvikHot::StringBytes(*carrier));
  return 0;
}

int Clear(CallContext& c) {
  c.Self<NetworkProcessor>().Clear();
  return 0;
}

int ReConnect(CallContext& c) {
  c.Self<NetworkProcessor>().ReConnect();
  return 0;
}

}  // namespace

void RegisterNetworkProcessor(engine::lua::ClassRegistry& registry) {
  engine::lua::EngineClass<NetworkProcessor>(registry, "NetworkProcessor")
      .Base<engine::MonoBehaviour>()
      .Method("SetServerURL", &SetServerURL)
      .Method("Send", &Send)
      .Method("Clear", &Clear)
      .Method("ReConnect", &ReConnect);
}
