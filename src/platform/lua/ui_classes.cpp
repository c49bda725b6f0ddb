// The UI toolkit's widgets for scripts: rectangles, widgets and their geometry, labels, sprites,
// textures, panels, and the placement components (anchors, stretch, root).
#include "platform/lua/ui_classes.h"

#include <lua.hpp>

#include "platform/lua/field_access.h"
#include "platform/lua/lua_enum.h"
#include "platform/scene/transform.h"
#include "platform/ui/ui_anchor.h"
#include "platform/ui/ui_geometry.h"
#include "platform/ui/ui_label.h"
#include "platform/ui/ui_panel.h"
#include "platform/ui/ui_root.h"
#include "platform/ui/ui_sprite.h"
#include "platform/ui/ui_texture.h"

namespace engine::lua {

namespace {

// Exposes the widget side of the UI toolkit to Lua. The small handlers in the anonymous namespace
// take a CallContext, fetch the receiver with Self, convert the arguments that follow it and
// return the number of Lua results. The Register functions further down bind those handlers to
// script names, or use the Get, Set and Call0 templates where a member needs no special treatment.
// Order matters for the Base links: UIRect has to be registered before UIWidget and UIPanel, and
// UIWidget before UILabel, UISprite and UITexture. Enumerations are registered on their own, under
// dotted names.
int RectAlpha(CallContext& c) { return c.Push(c.Self<UIRect>().rectAlpha()); }

int WidgetWidth(CallContext& c) { return c.Push(c.Self<UIWidget>().width); }
// Passes the current height along and calls SetDimensions instead of writing the field, so a width
// assigned by a script takes the same path as an explicit resize. On a 100 by 40 widget, width =
// 60 becomes SetDimensions(60, 40).
int WidgetSetWidth(CallContext& c) {
  UIWidget& w = c.Self<UIWidget>();
  w.SetDimensions(static_cast<int>(c.Integer(2)), w.height);
  return 0;
}
int WidgetHeight(CallContext& c) { return c.Push(c.Self<UIWidget>().height); }
// Mirror of the width setter: the present width goes back in unchanged, so height = 20 on a 60 by
// 40 widget becomes SetDimensions(60, 20). A script that changes both sizes causes two resizes
// this way, and just one through the SetDimensions method.
int WidgetSetHeight(CallContext& c) {
  UIWidget& w = c.Self<UIWidget>();
  w.SetDimensions(w.width, static_cast<int>(c.Integer(2)));
  return 0;
}
int WidgetAlpha(CallContext& c) { return c.Push(c.Self<UIWidget>().alpha()); }
// The Lua number is narrowed to float and passed on without a range check here, so a value outside
// 0 to 1 reaches set_alpha as given.
int WidgetSetAlpha(CallContext& c) {
  c.Self<UIWidget>().set_alpha(static_cast<float>(c.Number(2)));
  return 0;
}
// Both sizes are read without a nil test, so neither has a default here; the script passes width
// first, then height.
int WidgetSetDimensions(CallContext& c) {
  c.Self<UIWidget>().SetDimensions(static_cast<int>(c.Integer(2)), static_cast<int>(c.Integer(3)));
  return 0;
}
// The four corners as an array of vectors: bottom-left, top-left, top-right, bottom-right.
int WidgetLocalCorners(CallContext& c) {
  lua_State* L = c.state();
  // The corners are fetched once, before the loop, so the four vectors in the table belong to the
  // same state of the widget.
  const auto corners = c.Self<UIWidget>().localCorners();
  lua_createtable(L, 4, 0);
  for (int i = 0; i < 4; ++i) {
    PushVector(c, corners[static_cast<std::size_t>(i)]);
    // lua_rawseti pops the vector on top and stores it in the table just below it, at -2, which
    // leaves the table on top for the next round. Lua arrays start at 1, so corner 0 (bottom-left)
    // goes to key 1 and corner 3 (bottom-right) to key 4.
    lua_rawseti(L, -2, i + 1);
  }
  return 1;
}

// A geometry made by a script belongs to no widget: it is held by a shared_ptr handed to Lua, and
// a widget comes in only as the argument of Fill.
int NewGeometry(CallContext& c) { return c.PushOwned(std::make_shared<UIGeometry>()); }
int GeometryFill(CallContext& c) {
  UIWidget* w = c.Object<UIWidget>(2);
  // This test has to stay ahead of the Fill call, which dereferences the pointer. Argument 1 is
  // the geometry itself, hence number 2 in the message.
  if (w == nullptr) throw std::runtime_error("bad argument #2 (UIWidget expected)");
  // The region is optional: nil or nothing in argument 3 stands for {0, 0, 1, 1}, and Vector4Arg
  // runs only when a value was given.
  c.Self<UIGeometry>().Fill(*w, c.IsNil(3) ? Vector4{0, 0, 1, 1} : Vector4Arg(c, 3));
  return 0;
}
int GeometryHasVertices(CallContext& c) { return c.Push(c.Self<UIGeometry>().hasVertices()); }
int GeometryVertexCount(CallContext& c) {
  return c.Push(static_cast<int>(c.Self<UIGeometry>().verts.size()));
}
// Reads one vertex by its Lua position, counted from 1. With four vertices, 1 to 4 map to verts[0]
// to verts[3], while 0 and 5 give an empty value instead of an error, so a script can loop until
// nothing comes back.
int GeometryVertex(CallContext& c) {
  const auto& verts = c.Self<UIGeometry>().verts;
  const auto i = c.Integer(2);
  // The range is checked on the signed 64-bit value before the cast below; a negative index cast
  // to size_t first would turn into a huge offset.
  if (i < 1 || i > static_cast<std::int64_t>(verts.size())) return c.Push(LuaValue{});
  return PushVector(c, verts[static_cast<std::size_t>(i - 1)]);
}

// Arabic is a static member of UILabel, shared by all labels, so no receiver is fetched. The
// per-label field is isArabic, bound separately.
int LabelArabic(CallContext& c) { return c.Push(UILabel::Arabic); }
int LabelSetArabic(CallContext& c) {
  // The new value sits at index 1, not 2, because a static property has no receiver in front of
  // it.
  UILabel::Arabic = c.Bool(1);
  return 0;
}
// Nothing is returned to the script; the text is available through the read-only processedText
// property.
int LabelProcessText(CallContext& c) {
  c.Self<UILabel>().ProcessText();
  return 0;
}

// Read through an accessor and bound without a setter, unlike baseClipRegion and clipOffset, which
// scripts can assign.
int PanelFinalClipRegion(CallContext& c) { return PushVector4(c, c.Self<UIPanel>().finalClipRegion()); }
int RootActiveHeight(CallContext& c) { return c.Push(c.Self<UIRoot>().activeHeight()); }
int RootPixelSizeAdjustment(CallContext& c) { return c.Push(c.Self<UIRoot>().pixelSizeAdjustment()); }

}  // namespace

// Here alpha has a getter only. UIWidget and UIPanel each bind the same name again with a setter,
// so it can be assigned on those classes but not on a plain UIRect.
void RegisterUIRect(ClassRegistry& r) {
  EngineClass<UIRect>(r, "UIRect").Base<MonoBehaviour>().Property("alpha", &RectAlpha);
}

// The size and alpha go through the handlers above because they use methods of the widget; the
// remaining writable properties are bound straight to members. localCorners builds a new table at
// each read, so a script that needs several corners should keep the table in a local, and changes
// to that table do not move the widget.
void RegisterUIWidget(ClassRegistry& r) {
  EngineClass<UIWidget>(r, "UIWidget")
      .Base<UIRect>()
      .Property("width", &WidgetWidth, &WidgetSetWidth)
      .Property("height", &WidgetHeight, &WidgetSetHeight)
      .Property("alpha", &WidgetAlpha, &WidgetSetAlpha)
      .Property("pivot", &Get<&UIWidget::pivot>, &Set<&UIWidget::pivot>)
      .Property("color", &Get<&UIWidget::color>, &Set<&UIWidget::color>)
      .Property("depth", &Get<&UIWidget::depth>, &Set<&UIWidget::depth>)
      .Property("keepAspectRatio", &Get<&UIWidget::keepAspectRatio>, &Set<&UIWidget::keepAspectRatio>)
      .Property("aspectRatio", &Get<&UIWidget::aspectRatio>, &Set<&UIWidget::aspectRatio>)
      .Property("localCorners", &WidgetLocalCorners)
      .Method("SetDimensions", &WidgetSetDimensions);
}

// Values run row by row from the top, three to a row, so a value is row * 3 + column: Center is 1
// * 3 + 1 = 4 and Bottom is 2 * 3 + 1 = 7. UIAnchor.Side uses the same names with other numbers,
// so the two cannot be exchanged.
void RegisterUIWidgetPivot(ClassRegistry& r) {
  RegisterEnum(r, "UIWidget.Pivot",
               {{"TopLeft", 0},
                {"Top", 1},
                {"TopRight", 2},
                {"Left", 3},
                {"Center", 4},
                {"Right", 5},
                {"BottomLeft", 6},
                {"Bottom", 7},
                {"BottomRight", 8}});
}

// The numbers are literals, not taken from the C++ enumeration, so a change to its order has to be
// repeated here. The same holds for the other enumerations in these files.
void RegisterUIWidgetAspectRatioSource(ClassRegistry& r) {
  RegisterEnum(r, "UIWidget.AspectRatioSource", {{"Free", 0}, {"BasedOnWidth", 1}, {"BasedOnHeight", 2}});
}

// Registered with r.Class and a constructor, without a base, because scripts create geometries
// themselves; the component classes here go through EngineClass and bind no constructor.
void RegisterUIGeometry(ClassRegistry& r) {
  r.Class<UIGeometry>("UIGeometry")
      .Constructor(&NewGeometry)
      .Method("Fill", &GeometryFill)
      .Method("Clear", &Call0<&UIGeometry::Clear>)
      .Method("GetVertex", &GeometryVertex)
      .Property("hasVertices", &GeometryHasVertices)
      .Property("vertexCount", &GeometryVertexCount);
}

// Needs UIWidget to be registered already. Font is looked up by its C++ type, not its script name,
// so a registration made earlier under whatever name is kept and no second one is added.
void RegisterUILabel(ClassRegistry& r) {
  // The dynamic font a label names; registered here when the engine list has not.
  if (r.Find(typeid(Font)) == nullptr) EngineClass<Font>(r, "engine.Font").Base<engine::Object>();
  // trueTypeFont and processedText are bound without setters, so scripts can only read them.
  // Arabic is the one static entry and affects the class as a whole.
  EngineClass<UILabel>(r, "UILabel")
      .Base<UIWidget>()
      .Property("text", &Get<&UILabel::text>, &Set<&UILabel::text>)
      .Property("fontName", &Get<&UILabel::fontName>, &Set<&UILabel::fontName>)
      .Property("fontSize", &Get<&UILabel::fontSize>, &Set<&UILabel::fontSize>)
      .Property("trueTypeFont", &Get<&UILabel::trueTypeFont>)
      .Property("overflowMethod", &Get<&UILabel::overflowMethod>, &Set<&UILabel::overflowMethod>)
      .Property("effectStyle", &Get<&UILabel::effectStyle>, &Set<&UILabel::effectStyle>)
      .Property("effectColor", &Get<&UILabel::effectColor>, &Set<&UILabel::effectColor>)
      .Property("supportEmoji", &Get<&UILabel::supportEmoji>, &Set<&UILabel::supportEmoji>)
      .Property("isArabic", &Get<&UILabel::isArabic>, &Set<&UILabel::isArabic>)
      .Property("processedText", &Get<&UILabel::processedText>)
      .StaticProperty("Arabic", &LabelArabic, &LabelSetArabic)
      .Method("ProcessText", &LabelProcessText);
}

void RegisterUILabelOverflow(ClassRegistry& r) {
  RegisterEnum(r, "UILabel.Overflow",
               {{"ShrinkContent", 0}, {"ClampContent", 1}, {"ResizeFreely", 2}, {"ResizeHeight", 3}});
}

void RegisterUILabelEffect(ClassRegistry& r) {
  RegisterEnum(r, "UILabel.Effect", {{"None", 0}, {"Shadow", 1}, {"Outline", 2}, {"Outline8", 3}});
}

// Size, colour and alpha come from the UIWidget base; only what a sprite adds is listed.
// MakePixelPerfect takes no arguments and is bound directly with Call0.
void RegisterUISprite(ClassRegistry& r) {
  EngineClass<UISprite>(r, "UISprite")
      .Base<UIWidget>()
      .Property("atlas", &Get<&UISprite::atlas>, &Set<&UISprite::atlas>)
      .Property("spriteName", &Get<&UISprite::spriteName>, &Set<&UISprite::spriteName>)
      .Property("type", &Get<&UISprite::type>, &Set<&UISprite::type>)
      .Property("fillAmount", &Get<&UISprite::fillAmount>, &Set<&UISprite::fillAmount>)
      .Property("fillDirection", &Get<&UISprite::fillDirection>, &Set<&UISprite::fillDirection>)
      .Property("invert", &Get<&UISprite::invert>, &Set<&UISprite::invert>)
      .Method("MakePixelPerfect", &Call0<&UISprite::MakePixelPerfect>);
}

void RegisterUISpriteType(ClassRegistry& r) {
  RegisterEnum(r, "UISprite.Type",
               {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}, {"Advanced", 4}});
}

