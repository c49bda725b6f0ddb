// The application, the device, the screen and the display, and the render and quality settings for
// scripts. Platforms, reachability, device types, orientations and texture formats are given as the
// numbers of the engine's enumerations (engine_classes_enums.cpp).
#include <lua.hpp>

#include "platform/core/application.h"
#include "platform/core/system_info.h"
#include "platform/lua/engine_classes.h"
#include "platform/render/render_settings.h"

namespace engine::lua {

namespace {

// --- Application ---

int PlatformNumber(RuntimePlatform p) {
  // These numbers must agree with engine.RuntimePlatform in engine_classes_enums.cpp, where
  // Android is 11 and LinuxPlayer 13, because scripts compare the two. OtherPlatform leaves the
  // switch and yields -1, which equals no number listed there.
  switch (p) {
    case RuntimePlatform::Android: return 11;
    case RuntimePlatform::LinuxPlayer: return 13;
    case RuntimePlatform::OtherPlatform: break;
  }
  return -1;  // none of the enumeration's platforms
}

int AppPlatform(CallContext& c) { return c.Push(PlatformNumber(Application::platform())); }
// Compares the native enumerator directly instead of going through PlatformNumber, so LinuxPlayer
// and OtherPlatform both read as false.
int AppIsMobile(CallContext& c) { return c.Push(Application::platform() == RuntimePlatform::Android); }
int AppVersion(CallContext& c) { return c.Push(Application::version()); }
int AppIdentifier(CallContext& c) { return c.Push(Application::identifier()); }
int AppPersistentDataPath(CallContext& c) { return c.Push(Application::persistentDataPath()); }
int AppDataPath(CallContext& c) { return c.Push(Application::dataPath()); }
int AppAbsoluteUrl(CallContext& c) { return c.Push(Application::absoluteURL()); }
// 0 not reachable, 1 through the carrier's data network, 2 through a local network.
int AppReachability(CallContext& c) { return c.Push(static_cast<int>(Application::internetReachability())); }
int AppTargetFrameRate(CallContext& c) { return c.Push(Application::targetFrameRate()); }
int AppSetTargetFrameRate(CallContext& c) {
  // A static property has no object in front of its value, so the new value is argument 1. The
  // instance setters for cameras, lights and audio sources read argument 2 instead.
  Application::setTargetFrameRate(static_cast<int>(c.Integer(1)));
  return 0;
}
int AppSystemLanguage(CallContext& c) { return c.Push(Application::systemLanguage()); }
int AppQuit(CallContext&) {
  Application::Quit();
  return 0;
}
int AppOpenUrl(CallContext& c) {
  Application::OpenURL(c.String(1));
  return 0;
}

// --- SystemInfo ---

int InfoModel(CallContext& c) { return c.Push(SystemInfo::deviceModel()); }
int InfoName(CallContext& c) { return c.Push(SystemInfo::deviceName()); }
// Handheld (1) on the phone platform, Desktop (3) elsewhere.
int InfoType(CallContext& c) { return c.Push(Application::platform() == RuntimePlatform::Android ? 1 : 3); }
int InfoOs(CallContext& c) { return c.Push(SystemInfo::operatingSystem()); }
// The count comes from the native Application class, although scripts find it under
// engine.SystemInfo.
int InfoProcessors(CallContext& c) { return c.Push(Application::processorCount()); }
int InfoMemory(CallContext& c) { return c.Push(SystemInfo::systemMemorySize()); }
int InfoGraphics(CallContext& c) { return c.Push(SystemInfo::graphicsDeviceName()); }
// The ASTC formats are the ones the device is asked about; every other format reads as unsupported.
int InfoSupportsFormat(CallContext& c) {
  // Must stay equal to the number registered for ASTC_RGB_4x4, since the index into the native
  // formats is counted from it.
  constexpr int kFirstAstc = 48;  // engine.TextureFormat.ASTC_RGB_4x4; the twelve ASTC formats follow
  const auto number = c.Integer(1);
  // Turns a script number into a native enumerator: 48 gives 0, 50 (ASTC_RGB_6x6) gives 2 and 59
  // gives 11. This works only while the native TextureFormat lists its formats in the same order
  // as the script enumeration.
  const auto index = number - kFirstAstc;
  // The range is tested before the cast, so a number outside the native enumeration is not passed
  // on. ETC_RGB4, for example, is 34, giving index -14 and the answer false.
  if (index < 0 || index >= static_cast<int>(TextureFormat::Count)) return c.Push(false);
  return c.Push(SystemInfo::SupportsTextureFormat(static_cast<TextureFormat>(index)));
}

// --- Screen, Display, Resolution ---

void PushResolution(lua_State* L, int width, int height, int refreshRate) {
  // Sized for no array part and three named fields. After each push the table sits at -2, and
  // lua_setfield pops the value again, so the table ends up on top.
  lua_createtable(L, 0, 3);
  lua_pushinteger(L, width);
  lua_setfield(L, -2, "width");
  lua_pushinteger(L, height);
  lua_setfield(L, -2, "height");
  lua_pushinteger(L, refreshRate);
  lua_setfield(L, -2, "refreshRate");
}

// A fixed figure, not read from the screen. It serves both currentResolution and a Resolution
// built without a rate.
constexpr int kRefreshRate = 60;

int ScreenWidth(CallContext& c) { return c.Push(Screen::width()); }
int ScreenHeight(CallContext& c) { return c.Push(Screen::height()); }
int ScreenDpi(CallContext& c) { return c.Push(static_cast<double>(Screen::dpi())); }
int ScreenSleep(CallContext& c) { return c.Push(Screen::sleepTimeout()); }
int ScreenSetSleep(CallContext& c) {
  Screen::setSleepTimeout(static_cast<int>(c.Integer(1)));
  return 0;
}
// Portrait (1) when the screen is at least as tall as wide, else LandscapeLeft (3).
int ScreenOrientation(CallContext& c) { return c.Push(Screen::height() >= Screen::width() ? 1 : 3); }
int ScreenCurrentResolution(CallContext& c) {
  // Builds a new table on each read, so a resolution kept by a script does not follow later calls
  // to SetResolution.
  PushResolution(c.state(), Screen::width(), Screen::height(), kRefreshRate);
  return 1;
}
// SetResolution(width, height, fullScreen): the full-screen flag has no meaning headless.
int ScreenSetResolution(CallContext& c) {
  const auto width = c.Integer(1), height = c.Integer(2);
  // Both sizes are tested before Screen is touched, so a refused call leaves the old resolution in
  // place. A call with 1280 and 0 throws "SetResolution: 1280x0 is not a screen size".
  if (width <= 0 || height <= 0)
    throw std::runtime_error("SetResolution: " + std::to_string(width) + "x" + std::to_string(height) +
                             " is not a screen size");
  Screen::setResolution(static_cast<int>(width), static_cast<int>(height));
  return 0;
}

int NewResolution(CallContext& c) {
  // Each argument has its own default when nil: with all three nil the result is 0x0 at 60, and
  // with 1920 and 1080 alone it is 1920x1080 at 60. Sizes are not checked as in SetResolution,
  // because this only fills a table and sets nothing.
  PushResolution(c.state(), c.IsNil(1) ? 0 : static_cast<int>(c.Integer(1)),
                 c.IsNil(2) ? 0 : static_cast<int>(c.Integer(2)),
                 c.IsNil(3) ? kRefreshRate : static_cast<int>(c.Integer(3)));
  return 1;
}

// The one display of the device: the screen the client draws to.
struct DisplayInfo {};
// Carries no data; only its address is handed to scripts. Being a namespace-scope object it lives
// as long as the program, so the pointer given to PushObject does not dangle while scripts run.
DisplayInfo theDisplay;

int DisplayMain(CallContext& c) { return c.PushObject(&theDisplay); }
int DisplayList(CallContext& c) {
  lua_State* L = c.state();
  lua_createtable(L, 1, 0);
  c.PushObject(&theDisplay);
  // Relies on PushObject having left one value on top, with the list at -2. lua_rawseti stores
  // that value at index 1, the start of a Lua array, and pops it, leaving the list as the result.
  lua_rawseti(L, -2, 1);
  return 1;
}
// Does not look at the display object it is called on; the size is that of Screen. The system and
// rendering widths share this function and therefore agree at all times.
int DisplayWidth(CallContext& c) { return c.Push(Screen::width()); }
int DisplayHeight(CallContext& c) { return c.Push(Screen::height()); }

// --- RenderSettings, QualitySettings ---

template <bool* Field>
int GetBool(CallContext& c) {
  // The address of the setting is a template argument, so each property gets a plain function of
  // its own and needs no captured state. This works because the settings are static members.
  return c.Push(*Field);
}
template <bool* Field>
int SetBool(CallContext& c) {
  *Field = c.Bool(1);
  return 0;
}
template <float* Field>
int GetFloat(CallContext& c) {
  return c.Push(static_cast<double>(*Field));
}
// Lua numbers are doubles and the field is a float, so a value may come back slightly changed:
// after writing 0.1 a script reads about 0.1000000015, and an exact comparison with 0.1 fails.
template <float* Field>
int SetFloat(CallContext& c) {
  *Field = static_cast<float>(c.Number(1));
  return 0;
}
template <int* Field>
int GetInt(CallContext& c) {
  return c.Push(*Field);
}
template <int* Field>
int SetInt(CallContext& c) {
  *Field = static_cast<int>(c.Integer(1));
  return 0;
}
template <engine::Color* Field>
int GetColor(CallContext& c) {
  return PushColor(c, *Field);
}
template <engine::Color* Field>
int SetColor(CallContext& c) {
  *Field = ColorArg(c, 1);
  return 0;
}

int QualityNames(CallContext& c) {
  lua_State* L = c.state();
  // Bound by reference, so the list is not copied; lua_pushstring makes Lua's own copy of each
  // text, and the table does not depend on the native strings afterwards.
  const auto& names = QualitySettings::names();
  lua_createtable(L, static_cast<int>(names.size()), 0);
  for (std::size_t i = 0; i < names.size(); ++i) {
    lua_pushstring(L, names[i].c_str());
    // Lua arrays start at 1, so names[0] goes to index 1. An empty list gives an empty table, not
    // nil.
    lua_rawseti(L, -2, static_cast<int>(i + 1));
  }
  return 1;
}
int QualityGetLevel(CallContext& c) { return c.Push(QualitySettings::GetQualityLevel()); }
int QualitySetLevel(CallContext& c) {
  // A nil second argument counts as true, so SetQualityLevel(2) is passed on as (2, true). Only an
  // explicit second argument can turn the flag off.
  QualitySettings::SetQualityLevel(static_cast<int>(c.Integer(1)), c.IsNil(2) ? true : c.Bool(2));
  return 0;
}

}  // namespace

// Of these properties only targetFrameRate is registered with a setter; the rest have a getter
// alone.
void RegisterEngineApplication(ClassRegistry& r) {
  r.StaticClass("engine.Application")
      .StaticProperty("platform", &AppPlatform)
      .StaticProperty("isMobilePlatform", &AppIsMobile)
      .StaticProperty("version", &AppVersion)
      .StaticProperty("identifier", &AppIdentifier)
      .StaticProperty("persistentDataPath", &AppPersistentDataPath)
      .StaticProperty("dataPath", &AppDataPath)
      .StaticProperty("absoluteURL", &AppAbsoluteUrl)
      .StaticProperty("internetReachability", &AppReachability)
      .StaticProperty("targetFrameRate", &AppTargetFrameRate, &AppSetTargetFrameRate)
      .StaticProperty("systemLanguage", &AppSystemLanguage)
      .Method("Quit", &AppQuit)
      .Method("OpenURL", &AppOpenUrl);
}

void RegisterEngineSystemInfo(ClassRegistry& r) {
  r.StaticClass("engine.SystemInfo")
      .StaticProperty("deviceModel", &InfoModel)
      .StaticProperty("deviceName", &InfoName)
      .StaticProperty("deviceType", &InfoType)
      .StaticProperty("operatingSystem", &InfoOs)
      .StaticProperty("processorCount", &InfoProcessors)
      .StaticProperty("systemMemorySize", &InfoMemory)
      .StaticProperty("graphicsDeviceName", &InfoGraphics)
      .Method("SupportsTextureFormat", &InfoSupportsFormat);
}

// Registered with Class and not StaticClass because scripts hold display objects: main and
// displays belong to the class, the four sizes to an object.
void RegisterEngineDisplay(ClassRegistry& r) {
  r.Class<DisplayInfo>("engine.Display")
      .StaticProperty("main", &DisplayMain)
      .StaticProperty("displays", &DisplayList)
      .Property("systemWidth", &DisplayWidth)
      .Property("systemHeight", &DisplayHeight)
      .Property("renderingWidth", &DisplayWidth)
      .Property("renderingHeight", &DisplayHeight);
}

// Width and height have no setters; a script changes them together through SetResolution, which
// checks both.
void RegisterEngineScreen(ClassRegistry& r) {
  r.StaticClass("engine.Screen")
      .StaticProperty("width", &ScreenWidth)
      .StaticProperty("height", &ScreenHeight)
      .StaticProperty("dpi", &ScreenDpi)
      .StaticProperty("sleepTimeout", &ScreenSleep, &ScreenSetSleep)
      .StaticProperty("orientation", &ScreenOrientation)
      .StaticProperty("currentResolution", &ScreenCurrentResolution)
      .Method("SetResolution", &ScreenSetResolution);
}

// Each getter and setter pair must name the same field, as nothing ties the two template arguments
// together. A mismatch of the same type would still compile.
void RegisterEngineRenderSettings(ClassRegistry& r) {
  r.StaticClass("engine.RenderSettings")
      .StaticProperty("fog", &GetBool<&RenderSettings::fog>, &SetBool<&RenderSettings::fog>)
      .StaticProperty("fogColor", &GetColor<&RenderSettings::fogColor>, &SetColor<&RenderSettings::fogColor>)
      .StaticProperty("fogDensity", &GetFloat<&RenderSettings::fogDensity>,
                      &SetFloat<&RenderSettings::fogDensity>)
      .StaticProperty("fogStartDistance", &GetFloat<&RenderSettings::fogStartDistance>,
                      &SetFloat<&RenderSettings::fogStartDistance>)
      .StaticProperty("fogEndDistance", &GetFloat<&RenderSettings::fogEndDistance>,
                      &SetFloat<&RenderSettings::fogEndDistance>)
      .StaticProperty("ambientLight", &GetColor<&RenderSettings::ambientLight>,
                      &SetColor<&RenderSettings::ambientLight>);
}

// The quality level is reached through two methods, because setting it takes a second argument;
// the single settings are ordinary properties bound straight to their fields.
void RegisterEngineQualitySettings(ClassRegistry& r) {
  r.StaticClass("engine.QualitySettings")
      .StaticProperty("names", &QualityNames)
      .Method("GetQualityLevel", &QualityGetLevel)
      .Method("SetQualityLevel", &QualitySetLevel)
      .StaticProperty("vSyncCount", &GetInt<&QualitySettings::vSyncCount>,
                      &SetInt<&QualitySettings::vSyncCount>)
      .StaticProperty("antiAliasing", &GetInt<&QualitySettings::antiAliasing>,
                      &SetInt<&QualitySettings::antiAliasing>)
      .StaticProperty("shadowDistance", &GetFloat<&QualitySettings::shadowDistance>,
                      &SetFloat<&QualitySettings::shadowDistance>)
      .StaticProperty("lodBias", &GetFloat<&QualitySettings::lodBias>, &SetFloat<&QualitySettings::lodBias>)
      .StaticProperty("masterTextureLimit", &GetInt<&QualitySettings::masterTextureLimit>,
                      &SetInt<&QualitySettings::masterTextureLimit>);
}

// The constructor returns a plain table, so no properties are registered here; width, height and
// refreshRate are fields of that table.
void RegisterEngineResolution(ClassRegistry& r) {
  r.StaticClass("engine.Resolution").Constructor(&NewResolution);
}

}  // namespace engine::lua
