#pragma once
// Registration functions of the UI-toolkit classes and enumerations offered to scripts, one per
// entry of the toolkit list (ui_bind_list.cpp holds their order and full names).
#include "platform/lua/lua_class.h"

namespace engine::lua {

// Widgets and their geometry (ui_classes.cpp).
void RegisterUIRect(ClassRegistry& r);
void RegisterUIWidget(ClassRegistry& r);
void RegisterUIWidgetPivot(ClassRegistry& r);
void RegisterUIWidgetAspectRatioSource(ClassRegistry& r);
void RegisterUIGeometry(ClassRegistry& r);
void RegisterUILabel(ClassRegistry& r);
void RegisterUILabelOverflow(ClassRegistry& r);
void RegisterUILabelEffect(ClassRegistry& r);
void RegisterUISprite(ClassRegistry& r);
void RegisterUISpriteType(ClassRegistry& r);
void RegisterUISpriteFillDirection(ClassRegistry& r);
void RegisterUITexture(ClassRegistry& r);
void RegisterUIPanel(ClassRegistry& r);
void RegisterUIPanelClipping(ClassRegistry& r);
void RegisterUIAnchor(ClassRegistry& r);
void RegisterUIAnchorSide(ClassRegistry& r);
void RegisterUIStretch(ClassRegistry& r);
void RegisterUIStretchStyle(ClassRegistry& r);
void RegisterUIRoot(ClassRegistry& r);
void RegisterUIRootScaling(ClassRegistry& r);

// Buttons, toggles, bars, scroll views and input fields (ui_classes_controls.cpp).
void RegisterUIButton(ClassRegistry& r);
void RegisterUIButtonColor(ClassRegistry& r);
void RegisterUIButtonColorState(ClassRegistry& r);
void RegisterUIButtonScale(ClassRegistry& r);
void RegisterUIToggle(ClassRegistry& r);
void RegisterUIToggledObjects(ClassRegistry& r);
void RegisterUIProgressBar(ClassRegistry& r);
void RegisterUIProgressBarFillDirection(ClassRegistry& r);
void RegisterUISlider(ClassRegistry& r);
void RegisterUIScrollView(ClassRegistry& r);
void RegisterUIScrollViewMovement(ClassRegistry& r);
void RegisterUIScrollViewDragEffect(ClassRegistry& r);
void RegisterUIScrollViewShowCondition(ClassRegistry& r);
void RegisterUIScrollBar(ClassRegistry& r);
void RegisterUIInput(ClassRegistry& r);
void RegisterUIInputInputType(ClassRegistry& r);
void RegisterUIInputValidation(ClassRegistry& r);
void RegisterUIInputKeyboardType(ClassRegistry& r);

// Layout: grids, tables, wrapped lists, centring, springs, drag and drop (ui_classes_layout.cpp).
void RegisterUIGrid(ClassRegistry& r);
void RegisterUIGridArrangement(ClassRegistry& r);
void RegisterUIGridSorting(ClassRegistry& r);
void RegisterUITable(ClassRegistry& r);
void RegisterUITableDirection(ClassRegistry& r);
void RegisterUITableSorting(ClassRegistry& r);
void RegisterUIWrapContent(ClassRegistry& r);
void RegisterUICenterOnChild(ClassRegistry& r);
void RegisterUIDragDropItem(ClassRegistry& r);
void RegisterUIDragDropItemRestriction(ClassRegistry& r);
void RegisterSpringPanel(ClassRegistry& r);
void RegisterSpringPosition(ClassRegistry& r);

// Events, the UI camera, delegates and the tools class (ui_classes_events.cpp).
void RegisterUIEventListener(ClassRegistry& r);
void RegisterUIEventTrigger(ClassRegistry& r);
void RegisterUICamera(ClassRegistry& r);
void RegisterUICameraEventType(ClassRegistry& r);
void RegisterEventDelegate(ClassRegistry& r);
void RegisterUITools(ClassRegistry& r);

// Atlases, fonts, sprite data and sprite animation (ui_classes_assets.cpp).
void RegisterUIAtlas(ClassRegistry& r);
void RegisterUIFont(ClassRegistry& r);
void RegisterUISpriteData(ClassRegistry& r);
void RegisterBMSymbol(ClassRegistry& r);
void RegisterUISpriteAnimation(ClassRegistry& r);

// Tweens and their play settings (ui_classes_tweens.cpp).
void RegisterUITweener(ClassRegistry& r);
void RegisterUITweenerMethod(ClassRegistry& r);
void RegisterUITweenerStyle(ClassRegistry& r);
void RegisterTweenAlpha(ClassRegistry& r);
void RegisterTweenColor(ClassRegistry& r);
void RegisterTweenWidth(ClassRegistry& r);
void RegisterTweenHeight(ClassRegistry& r);
void RegisterTweenPosition(ClassRegistry& r);
void RegisterTweenRotation(ClassRegistry& r);
void RegisterTweenScale(ClassRegistry& r);
void RegisterTweenTransform(ClassRegistry& r);
void RegisterUIPlayTween(ClassRegistry& r);
void RegisterUIPlayTweenTrigger(ClassRegistry& r);
void RegisterUIPlayTweenDirection(ClassRegistry& r);
void RegisterUIPlayTweenEnableCondition(ClassRegistry& r);
void RegisterUIPlayTweenDisableCondition(ClassRegistry& r);

}  // namespace engine::lua