// UIProgressBar has a FillDirection of its own with different meanings: 1 is Vertical here but
// RightToLeft there.
void RegisterUISpriteFillDirection(ClassRegistry& r) {
  RegisterEnum(r, "UISprite.FillDirection",
               {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}});
}

// mainTexture can be read but not replaced by a script, while uvRect can be assigned.
void RegisterUITexture(ClassRegistry& r) {
  EngineClass<UITexture>(r, "UITexture")
      .Base<UIWidget>()
      .Property("mainTexture", &Get<&UITexture::mainTexture>)
      .Property("uvRect", &Get<&UITexture::uvRect>, &Set<&UITexture::uvRect>)
      .Method("MakePixelPerfect", &Call0<&UITexture::MakePixelPerfect>);
}

// Built on UIRect and not on UIWidget, so width, height and pivot are not among a panel's
// properties. Its alpha and depth are bound to the panel's own members.
void RegisterUIPanel(ClassRegistry& r) {
  EngineClass<UIPanel>(r, "UIPanel")
      .Base<UIRect>()
      .Property("depth", &Get<&UIPanel::depth>, &Set<&UIPanel::depth>)
      .Property("alpha", &Get<&UIPanel::alpha>, &Set<&UIPanel::alpha>)
      .Property("clipping", &Get<&UIPanel::clipping>, &Set<&UIPanel::clipping>)
      .Property("baseClipRegion", &Get<&UIPanel::baseClipRegion>, &Set<&UIPanel::baseClipRegion>)
      .Property("clipOffset", &Get<&UIPanel::clipOffset>, &Set<&UIPanel::clipOffset>)
      .Property("clipSoftness", &Get<&UIPanel::clipSoftness>, &Set<&UIPanel::clipSoftness>)
      .Property("finalClipRegion", &PanelFinalClipRegion);
}

