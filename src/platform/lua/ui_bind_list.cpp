#include "platform/lua/ui_bind_list.h"

#include "platform/lua/ui_classes.h"

namespace engine::lua {

const std::vector<UiBindEntry>& UiBindTable() {
  static const std::vector<UiBindEntry> table = {
      // Widgets and their geometry: rectangles (the base of widgets and panels), widgets, labels,
      // sprites, textures, panels, anchors, stretch and root.
      {"UIRect", &RegisterUIRect},
      {"UIWidget", &RegisterUIWidget},
      {"UIWidget.Pivot", &RegisterUIWidgetPivot},
      {"UIWidget.AspectRatioSource", &RegisterUIWidgetAspectRatioSource},
      {"UIGeometry", &RegisterUIGeometry},
      {"UILabel", &RegisterUILabel},
      {"UILabel.Overflow", &RegisterUILabelOverflow},
      {"UILabel.Effect", &RegisterUILabelEffect},
      {"UISprite", &RegisterUISprite},
      {"UISprite.Type", &RegisterUISpriteType},
      {"UISprite.FillDirection", &RegisterUISpriteFillDirection},
      {"UITexture", &RegisterUITexture},
      {"UIPanel", &RegisterUIPanel},
      {"UIPanel.Clipping", &RegisterUIPanelClipping},
      {"UIAnchor", &RegisterUIAnchor},
      {"UIAnchor.Side", &RegisterUIAnchorSide},
      {"UIStretch", &RegisterUIStretch},
      {"UIStretch.Style", &RegisterUIStretchStyle},
      {"UIRoot", &RegisterUIRoot},
      {"UIRoot.Scaling", &RegisterUIRootScaling},

      // Buttons with their colour and scale effects.
      {"UIButton", &RegisterUIButton},
      {"UIButtonColor", &RegisterUIButtonColor},
      {"UIButtonColor.State", &RegisterUIButtonColorState},
      {"UIButtonScale", &RegisterUIButtonScale},

      // Toggles and toggled objects.
      {"UIToggle", &RegisterUIToggle},
      {"UIToggledObjects", &RegisterUIToggledObjects},

      // Progress bars and sliders (a slider is a progress bar with a thumb).
      {"UIProgressBar", &RegisterUIProgressBar},
      {"UIProgressBar.FillDirection", &RegisterUIProgressBarFillDirection},
      {"UISlider", &RegisterUISlider},

      // Scroll views and scroll bars.
      {"UIScrollView", &RegisterUIScrollView},
      {"UIScrollView.Movement", &RegisterUIScrollViewMovement},
      {"UIScrollView.DragEffect", &RegisterUIScrollViewDragEffect},
      {"UIScrollView.ShowCondition", &RegisterUIScrollViewShowCondition},
      {"UIScrollBar", &RegisterUIScrollBar},

      // Grids, tables, wrap-content lists and centring on children.
      {"UIGrid", &RegisterUIGrid},
      {"UIGrid.Arrangement", &RegisterUIGridArrangement},
      {"UIGrid.Sorting", &RegisterUIGridSorting},
      {"UITable", &RegisterUITable},
      {"UITable.Direction", &RegisterUITableDirection},
      {"UITable.Sorting", &RegisterUITableSorting},
      {"UIWrapContent", &RegisterUIWrapContent},
      {"UICenterOnChild", &RegisterUICenterOnChild},

      // Input fields.
      {"UIInput", &RegisterUIInput},
      {"UIInput.InputType", &RegisterUIInputInputType},
      {"UIInput.Validation", &RegisterUIInputValidation},
      {"UIInput.KeyboardType", &RegisterUIInputKeyboardType},

      // Event listeners and triggers, drag-and-drop items, springs and the UI camera.
      {"UIEventListener", &RegisterUIEventListener},
      {"UIEventTrigger", &RegisterUIEventTrigger},
      {"UIDragDropItem", &RegisterUIDragDropItem},
      {"UIDragDropItem.Restriction", &RegisterUIDragDropItemRestriction},
      {"SpringPanel", &RegisterSpringPanel},
      {"SpringPosition", &RegisterSpringPosition},
      {"UICamera", &RegisterUICamera},
      {"UICamera.EventType", &RegisterUICameraEventType},

      // Atlases, fonts and sprite data, sprite animation.
      {"UIAtlas", &RegisterUIAtlas},
      {"UIFont", &RegisterUIFont},
      {"UISpriteData", &RegisterUISpriteData},
      {"BMSymbol", &RegisterBMSymbol},
      {"UISpriteAnimation", &RegisterUISpriteAnimation},

      // Tweens with their play and trigger settings.
      {"UITweener", &RegisterUITweener},
      {"UITweener.Method", &RegisterUITweenerMethod},
      {"UITweener.Style", &RegisterUITweenerStyle},
      {"TweenAlpha", &RegisterTweenAlpha},
      {"TweenColor", &RegisterTweenColor},
      {"TweenWidth", &RegisterTweenWidth},
      {"TweenHeight", &RegisterTweenHeight},
      {"TweenPosition", &RegisterTweenPosition},
      {"TweenRotation", &RegisterTweenRotation},
      {"TweenScale", &RegisterTweenScale},
      {"TweenTransform", &RegisterTweenTransform},
      {"UIPlayTween", &RegisterUIPlayTween},
      {"UIPlayTween.Trigger", &RegisterUIPlayTweenTrigger},
      {"UIPlayTween.Direction", &RegisterUIPlayTweenDirection},
      {"UIPlayTween.EnableCondition", &RegisterUIPlayTweenEnableCondition},
      {"UIPlayTween.DisableCondition", &RegisterUIPlayTweenDisableCondition},

      // Event delegates and the tools class.
      {"EventDelegate", &RegisterEventDelegate},
      {"UITools", &RegisterUITools},
  };
  return table;
}

}  // namespace engine::lua
