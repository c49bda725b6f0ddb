/*
 * Carries purchases from the scripts to a payment channel and the channel's answers back to the
 * script module. InitProductList selects the channel and has to come before Pay. Answers arrive as
 * JSON text in a message to the component, where ReceiveMessage hands them to PaymentCallback,
 * which picks the script method by the "act" number. The channel is static and stays in place when
 * DestroyAll removes the component.
 */
#include "network/payment_manager.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "core/logger.h"
#include "core/lua_utility.h"
#include "network/android_bridges.h"
#include "platform/scene/game_object.h"

// A plain pointer that owns nothing. The destructor, OnDestroy and DestroyAll clear it, so that
// Initialize can make a new component.
PaymentManager* PaymentManager::_instance = nullptr;
std::unique_ptr<IPay> PaymentManager::currentPay_;

namespace {
// The channel a test put in place for the next InitProductList.
std::unique_ptr<IPay>& nextChannel() {
  static std::unique_ptr<IPay> channel;
  return channel;
}
}  // namespace

// Joins user, gid, order and price with colons, for example "7:3:A1:4.99". to_chars writes the
// shortest text that reads back as the same double, whatever the locale, and 32 characters are
// enough for it.
std::string Bill::ToString() const {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, price);
  std::string priceText = ec == std::errc() ? std::string(buffer, end) : "0";
  return std::to_string(userId) + ":" + std::to_string(gid) + ":" + OrderId + ":" + priceText;
}

void GoogleCheckout::InitializePayment(const std::string& answerObject, const std::string& answerMethod) {
  AndroidBridge::GoogleBridge::initSDK(answerObject, answerMethod);
}

void GoogleCheckout::GetChannelProducts(const std::string& productIds) {
  AndroidBridge::GoogleBridge::initProductList(productIds);
}

// The order id and the user id leave only as hashes, the latter taken over its decimal text: user
// 42 is hashed as "42". The bill's price, gid and extra data are not passed on.
void GoogleCheckout::ChannelPay(const Bill& bill) {
  AndroidBridge::GoogleBridge::pay(Lua::GetSHA256Hash(bill.OrderId), bill.ProductId, 0,
                                   Lua::GetSHA256Hash(std::to_string(bill.userId)));
}

void GoogleCheckout::ConfirmPay(const std::string& productId) {
  AndroidBridge::GoogleBridge::consumeProduct(productId);
}

PaymentManager::PaymentManager() { lua = "UI/PayMent/PaymentProxy"; }

PaymentManager::~PaymentManager() {
  // The comparison keeps a component that goes away late from clearing the pointer to its
  // successor.
  if (_instance == this) _instance = nullptr;
}

// Does nothing while a component exists, so callers may repeat it. The holder is kept across scene
// loads, which lets an answer arrive after the scene has changed.
void PaymentManager::Initialize() {
  if (_instance != nullptr) return;
  engine::GameObject* holder = engine::GameObject::Create(PAYMENT_MANAGER);
  _instance = holder->AddComponent<PaymentManager>();
  engine::DontDestroyOnLoad(holder);
}

PaymentManager* PaymentManager::GetInstance() {
  Initialize();
  return _instance;
}

void PaymentManager::InitProductList(const std::string& productIds) {
  Initialize();
  // The channel is chosen once, but later calls still initialise it and ask for products again.
  // Moving the test channel out leaves its slot null, so it serves for a single choice.
  if (!currentPay_)
    currentPay_ = nextChannel() ? std::move(nextChannel()) : std::make_unique<GoogleCheckout>();
  currentPay_->InitializePayment(PAYMENT_MANAGER, CALLBACK_METHOD);
  currentPay_->GetChannelProducts(productIds);
}

void PaymentManager::Pay(std::int64_t userId, std::int32_t gid, const std::string& productId,
                         const std::string& orderId, double price, std::int32_t mojo,
                         const std::string& productName, const std::string& extra) {
  // Pay never creates a channel itself; before InitProductList the script gets "PayFailed" with
  // ERROR_NOT_SUPPORT.
  if (!currentPay_) {
    PayFailed(ERROR_NOT_SUPPORT, "");
    return;
  }
  Bill bill;
  bill.userId = userId;
  bill.gid = gid;
  bill.ProductId = productId;
  bill.OrderId = orderId;
  bill.price = price;
  bill.mojo = mojo;
  bill.ProductName = productName;
  bill.ExtData = extra;
  currentPay_->ChannelPay(bill);
}

void PaymentManager::FinishPay(const std::string& productId) {
  // Without a channel there is nothing to confirm, and the call is ignored without a report.
  if (currentPay_) currentPay_->ConfirmPay(productId);
}