void RegisterUIPanelClipping(ClassRegistry& r) {
  RegisterEnum(r, "UIPanel.Clipping",
               {{"None", 0}, {"TextureMask", 1}, {"SoftClip", 2}, {"ConstrainButDontClip", 3}});
}

// Apply is offered as a method, so a script can request placement itself after changing the side
// or the offsets.
void RegisterUIAnchor(ClassRegistry& r) {
  EngineClass<UIAnchor>(r, "UIAnchor")
      .Base<MonoBehaviour>()
      .Property("container", &Get<&UIAnchor::container>, &Set<&UIAnchor::container>)
      .Property("side", &Get<&UIAnchor::side>, &Set<&UIAnchor::side>)
      .Property("relativeOffset", &Get<&UIAnchor::relativeOffset>, &Set<&UIAnchor::relativeOffset>)
      .Property("pixelOffset", &Get<&UIAnchor::pixelOffset>, &Set<&UIAnchor::pixelOffset>)
      .Property("runOnlyOnce", &Get<&UIAnchor::runOnlyOnce>, &Set<&UIAnchor::runOnlyOnce>)
      .Method("Apply", &Call0<&UIAnchor::Apply>);
}

// Values go clockwise round the edge from BottomLeft, with Center last: TopLeft is 2 here but 0 in
// UIWidget.Pivot.
void RegisterUIAnchorSide(ClassRegistry& r) {
  RegisterEnum(r, "UIAnchor.Side",
               {{"BottomLeft", 0},
                {"Left", 1},
                {"TopLeft", 2},
                {"Top", 3},
                {"TopRight", 4},
                {"Right", 5},
                {"BottomRight", 6},
                {"Bottom", 7},
                {"Center", 8}});
}

