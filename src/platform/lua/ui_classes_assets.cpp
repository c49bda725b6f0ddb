// The UI toolkit's drawing data for scripts: atlases and their sprite data, bitmap fonts with
// their text symbols, and flip-book sprite animation. Sprite data and symbols read as copies.
#include <lua.hpp>

#include "platform/assets/asset.h"
#include "platform/lua/field_access.h"
#include "platform/lua/ui_classes.h"
#include "platform/ui/bm_symbol.h"
#include "platform/ui/ui_atlas.h"
#include "platform/ui/ui_bitmap_font.h"
#include "platform/ui/ui_sprite_animation.h"

namespace engine::lua {

namespace {

// Gives scripts access to atlases, sprite data, bitmap fonts, text symbols and sprite animation.
// Atlases, fonts and animations are engine components on MonoBehaviour, while UISpriteData and
// BMSymbol are plain values that scripts can construct and own. Lookups hand out copies: to change
// an atlas entry, a script edits the copy from GetSprite and passes it to AddSprite, which writes
// it back by name. A lookup that finds nothing returns an empty value, not an error.
int AtlasGetSprite(CallContext& c) {
  const UISpriteData* d = c.Self<UIAtlas>().GetSprite(c.String(2));
  return d ? c.PushOwned(std::make_shared<UISpriteData>(*d)) : c.Push(LuaValue{});
}
// Returns the names in list order as a Lua array; an atlas without sprites gives an empty table,
// not nil.
int AtlasSpriteNames(CallContext& c) {
  lua_State* L = c.state();
  const auto& list = c.Self<UIAtlas>().spriteList;
  lua_createtable(L, static_cast<int>(list.size()), 0);
  int i = 0;
  for (const UISpriteData& d : list) {
    // The length is passed explicitly, so the name does not depend on a terminating zero, and Lua
    // keeps its own copy of the characters.
    lua_pushlstring(L, d.name.data(), d.name.size());
    // The counter is raised before use, so the first name lands at key 1, where Lua arrays begin.
    lua_rawseti(L, -2, ++i);
  }
  return 1;
}
// Adds a sprite, or replaces the one of the same name.
int AtlasAddSprite(CallContext& c) {
  UISpriteData* d = c.Object<UISpriteData>(2);
  // The pointer is dereferenced in the loop and in push_back, so a missing or unsuitable argument
  // has to be rejected first.
  if (d == nullptr) throw std::runtime_error("bad argument #2 (UISpriteData expected)");
  auto& list = c.Self<UIAtlas>().spriteList;
  for (UISpriteData& existing : list)
    if (existing.name == d->name) {
      // Overwrites the whole entry in place, so the sprite keeps its position in the list. The
      // value is copied, and later edits to the script's object do not reach the atlas until
      // AddSprite is called again.
      existing = *d;
      return 0;
    }
  // Reached when no entry has this name. A copy that was renamed after GetSprite therefore becomes
  // an additional sprite, and the entry under the old name stays.
  list.push_back(*d);
  return 0;
}
int AtlasWidth(CallContext& c) { return c.Push(c.Self<UIAtlas>().width()); }
int AtlasHeight(CallContext& c) { return c.Push(c.Self<UIAtlas>().height()); }

// Constructor arguments count from 1, as there is no receiver yet. The name is optional, and the
// remaining fields are set afterwards through properties.
int NewSpriteData(CallContext& c) {
  auto d = std::make_shared<UISpriteData>();
  if (!c.IsNil(1)) d->name = c.String(1);
  return c.PushOwned(std::move(d));
}

// Either argument can be nil on its own: passing nil and a sprite name leaves the sequence at its
// default and sets spriteName only.
int NewSymbol(CallContext& c) {
  auto s = std::make_shared<BMSymbol>();
  if (!c.IsNil(1)) s->sequence = c.String(1);
  if (!c.IsNil(2)) s->spriteName = c.String(2);
  return c.PushOwned(std::move(s));
}
// A null atlas gives false through the short circuit, which also keeps *atlas from being
// evaluated. AddSprite, by contrast, raises an error for a null argument.
int SymbolValidate(CallContext& c) {
  UIAtlas* atlas = c.Object<UIAtlas>(2);
  return c.Push(atlas != nullptr && c.Self<BMSymbol>().Validate(*atlas));
}
int SymbolUvRect(CallContext& c) { return PushVector4(c, c.Self<BMSymbol>().uvRect()); }
int SymbolWidth(CallContext& c) { return c.Push(c.Self<BMSymbol>().width()); }
int SymbolHeight(CallContext& c) { return c.Push(c.Self<BMSymbol>().height()); }
int SymbolAdvance(CallContext& c) { return c.Push(c.Self<BMSymbol>().advance()); }
int SymbolLength(CallContext& c) { return c.Push(c.Self<BMSymbol>().length()); }
int SymbolValidated(CallContext& c) { return c.Push(c.Self<BMSymbol>().validated()); }

int FontAddSymbol(CallContext& c) {
  c.Self<UIFont>().AddSymbol(c.String(2), c.String(3));
  return 0;
}
int FontRemoveSymbol(CallContext& c) {
  c.Self<UIFont>().RemoveSymbol(c.String(2));
  return 0;
}
// MatchSymbol(text, position): position counts from 1, as script strings do (1 when omitted).
int FontMatchSymbol(CallContext& c) {
  const std::string text = c.String(2);
  const std::int64_t at = c.IsNil(3) ? 1 : c.Integer(3);
  // Rejects positions outside the text before the subtraction and cast below. For the four
  // characters "ab:)", position 3 becomes offset 2, and position 5 returns an empty value. An
  // empty text has no valid position, so the default of 1 fails here too.
  if (at < 1 || at > static_cast<std::int64_t>(text.size())) return c.Push(LuaValue{});
  const BMSymbol* s = c.Self<UIFont>().MatchSymbol(text, static_cast<std::size_t>(at - 1));
  // The script gets its own copy, so changing the returned symbol leaves the font's symbol as it
  // was.
  return s ? c.PushOwned(std::make_shared<BMSymbol>(*s)) : c.Push(LuaValue{});
}
int FontSymbolCount(CallContext& c) { return c.Push(static_cast<int>(c.Self<UIFont>().symbols.size())); }

int AnimIsPlaying(CallContext& c) { return c.Push(c.Self<UISpriteAnimation>().isPlaying()); }
int AnimFrames(CallContext& c) { return c.Push(c.Self<UISpriteAnimation>().frames()); }
// Passed on exactly as the animation counts it, without the shift by one that MatchSymbol applies
// to positions.
int AnimFrameIndex(CallContext& c) { return c.Push(c.Self<UISpriteAnimation>().frameIndex()); }

}  // namespace

void RegisterUIAtlas(ClassRegistry& r) {
  EngineClass<UIAtlas>(r, "UIAtlas")
      .Base<MonoBehaviour>()
      .Property("texture", &Get<&UIAtlas::texture>)
      .Property("width", &AtlasWidth)
      .Property("height", &AtlasHeight)
      .Method("GetSprite", &AtlasGetSprite)
      .Method("GetListOfSprites", &AtlasSpriteNames)
      .Method("AddSprite", &AtlasAddSprite);
}

// The symbols are not exposed as a list: scripts see their number and work on them through
// AddSymbol, RemoveSymbol and MatchSymbol.
void RegisterUIFont(ClassRegistry& r) {
  EngineClass<UIFont>(r, "UIFont")
      .Base<MonoBehaviour>()
      .Property("atlas", &Get<&UIFont::atlas>, &Set<&UIFont::atlas>)
      .Property("spriteName", &Get<&UIFont::spriteName>, &Set<&UIFont::spriteName>)
      .Property("defaultSize", &Get<&UIFont::defaultSize>, &Set<&UIFont::defaultSize>)
      .Property("symbolCount", &FontSymbolCount)
      .Method("AddSymbol", &FontAddSymbol)
      .Method("RemoveSymbol", &FontRemoveSymbol)
      .Method("MatchSymbol", &FontMatchSymbol);
}

// Has a constructor and no base, since these objects are plain data. Setters change only the
// object the script holds, never an atlas directly.
void RegisterUISpriteData(ClassRegistry& r) {
  using D = UISpriteData;
  r.Class<UISpriteData>("UISpriteData")
      .Constructor(&NewSpriteData)
      .Property("name", &Get<&D::name>, &Set<&D::name>)
      .Property("x", &Get<&D::x>, &Set<&D::x>)
      .Property("y", &Get<&D::y>, &Set<&D::y>)
      .Property("width", &Get<&D::width>, &Set<&D::width>)
      .Property("height", &Get<&D::height>, &Set<&D::height>)
      .Property("paddingLeft", &Get<&D::paddingLeft>, &Set<&D::paddingLeft>)
      .Property("paddingRight", &Get<&D::paddingRight>, &Set<&D::paddingRight>)
      .Property("paddingTop", &Get<&D::paddingTop>, &Set<&D::paddingTop>)
      .Property("paddingBottom", &Get<&D::paddingBottom>, &Set<&D::paddingBottom>);
}

// The entries with setters are the symbol's inputs; the measurements, uvRect and validated come
// from accessor methods and can only be read.
void RegisterBMSymbol(ClassRegistry& r) {
  r.Class<BMSymbol>("BMSymbol")
      .Constructor(&NewSymbol)
      .Property("sequence", &Get<&BMSymbol::sequence>, &Set<&BMSymbol::sequence>)
      .Property("spriteName", &Get<&BMSymbol::spriteName>, &Set<&BMSymbol::spriteName>)
      .Property("scale", &Get<&BMSymbol::scale>, &Set<&BMSymbol::scale>)
      .Property("validated", &SymbolValidated)
      .Property("uvRect", &SymbolUvRect)
      .Property("width", &SymbolWidth)
      .Property("height", &SymbolHeight)
      .Property("advance", &SymbolAdvance)
      .Property("length", &SymbolLength)
      .Method("Validate", &SymbolValidate);
}

// isPlaying, frames and frameIndex are read-only, so playback is steered through Play, Pause and
// ResetToBeginning and not by assigning state.
void RegisterUISpriteAnimation(ClassRegistry& r) {
  using A = UISpriteAnimation;
  EngineClass<UISpriteAnimation>(r, "UISpriteAnimation")
      .Base<MonoBehaviour>()
      .Property("framesPerSecond", &Get<&A::framesPerSecond>, &Set<&A::framesPerSecond>)
      .Property("namePrefix", &Get<&A::namePrefix>, &Set<&A::namePrefix>)
      .Property("loop", &Get<&A::loop>, &Set<&A::loop>)
      .Property("snap", &Get<&A::snap>, &Set<&A::snap>)
      .Property("isPlaying", &AnimIsPlaying)
      .Property("frames", &AnimFrames)
      .Property("frameIndex", &AnimFrameIndex)
      .Method("Play", &Call0<&A::Play>)
      .Method("Pause", &Call0<&A::Pause>)
      .Method("ResetToBeginning", &Call0<&A::ResetToBeginning>)
      .Method("RebuildSpriteList", &Call0<&A::RebuildSpriteList>);
}

}  // namespace engine::lua
