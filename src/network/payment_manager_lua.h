#pragma once
// Script side of "PaymentManager": InitProductList, Pay, FinishPay and the WeChat-pay stubs,
// all static.
#include "platform/lua/lua_class.h"

void RegisterPaymentManager(engine::lua::ClassRegistry& registry);
