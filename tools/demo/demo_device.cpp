#include "demo/demo_device.h"

#include <string>

#include "platform/core/application.h"
#include "platform/services/android.h"
#include "platform/services/sdk.h"
#include "platform/services/services.h"

namespace demo {
namespace {

namespace services = engine::services;
constexpr char kBilling[] = "der.aradurereri.GoogleBridge";

// The billing side answers later, as a text message to the object and method named at initSDK.
void AnswerPayment(const std::string& json) {
  services::AndroidMessages::Send("paymentmanager", "PaymentCallback", json);
}

}  // namespace

void ProgramDevice() {
  engine::Application::setAbsoluteURL(kLaunchUrl);
  services::Services::ProgramFn(services::kRemoteConfig, "GetValue",
                                [](const services::Call& call) -> services::Value {
                                  const std::string key = call.args.at(0).get<std::string>();
                                  if (key == "will_pay") return "true";
                                  if (key == "greeting") return "hello from the remote settings";
                                  return nullptr;
                                });
  services::Services::ProgramFn(kBilling, "initProductList", [](const services::Call&) -> services::Value {
    AnswerPayment(R"({"act":100,"products":[{"sku":"demo_gems","pri":"0.99"}]})");
    return nullptr;
  });
  services::Services::ProgramFn(kBilling, "pay", [](const services::Call& call) -> services::Value {
    // The order id arrives only as its digest; the demo's order is known to the demo.
    (void)call;
    AnswerPayment(R"({"act":4,"err":1,"pt":"demo-token","orderid":"demo-order-1","ext":"demo_gems"})");
    return nullptr;
  });
}

}  // namespace demo
