#pragma once
// Application services: folders, platform identity, reachability, screen, quit and open-address.
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
enum class RuntimePlatform { Android, LinuxPlayer, OtherPlatform };

class Application {
 public:
  static const std::string& persistentDataPath();
  static void setPersistentDataPath(std::string path);
  // The package file on the device (an Android-style zip archive).
  static const std::string& dataPath();
  static void setDataPath(std::string path);
  // Folder of the built-in resources archive.
  static const std::string& builtinResourcesPath();
  static void setBuiltinResourcesPath(std::string path);

  static RuntimePlatform platform();
  static void setPlatform(RuntimePlatform p);
  static std::string version();  // engine version, "major.minor.patch" and a build suffix
  static void setVersion(std::string version);
  static std::string identifier();
  static void setIdentifier(std::string id);

  static NetworkReachability internetReachability();
  static void setInternetReachability(NetworkReachability r);

  // Logical processors of the device (at least 1); a count set for tests overrides it, and 0
  // goes back to the device's.
  static int processorCount();
  static void setProcessorCount(int count);

  // Recorded requests; the headless host acts on quit.
  static void Quit();
  static bool quitRequested();
  static void OpenURL(const std::string& url);
  static const std::vector<std::string>& openedUrls();

  static const std::string& absoluteURL();  // launch deep link
  static void setAbsoluteURL(std::string url);
  // The notice of an address that activates the running application (main thread). A handler
  // added stays for the life of the process, as the device's own notice does.
  static void AddDeepLinkActivatedHandler(std::function<void(const std::string& url)> handler);
  static void ActivateDeepLink(const std::string& url);

  // Frames per second the host paces its loop to; -1 (the default) leaves the pace to the device.
  static int targetFrameRate();
  static void setTargetFrameRate(int fps);
  // The device's language as the engine numbers it (English 10, the default headless).
  static int systemLanguage();
  static void setSystemLanguage(int language);

  static void Reset();  // tests
};

class Screen {
 public:
  static int width();
  static int height();
  static void setResolution(int width, int height);
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
  static int sleepTimeout();
  static void setSleepTimeout(int value);
  // Dots per inch; 0 when the device does not say (headless, until a host sets it).
  static float dpi();
  static void setDpi(float dpi);
};

}  // namespace engine
