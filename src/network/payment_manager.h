#pragma once
// Purchases are decided by the scripts; the client only forwards them. PaymentManager hosts the
// payment script module on the persistent object "paymentmanager", passes the scripts' requests
// to the current payment channel and decodes the Android side's answers (a JSON text sent to
// "PaymentCallback") into calls of the module. No receipt is checked here, and no purchase token
// or order id is ever logged. Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "core/lua_behaviour.h"

// One purchase order.
struct Bill {
  std::int64_t userId = 0;
  std::int32_t gid = 0;
  std::int32_t mojo = 0;
  double price = 0;
  std::string OrderId, ProductId, ProductName, ExtData;
  std::string partnerId, prepayId, nonceStr, timeStamp, sign;  // WeChat pay
  // "{userId}:{gid}:{OrderId}:{price}"
  std::string ToString() const;
};

class IPay {
 public:
  virtual ~IPay() = default;
  virtual void InitializePayment(const std::string& answerObject, const std::string& answerMethod) = 0;
  virtual void GetChannelProducts(const std::string& productIds) = 0;
  virtual void ChannelPay(const Bill& bill) = 0;
  virtual void ConfirmPay(const std::string& productId) = 0;
};

// The Play billing channel: a thin caller of the Android-side billing class. The order and the
// user travel only as SHA-256 digests.
class GoogleCheckout : public IPay {
 public:
  static constexpr const char* SDK_JAVA_CLASS = "der.aradurereri.GoogleBridge";
  void InitializePayment(const std::string& answerObject, const std::string& answerMethod) override;
  void GetChannelProducts(const std::string& productIds) override;
  void ChannelPay(const Bill& bill) override;
  void ConfirmPay(const std::string& productId) override;
};

// WeChat pay is not on this platform.
struct WxPay {
  static constexpr const char* _WXBRIDGE_CLASS = "der.aradurereri.WXBridge";
  static bool Available() { return false; }
  static void Debug(bool) {}
  static void Initialize(const std::string&, const std::string&) {}
  static void Pay(const Bill&) {}
};

class PaymentManager : public LuaBehaviour {
 public:
  static constexpr const char* PAYMENT_MANAGER = "paymentmanager";
  static constexpr const char* CALLBACK_METHOD = "PaymentCallback";
  // A world reset frees objects without their destroy notice: the instance must not outlive it.
  ~PaymentManager() override;

  static constexpr int Action_init = 1;
  static constexpr int Action_pay = 4;
  static constexpr int Action_Quit = 6;
  static constexpr int Action_product = 100;
  static constexpr int Action_Refer = 101;
  static constexpr int Action_GAID = 102;
  static constexpr int Action_STATUS = 200;
  static constexpr int ERROR_NOT_SUPPORT = -100;
  static constexpr int ERROR_UNKNOWN = -200;
  static constexpr int ERROR_SUCCESS = 1;

  PaymentManager();

  // The scripts' operations.
  static void InitProductList(const std::string& productIds);
  static void Pay(std::int64_t userId, std::int32_t gid, const std::string& productId,
                  const std::string& orderId, double price, std::int32_t mojo, const std::string& productName,
                  const std::string& extra);
  static void FinishPay(const std::string& productId);
  static void WXInitialize() { WxPay::Initialize(PAYMENT_MANAGER, CALLBACK_METHOD); }
  static bool WXAvailable() { return WxPay::Available(); }
  static void WXPay(const std::string& partnerId, const std::string& prepayId, const std::string& nonceStr,
                    const std::string& timeStamp, const std::string& sign, const std::string& extra);

  // Makes the component on its persistent object when there is none.
  static void Initialize();
  static PaymentManager* GetInstance();
  // The restart paths: the component's object goes, the channel stays.
  static void DestroyAll();

  // The Android side's answer.
  void PaymentCallback(const std::string& json);
  bool ReceiveMessage(const std::string& method, const engine::Value& arg) override;

  static IPay* currentPay() { return currentPay_.get(); }
  // Tests: the channel the next InitProductList takes (null: GoogleCheckout).
  static void ResetForTests(std::unique_ptr<IPay> channel = nullptr);

 protected:
  void OnDestroy() override;

 private:
  static void PayFailed(int code, const std::string& extra);

  static PaymentManager* _instance;
  static std::unique_ptr<IPay> currentPay_;
};