void RegisterUIStretch(ClassRegistry& r) {
  EngineClass<UIStretch>(r, "UIStretch")
      .Base<MonoBehaviour>()
      .Property("container", &Get<&UIStretch::container>, &Set<&UIStretch::container>)
      .Property("style", &Get<&UIStretch::style>, &Set<&UIStretch::style>)
      .Property("relativeSize", &Get<&UIStretch::relativeSize>, &Set<&UIStretch::relativeSize>)
      .Property("initialSize", &Get<&UIStretch::initialSize>, &Set<&UIStretch::initialSize>)
      .Property("borderPadding", &Get<&UIStretch::borderPadding>, &Set<&UIStretch::borderPadding>)
      .Property("runOnlyOnce", &Get<&UIStretch::runOnlyOnce>, &Set<&UIStretch::runOnlyOnce>)
      .Method("Apply", &Call0<&UIStretch::Apply>);
}

// Although Both (3) equals Horizontal (1) plus Vertical (2), these are not flags: 5 is
// FillKeepingRatio, not BasedOnHeight combined with Horizontal.
void RegisterUIStretchStyle(ClassRegistry& r) {
  RegisterEnum(r, "UIStretch.Style",
               {{"None", 0},
                {"Horizontal", 1},
                {"Vertical", 2},
                {"Both", 3},
                {"BasedOnHeight", 4},
                {"FillKeepingRatio", 5},
                {"FitInternalKeepingRatio", 6}});
}

