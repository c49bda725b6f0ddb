#pragma once
// Remote settings for the scripts: installs the client's defaults, fetches the server's values
// with no cache, activates them, then answers typed look-ups. Until the values are active every
// look-up gives the caller's default. The SDK's completions come on its threads and advance the
// state there (immediate retries included); Init and the look-ups run on the main thread.
#include <atomic>
#include <cstdint>
#include <string>

class RemoteConfigHelper {
 public:
  struct RemoteConfigStatus {
    static constexpr int IDLE = 0;
    static constexpr int SETDEFAULT = 1;
    static constexpr int FETCH = 2;
    static constexpr int ACTIVATE = 3;
    static constexpr int FINISH = 4;
    static constexpr int ERROR_UNKNOWN = 100;
  };
  static constexpr const char* _CONFIG_KEY_WILLPAY = "will_pay";
  static constexpr int _MAX_RETRY_COUNT = 5;

  // Starts a cycle when the analytics SDK is there and nothing runs.
  static void Init();
  static bool Inited() { return Status() > RemoteConfigStatus::IDLE; }
  static int Status() { return _status.load(std::memory_order_acquire); }

  static bool GetBoolValue(const std::string& key, bool defaultValue);
  static double GetDoubleValue(const std::string& key, double defaultValue);
  static std::int64_t GetLongValue(const std::string& key, std::int64_t defaultValue);
  static std::string GetStringValule(const std::string& key, const std::string& defaultValue);

  static int InitRetryCount() { return _initRetryCount.load(); }
  static int FetchRetryCount() { return _fetchRetryCount.load(); }
  static int ActivateRetryCount() { return _activateRetryCount.load(); }
  static void ResetForTests();

 private:
  static void Fetch();
  static void Activate();
  static void SetStatus(int status) { _status.store(status, std::memory_order_release); }
  // A request that threw at once: give up for good past the limit, else wait for the next Init.
  static void AfterThrow(std::atomic<int>& counter);

  static std::atomic<int> _status;
  static std::atomic<int> _initRetryCount;
  static std::atomic<int> _fetchRetryCount;
  static std::atomic<int> _activateRetryCount;
};