void PaymentManager::WXPay(const std::string& partnerId, const std::string& prepayId,
                           const std::string& nonceStr, const std::string& timeStamp, const std::string& sign,
                           const std::string& extra) {
  // This path does not use currentPay_, so it works without an earlier InitProductList and depends
  // on WxPay alone.
  if (!WxPay::Available()) {
    PayFailed(ERROR_NOT_SUPPORT, "");
    return;
  }
  Bill bill;
  bill.partnerId = partnerId;
  bill.prepayId = prepayId;
  bill.nonceStr = nonceStr;
  bill.timeStamp = timeStamp;
  bill.sign = sign;
  bill.ExtData = extra;
  WxPay::Pay(bill);
}

void PaymentManager::PayFailed(int code, const std::string& extra) {
  // Without a component there is no script module to tell.
  if (_instance != nullptr) _instance->CallMethod("PayFailed", code, extra);
}

void PaymentManager::DestroyAll() {
  if (_instance == nullptr) return;
  engine::Object::Destroy(_instance->gameObject());
  // Cleared at once, so a GetInstance right after this makes a new object. If the old component's
  // OnDestroy runs later, its comparison leaves the new pointer alone.
  _instance = nullptr;
}

void PaymentManager::OnDestroy() {
  if (_instance == this) _instance = nullptr;
  LuaBehaviour::OnDestroy();
}

bool PaymentManager::ReceiveMessage(const std::string& method, const engine::Value& arg) {
  // Other messages keep the base class's handling. The callback message counts as received even
  // when its text turns out not to be usable JSON.
  if (method != CALLBACK_METHOD) return LuaBehaviour::ReceiveMessage(method, arg);
  PaymentCallback(arg.string());
  return true;
}

namespace {

// A missing key, or one of another type, leaves the field at zero, false or empty.
template <class T>
T Field(const nlohmann::json& answer, const char* key) {
  auto it = answer.find(key);
  if (it == answer.end()) return T{};
  // get throws when the types do not fit: a quoted "5" read as int ends as 0 instead of stopping
  // the whole answer.
  try {
    return it->get<T>();
  } catch (const nlohmann::json::exception&) {
    return T{};
  }
}

// "sku;pri;sku;pri" in the order given; empty for a missing or empty list.
std::string PriceList(const nlohmann::json& answer) {
  auto it = answer.find("products");
  if (it == answer.end() || !it->is_array()) return "";
  std::string out;
  for (const auto& product : *it) {
    // Entries that are not objects are skipped, but an object lacking a field keeps its place with
    // an empty text, so the pairs stay aligned: sku a with price 1, then sku b without one, give
    // "a;1;b;".
    if (!product.is_object()) continue;
    out += Field<std::string>(product, "sku") + ";" + Field<std::string>(product, "pri") + ";";
  }
  if (!out.empty()) out.pop_back();
  return out;
}

}  // namespace

void PaymentManager::PaymentCallback(const std::string& json) {
  // With exceptions switched off, malformed text comes back as a discarded value, which the next
  // check catches together with arrays and bare values.
  nlohmann::json answer = nlohmann::json::parse(json, nullptr, false);
  if (answer.is_discarded() || !answer.is_object()) {
    // The text may hold a purchase token: only its length goes to the log.
    Logger::LogError("PaymentCallback: not a JSON object (" + std::to_string(json.size()) + " bytes)");
    return;
  }
  const int act = Field<int>(answer, "act");
  const std::string ext = Field<std::string>(answer, "ext");
  switch (act) {
    case Action_init:
      CallMethod("SetGooglePlayAvaiable", Field<bool>(answer, "supportGP"), Field<int>(answer, "perf"));
      break;
    case Action_pay:
      // Only a success passes on the "pt" and "orderid" texts; any other code goes to the script
      // with just `ext`.
      if (Field<int>(answer, "err") == ERROR_SUCCESS)
        CallMethod("PaySuccess", Field<std::string>(answer, "pt"), Field<std::string>(answer, "orderid"),
                   ext);
      else CallMethod("PayFailed", Field<int>(answer, "err"), ext);
      break;
    case Action_Quit: CallMethod("ShowQuitDialog", ext); break;
    case Action_product: {
      std::string prices = PriceList(answer);
      // An answer without products makes no call, so the script never receives an empty price
      // text.
      if (!prices.empty()) CallMethod("UpdateLocalPrice", prices);
      break;
    }
    case Action_Refer: CallMethod("SetGoogleRefer", ext, Field<std::string>(answer, "appsflyerId")); break;
    case Action_GAID: CallMethod("GetGoogleAdId", ext); break;
    case Action_STATUS:
      CallMethod("PayStatus", Field<std::string>(answer, "pid"), Field<int>(answer, "err"), ext);
      break;
    // An unknown action is dropped without a log entry or a script call.
    default: break;
  }
}

void PaymentManager::ResetForTests(std::unique_ptr<IPay> channel) {
  _instance = nullptr;  // the scene world, and the object with it, is reset on its own
  currentPay_.reset();
  // Given null, the next InitProductList falls back to GoogleCheckout.
  nextChannel() = std::move(channel);
}