// activeHeight and pixelSizeAdjustment come from accessor methods and are read-only. The scaling
// settings are plain members, and UpdateScale is bound so that a script can call it after changing
// them.
void RegisterUIRoot(ClassRegistry& r) {
  EngineClass<UIRoot>(r, "UIRoot")
      .Base<MonoBehaviour>()
      .Property("scalingStyle", &Get<&UIRoot::scalingStyle>, &Set<&UIRoot::scalingStyle>)
      .Property("manualWidth", &Get<&UIRoot::manualWidth>, &Set<&UIRoot::manualWidth>)
      .Property("manualHeight", &Get<&UIRoot::manualHeight>, &Set<&UIRoot::manualHeight>)
      .Property("minimumHeight", &Get<&UIRoot::minimumHeight>, &Set<&UIRoot::minimumHeight>)
      .Property("maximumHeight", &Get<&UIRoot::maximumHeight>, &Set<&UIRoot::maximumHeight>)
      .Property("fitWidth", &Get<&UIRoot::fitWidth>, &Set<&UIRoot::fitWidth>)
      .Property("fitHeight", &Get<&UIRoot::fitHeight>, &Set<&UIRoot::fitHeight>)
      .Property("activeHeight", &RootActiveHeight)
      .Property("pixelSizeAdjustment", &RootPixelSizeAdjustment)
      .Method("UpdateScale", &Call0<&UIRoot::UpdateScale>);
}

void RegisterUIRootScaling(ClassRegistry& r) {
  RegisterEnum(r, "UIRoot.Scaling", {{"Flexible", 0}, {"Constrained", 1}, {"ConstrainedOnMobiles", 2}});
}

}  // namespace engine::lua
