// The engine's enumerations that hold no native state: wrapping, anchoring, render and scale
// modes, spaces, platforms, languages, device types, thread priorities, orientations, texture
// settings, key codes, touch phases, animation play and queue modes, particle curve and gradient
// modes. Numbers are the engine's own, so scripts may compare them with values from native members.
#include "platform/lua/engine_classes.h"
#include "platform/lua/lua_enum.h"

namespace engine::lua {

// The two-value modes run in the opposite order to the single ones: TwoCurves is 2 and
// TwoConstants is 3, although Constant comes before Curve.
void RegisterEngineParticleSystemCurveMode(ClassRegistry& r) {
  RegisterEnum(r, "engine.ParticleSystemCurveMode",
               {{"Constant", 0}, {"Curve", 1}, {"TwoCurves", 2}, {"TwoConstants", 3}});
}

// Here TwoColors is 2 and TwoGradients 3, so the numbers do not line up in meaning with the curve
// modes, where 2 stands for the pair of curves.
void RegisterEngineParticleSystemGradientMode(ClassRegistry& r) {
  RegisterEnum(r, "engine.ParticleSystemGradientMode",
               {{"Color", 0}, {"Gradient", 1}, {"TwoColors", 2}, {"TwoGradients", 3}, {"RandomColor", 4}});
}

// The numbers are not consecutive: StopAll is 4, so a script cannot treat the mode as a 0 or 1
// flag.
void RegisterEnginePlayMode(ClassRegistry& r) {
  RegisterEnum(r, "engine.PlayMode", {{"StopSameLayer", 0}, {"StopAll", 4}});
}

// There is no mode with number 1; PlayNow is 2.
void RegisterEngineQueueMode(ClassRegistry& r) {
  RegisterEnum(r, "engine.QueueMode", {{"CompleteOthers", 0}, {"PlayNow", 2}});
}

// The keys from Backspace to Z use ASCII codes, and letters take the lower-case ones: A is 97, the
// code of "a", not 65. Digits follow from Alpha0 at 48, so Alpha7 is 48 + 7 = 55. Arrows and mouse
// buttons lie above the ASCII range, with button n at 323 + n, so Mouse2 is 325.
void RegisterEngineKeyCode(ClassRegistry& r) {
  RegisterEnum(
      r, "engine.KeyCode",
      {{"None", 0},        {"Backspace", 8}, {"Tab", 9},       {"Return", 13},     {"Escape", 27},
       {"Space", 32},      {"Alpha0", 48},   {"Alpha1", 49},   {"Alpha2", 50},     {"Alpha3", 51},
       {"Alpha4", 52},     {"Alpha5", 53},   {"Alpha6", 54},   {"Alpha7", 55},     {"Alpha8", 56},
       {"Alpha9", 57},     {"A", 97},        {"B", 98},        {"C", 99},          {"D", 100},
       {"E", 101},         {"F", 102},       {"G", 103},       {"H", 104},         {"I", 105},
       {"J", 106},         {"K", 107},       {"L", 108},       {"M", 109},         {"N", 110},
       {"O", 111},         {"P", 112},       {"Q", 113},       {"R", 114},         {"S", 115},
       {"T", 116},         {"U", 117},       {"V", 118},       {"W", 119},         {"X", 120},
       {"Y", 121},         {"Z", 122},       {"UpArrow", 273}, {"DownArrow", 274}, {"RightArrow", 275},
       {"LeftArrow", 276}, {"Mouse0", 323},  {"Mouse1", 324},  {"Mouse2", 325},    {"Mouse3", 326},
       {"Mouse4", 327},    {"Mouse5", 328},  {"Mouse6", 329}});
}

void RegisterEngineTouchPhase(ClassRegistry& r) {
  RegisterEnum(r, "engine.TouchPhase",
               {{"Began", 0}, {"Moved", 1}, {"Stationary", 2}, {"Ended", 3}, {"Canceled", 4}});
}

// Once and Clamp share the number 1, so a script cannot tell them apart by value, and a number
// cannot be turned back into one certain name. The later modes double: 2, 4, 8.
void RegisterEngineWrapMode(ClassRegistry& r) {
  RegisterEnum(
      r, "engine.WrapMode",
      {{"Default", 0}, {"Once", 1}, {"Clamp", 1}, {"Loop", 2}, {"PingPong", 4}, {"ClampForever", 8}});
}

// Numbered row by row, three to a row: row * 3 + column, both from 0. MiddleRight is 1 * 3 + 2 =
// 5, so scripts can split an anchor by dividing by 3.
void RegisterEngineTextAnchor(ClassRegistry& r) {
  RegisterEnum(r, "engine.TextAnchor",
               {{"UpperLeft", 0},
                {"UpperCenter", 1},
                {"UpperRight", 2},
                {"MiddleLeft", 3},
                {"MiddleCenter", 4},
                {"MiddleRight", 5},
                {"LowerLeft", 6},
                {"LowerCenter", 7},
                {"LowerRight", 8}});
}

void RegisterEngineRenderMode(ClassRegistry& r) {
  RegisterEnum(r, "engine.RenderMode",
               {{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2}});
}

void RegisterEngineScaleMode(ClassRegistry& r) {
  RegisterEnum(r, "engine.ScaleMode", {{"StretchToFill", 0}, {"ScaleAndCrop", 1}, {"ScaleToFit", 2}});
}

void RegisterEngineSpace(ClassRegistry& r) { RegisterEnum(r, "engine.Space", {{"World", 0}, {"Self", 1}}); }

// The list has gaps, so it cannot be walked as a plain range. Of these numbers
// Application.platform produces only 11 and 13; otherwise it gives -1, which has no name here.
void RegisterEngineRuntimePlatform(ClassRegistry& r) {
  RegisterEnum(r, "engine.RuntimePlatform",
               {{"OSXEditor", 0},
                {"OSXPlayer", 1},
                {"WindowsPlayer", 2},
                {"WindowsEditor", 7},
                {"IPhonePlayer", 8},
                {"Android", 11},
                {"LinuxPlayer", 13},
                {"LinuxEditor", 16}});
}

// Unknown is the last number, 42, and not 0, which is Afrikaans; a zero must not be taken for "no
// language". Chinese has three entries, 6, 40 and 41, so a test against 6 alone misses the
// simplified and traditional ones.
void RegisterEngineSystemLanguage(ClassRegistry& r) {
  RegisterEnum(r, "engine.SystemLanguage",
               {{"Afrikaans", 0},
                {"Arabic", 1},
                {"Basque", 2},
                {"Belarusian", 3},
                {"Bulgarian", 4},
                {"Catalan", 5},
                {"Chinese", 6},
                {"Czech", 7},
                {"Danish", 8},
                {"Dutch", 9},
                {"English", 10},
                {"Estonian", 11},
                {"Faroese", 12},
                {"Finnish", 13},
                {"French", 14},
                {"German", 15},
                {"Greek", 16},
                {"Hebrew", 17},
                {"Hungarian", 18},
                {"Icelandic", 19},
                {"Indonesian", 20},
                {"Italian", 21},
                {"Japanese", 22},
                {"Korean", 23},
                {"Latvian", 24},
                {"Lithuanian", 25},
                {"Norwegian", 26},
                {"Polish", 27},
                {"Portuguese", 28},
                {"Romanian", 29},
                {"Russian", 30},
                {"SerboCroatian", 31},
                {"Slovak", 32},
                {"Slovenian", 33},
                {"Spanish", 34},
                {"Swedish", 35},
                {"Thai", 36},
                {"Turkish", 37},
                {"Ukrainian", 38},
                {"Vietnamese", 39},
                {"ChineseSimplified", 40},
                {"ChineseTraditional", 41},
                {"Unknown", 42}});
}

// SystemInfo.deviceType answers only with 1 or 3 from this list, chosen by platform.
void RegisterEngineDeviceType(ClassRegistry& r) {
  RegisterEnum(r, "engine.DeviceType", {{"Unknown", 0}, {"Handheld", 1}, {"Console", 2}, {"Desktop", 3}});
}

// The number 3 is skipped: High is 4, directly after Normal at 2.
void RegisterEngineThreadPriority(ClassRegistry& r) {
  RegisterEnum(r, "engine.ThreadPriority", {{"Low", 0}, {"BelowNormal", 1}, {"Normal", 2}, {"High", 4}});
}

// Screen.orientation works out its answer from the screen's shape and so gives only Portrait (1)
// or LandscapeLeft (3). A square screen counts as Portrait.
void RegisterEngineScreenOrientation(ClassRegistry& r) {
  RegisterEnum(r, "engine.ScreenOrientation",
               {{"Unknown", 0},
                {"Portrait", 1},
                {"PortraitUpsideDown", 2},
                {"LandscapeLeft", 3},
                {"LandscapeRight", 4},
                {"AutoRotation", 5}});
}

void RegisterEngineFilterMode(ClassRegistry& r) {
  RegisterEnum(r, "engine.FilterMode", {{"Point", 0}, {"Bilinear", 1}, {"Trilinear", 2}});
}

// Clamp is 1 here as in engine.WrapMode, but Repeat is 0 while Loop there is 2, so the two
// enumerations are not interchangeable.
void RegisterEngineTextureWrapMode(ClassRegistry& r) {
  RegisterEnum(r, "engine.TextureWrapMode", {{"Repeat", 0}, {"Clamp", 1}, {"Mirror", 2}, {"MirrorOnce", 3}});
}

// The ASTC entries must stay consecutive from 48, as SupportsTextureFormat subtracts 48 to find
// the native format. The six RGB block sizes come first and the RGBA ones follow in the same
// order, so each RGBA number is its RGB partner plus 6: 50 and 56 for 6x6. The earlier entries
// have gaps and are not used in that calculation.
void RegisterEngineTextureFormat(ClassRegistry& r) {
  RegisterEnum(r, "engine.TextureFormat",
               {{"Alpha8", 1},
                {"ARGB4444", 2},
                {"RGB24", 3},
                {"RGBA32", 4},
                {"ARGB32", 5},
                {"RGB565", 7},
                {"R16", 9},
                {"DXT1", 10},
                {"DXT5", 12},
                {"RGBA4444", 13},
                {"BGRA32", 14},
                {"ETC_RGB4", 34},
                {"ETC2_RGBA8", 47},
                {"ASTC_RGB_4x4", 48},
                {"ASTC_RGB_5x5", 49},
                {"ASTC_RGB_6x6", 50},
                {"ASTC_RGB_8x8", 51},
                {"ASTC_RGB_10x10", 52},
                {"ASTC_RGB_12x12", 53},
                {"ASTC_RGBA_4x4", 54},
                {"ASTC_RGBA_5x5", 55},
                {"ASTC_RGBA_6x6", 56},
                {"ASTC_RGBA_8x8", 57},
                {"ASTC_RGBA_10x10", 58},
                {"ASTC_RGBA_12x12", 59}});
}

}  // namespace engine::lua
