/*
 * Binds the script class "PaymentManager" to the C++ statics of the same name. Each thunk reads
 * its arguments from the call context by position, starting at 1, and forwards them. A thunk
 * returns its number of script results, so those with nothing to hand back return 0.
 */
#include "network/payment_manager_lua.h"

#include "network/payment_manager.h"

namespace {

using engine::lua::CallContext;

std::int32_t Int32(const CallContext& c, int index) { return static_cast<std::int32_t>(c.Integer(index)); }

int InitProductList(CallContext& c) {
  PaymentManager::InitProductList(c.String(1));
  return 0;
}
int Pay(CallContext& c) {
  // Product id comes before order id; both are strings, so swapping them would still compile.
  PaymentManager::Pay(c.Integer(1), Int32(c, 2), c.String(3), c.String(4), c.Number(5), Int32(c, 6),
                      c.String(7), c.String(8));
  return 0;
}
int FinishPay(CallContext& c) {
  PaymentManager::FinishPay(c.String(1));
  return 0;
}
int WXInitialize(CallContext&) {
  PaymentManager::WXInitialize();
  return 0;
}
int WXAvailable(CallContext& c) { return c.Push(PaymentManager::WXAvailable()); }
int WXPay(CallContext& c) {
  PaymentManager::WXPay(c.String(1), c.String(2), c.String(3), c.String(4), c.String(5), c.String(6));
  return 0;
}

}  // namespace

void RegisterPaymentManager(engine::lua::ClassRegistry& registry) {
  registry.Class<PaymentManager>("PaymentManager")
      .Method("InitProductList", &InitProductList)
      .Method("Pay", &Pay)
      .Method("FinishPay", &FinishPay)
      .Method("WXInitialize", &WXInitialize)
      .Method("WXAvailable", &WXAvailable)
      .Method("WXPay", &WXPay);
}
