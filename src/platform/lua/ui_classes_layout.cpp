// The UI toolkit's layout for scripts: grids, tables, wrapped endless lists, centring on a child,
// drag-and-drop items and springs. Callbacks the layout makes (a grid's or table's reposition, an
// endless list's item refill, a centring notice) take script functions.
#include <lua.hpp>

#include "platform/lua/field_access.h"
#include "platform/lua/lua_enum.h"
#include "platform/lua/ui_classes.h"
#include "platform/scene/transform.h"
#include "platform/ui/ui_center_on_child.h"
#include "platform/ui/ui_drag_drop_item.h"
#include "platform/ui/ui_grid.h"
#include "platform/ui/ui_springs.h"
#include "platform/ui/ui_table.h"
#include "platform/ui/ui_wrap_content.h"

namespace engine::lua {

namespace {

// Returns a new array filled from the grid's list at the time of the call. Editing the table in a
// script does not change the grid, and a grid without children gives an empty table, not nil.
int GridChildList(CallContext& c) {
  lua_State* L = c.state();
  const auto list = c.Self<UIGrid>().GetChildList();
  lua_createtable(L, static_cast<int>(list.size()), 0);
  int i = 0;
  for (Transform* t : list) {
    PushEngineObject(L, t);
    // Counting up before the store starts the array at 1, as Lua expects. The call also pops the
    // object, so the table is back at the top for the next round.
    lua_rawseti(L, -2, ++i);
  }
  return 1;
}

int CenterOn(CallContext& c) {
  // The grid-style self argument is at 1, so the transform is read at 2. It goes on as it is,
  // without a null test here.
  c.Self<UICenterOnChild>().CenterOn(c.Object<Transform>(2));
  return 0;
}
int CenteredObject(CallContext& c) {
  // Asks the component at the time of the call; the property has no setter, so scripts change the
  // centred object through CenterOn or Recenter.
  PushEngineObject(c.state(), c.Self<UICenterOnChild>().centeredObject());
  return 1;
}

int DragIsDragging(CallContext& c) { return c.Push(c.Self<UIDragDropItem>().isDragging()); }
int DragSurface(CallContext& c) {
  PushEngineObject(c.state(), c.Self<UIDragDropItem>().surface());
  return 1;
}
int DragDrag(CallContext& c) {
  // Calls the item's own handler directly with the vector at 2, so a script can feed movement to
  // an item without an input event.
  c.Self<UIDragDropItem>().OnDrag(Vector2Arg(c, 2));
  return 0;
}
int DragRelease(CallContext& c) {
  // Runs the release handler by itself with the object the script names at 2; it does not go
  // through OnDragEnd first.
  c.Self<UIDragDropItem>().OnDragDropRelease(c.Object<GameObject>(2));
  return 0;
}

// One native for both spring classes. It is called on the class, not on an instance, so the
// object, the target vector and the number sit at 1, 2 and 3. A further spring type fits if its
// static Begin takes those three and returns an engine object.
template <class Spring>
int SpringBegin(CallContext& c) {
  // Script numbers are doubles, so the third argument is narrowed to float for the native call.
  // The spring that Begin returns goes back to the script, which can then set its onFinished.
  PushEngineObject(c.state(),
                   Spring::Begin(c.Object<GameObject>(1), VectorArg(c, 2), static_cast<float>(c.Number(3))));
  return 1;
}

}  // namespace

void RegisterUIGrid(ClassRegistry& r) {
  // Settings are bound to the native fields by member pointer, so renaming a field breaks the
  // build while the script name stays. onReposition lists no argument types because its callback
  // takes none. repositionNow is a value to assign, whereas Reposition is a direct call.
  EngineClass<UIGrid>(r, "UIGrid")
      .Base<MonoBehaviour>()
      .Property("arrangement", &Get<&UIGrid::arrangement>, &Set<&UIGrid::arrangement>)
      .Property("sorting", &Get<&UIGrid::sorting>, &Set<&UIGrid::sorting>)
      .Property("maxPerLine", &Get<&UIGrid::maxPerLine>, &Set<&UIGrid::maxPerLine>)
      .Property("cellWidth", &Get<&UIGrid::cellWidth>, &Set<&UIGrid::cellWidth>)
      .Property("cellHeight", &Get<&UIGrid::cellHeight>, &Set<&UIGrid::cellHeight>)
      .Property("hideInactive", &Get<&UIGrid::hideInactive>, &Set<&UIGrid::hideInactive>)
      .Property("repositionNow", &Get<&UIGrid::repositionNow>, &Set<&UIGrid::repositionNow>)
      .Property("onReposition", &CallbackGet<&UIGrid::onReposition>, &CallbackSet<&UIGrid::onReposition>)
      .Method("GetChildList", &GridChildList)
      .Method("Reposition", &Call0<&UIGrid::Reposition>);
}

void RegisterUIGridArrangement(ClassRegistry& r) {
  // The dotted name is the full name handed to the registry. The numbers are literals and must be
  // kept equal to the native arrangement values by hand.
  RegisterEnum(r, "UIGrid.Arrangement", {{"Horizontal", 0}, {"Vertical", 1}, {"CellSnap", 2}});
}

void RegisterUIGridSorting(ClassRegistry& r) {
  // A separate registration from UITable.Sorting, although names and numbers are the same today. A
  // mode added to one does not appear in the other.
  RegisterEnum(r, "UIGrid.Sorting",
               {{"None", 0}, {"Alphabetic", 1}, {"Horizontal", 2}, {"Vertical", 3}, {"Custom", 4}});
}

void RegisterUITable(ClassRegistry& r) {
  // Follows the grid's pattern for sorting, hideInactive, repositionNow and onReposition, but
  // takes columns, direction and padding in place of cell sizes, and has no GetChildList for
  // scripts.
  EngineClass<UITable>(r, "UITable")
      .Base<MonoBehaviour>()
      .Property("columns", &Get<&UITable::columns>, &Set<&UITable::columns>)
      .Property("direction", &Get<&UITable::direction>, &Set<&UITable::direction>)
      .Property("sorting", &Get<&UITable::sorting>, &Set<&UITable::sorting>)
      .Property("padding", &Get<&UITable::padding>, &Set<&UITable::padding>)
      .Property("hideInactive", &Get<&UITable::hideInactive>, &Set<&UITable::hideInactive>)
      .Property("repositionNow", &Get<&UITable::repositionNow>, &Set<&UITable::repositionNow>)
      .Property("onReposition", &CallbackGet<&UITable::onReposition>, &CallbackSet<&UITable::onReposition>)
      .Method("Reposition", &Call0<&UITable::Reposition>);
}

void RegisterUITableDirection(ClassRegistry& r) {
  // Down is 0, so a direction left at zero reads as Down in scripts.
  RegisterEnum(r, "UITable.Direction", {{"Down", 0}, {"Up", 1}});
}

void RegisterUITableSorting(ClassRegistry& r) {
  RegisterEnum(r, "UITable.Sorting",
               {{"None", 0}, {"Alphabetic", 1}, {"Horizontal", 2}, {"Vertical", 3}, {"Custom", 4}});
}

void RegisterUIWrapContent(ClassRegistry& r) {
  // onInitializeItem hands the script an object and two integers. That signature is written out in
  // both the getter and the setter, and the two must change together with the native callback. The
  // two methods take no script arguments and go through Call0.
  EngineClass<UIWrapContent>(r, "UIWrapContent")
      .Base<MonoBehaviour>()
      .Property("itemSize", &Get<&UIWrapContent::itemSize>, &Set<&UIWrapContent::itemSize>)
      .Property("cullContent", &Get<&UIWrapContent::cullContent>, &Set<&UIWrapContent::cullContent>)
      .Property("minIndex", &Get<&UIWrapContent::minIndex>, &Set<&UIWrapContent::minIndex>)
      .Property("maxIndex", &Get<&UIWrapContent::maxIndex>, &Set<&UIWrapContent::maxIndex>)
      .Property("onInitializeItem", &CallbackGet<&UIWrapContent::onInitializeItem, GameObject*, int, int>,
                &CallbackSet<&UIWrapContent::onInitializeItem, GameObject*, int, int>)
      .Method("SortBasedOnScrollMovement", &Call0<&UIWrapContent::SortBasedOnScrollMovement>)
      .Method("WrapContent", &Call0<&UIWrapContent::WrapContent>);
}

void RegisterUICenterOnChild(ClassRegistry& r) {
  // The two notices are bound differently: onFinished uses the plain field accessors, while
  // onCenter is a callback that receives a GameObject. centeredObject is given a getter only.
  EngineClass<UICenterOnChild>(r, "UICenterOnChild")
      .Base<MonoBehaviour>()
      .Property("springStrength", &Get<&UICenterOnChild::springStrength>,
                &Set<&UICenterOnChild::springStrength>)
      .Property("onFinished", &Get<&UICenterOnChild::onFinished>, &Set<&UICenterOnChild::onFinished>)
      .Property("onCenter", &CallbackGet<&UICenterOnChild::onCenter, GameObject*>,
                &CallbackSet<&UICenterOnChild::onCenter, GameObject*>)
      .Property("centeredObject", &CenteredObject)
      .Method("CenterOn", &CenterOn)
      .Method("Recenter", &Call0<&UICenterOnChild::Recenter>);
}

void RegisterUIDragDropItem(ClassRegistry& r) {
  // isDragging and surface have no setter, so a script reads the drag state but cannot assign it.
  // The handlers are exposed as ordinary methods; those with an argument need their own natives
  // because Call0 passes none.
  EngineClass<UIDragDropItem>(r, "UIDragDropItem")
      .Base<MonoBehaviour>()
      .Property("restriction", &Get<&UIDragDropItem::restriction>, &Set<&UIDragDropItem::restriction>)
      .Property("isDragging", &DragIsDragging)
      .Property("surface", &DragSurface)
      .Method("OnDragStart", &Call0<&UIDragDropItem::OnDragStart>)
      .Method("OnDrag", &DragDrag)
      .Method("OnDragEnd", &Call0<&UIDragDropItem::OnDragEnd>)
      .Method("OnDragDropRelease", &DragRelease);
}

void RegisterUIDragDropItemRestriction(ClassRegistry& r) {
  // The values run from 0 to 3 and are what a script assigns to restriction, so they have to agree
  // with the native enum.
  RegisterEnum(r, "UIDragDropItem.Restriction",
               {{"None", 0}, {"Horizontal", 1}, {"Vertical", 2}, {"PressAndHold", 3}});
}

void RegisterSpringPanel(ClassRegistry& r) {
  // Begin belongs to the class: SpringPanel.Begin(object, target, strength) returns the spring,
  // whose target and strength can still be changed through the properties.
  EngineClass<SpringPanel>(r, "SpringPanel")
      .Base<MonoBehaviour>()
      .Property("target", &Get<&SpringPanel::target>, &Set<&SpringPanel::target>)
      .Property("strength", &Get<&SpringPanel::strength>, &Set<&SpringPanel::strength>)
      .Property("onFinished", &Get<&SpringPanel::onFinished>, &Set<&SpringPanel::onFinished>)
      .Method("Begin", &SpringBegin<SpringPanel>);
}

void RegisterSpringPosition(ClassRegistry& r) {
  // Same script surface as SpringPanel, with the template instantiated for this type. The classes
  // are registered separately, so a property added to one must be added to the other as well.
  EngineClass<SpringPosition>(r, "SpringPosition")
      .Base<MonoBehaviour>()
      .Property("target", &Get<&SpringPosition::target>, &Set<&SpringPosition::target>)
      .Property("strength", &Get<&SpringPosition::strength>, &Set<&SpringPosition::strength>)
      .Property("onFinished", &Get<&SpringPosition::onFinished>, &Set<&SpringPosition::onFinished>)
      .Method("Begin", &SpringBegin<SpringPosition>);
}

}  // namespace engine::lua
