/*
 * Checks what the type registry reports about registered components and how layer names map to
 * numbers and bit masks. Derived is registered on top of Base, so each lookup on it also shows
 * whether fields, methods and type names are inherited. The registry test first reads
 * descriptions, then creates a component by name and accesses it through the same field entries.
 * Layer names are shared static state, so that test resets them at both ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/layer_mask.h"
#include "platform/scene/mono_behaviour.h"
#include "platform/scene/type_registry.h"
#include "support/frame_driver.h"

namespace {

// Reset writes 0, which differs from the initial 3 and from the 9 assigned later, so each check
// can tell which step set the value.
class Base : public engine::MonoBehaviour {
 public:
  int shared = 3;
  void Reset() { shared = 0; }
};

class Derived : public Base {
 public:
  // Starts with one element so that a default taken from the initializer can be told from an empty
  // list.
  std::vector<float> weights{0.5f};
  engine::Ref<engine::Transform> anchor;
};

ENGINE_REGISTER_TYPE(Base, "Tests.Base", engine::MonoBehaviour,
                     .Field("shared", &Base::shared).Method("Reset", &Base::Reset))
ENGINE_REGISTER_TYPE(Derived, "Tests.Derived", Base,
                     .Field("weights", &Derived::weights).Field("anchor", &Derived::anchor))

TEST(TypeRegistry, DescribesTypesWithBasesFieldsDefaultsAndMethods) {
  testsupport::FrameDriver driver;
  const engine::TypeInfo* t = engine::TypeRegistry::Find("Tests.Derived");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->baseName(), "Tests.Base");
  EXPECT_TRUE(t->IsA("MonoBehaviour"));
  EXPECT_TRUE(t->IsA("Component"));
  EXPECT_FALSE(t->IsA("Transform"));
  std::vector<std::string> names;
  // Inherited fields come first, then the type's own in registration order.
  for (auto* f : t->AllFields()) names.push_back(f->name);
  EXPECT_EQ(names, (std::vector<std::string>{"shared", "weights", "anchor"}));
  // No Derived component exists yet in this test, so the 3 comes from the type description and not
  // from a live object.
  EXPECT_EQ(t->FindField("shared")->makeDefault(), engine::Value(3));
  EXPECT_EQ(t->FindField("weights")->makeDefault().array().size(), 1u);
  ASSERT_NE(t->FindMethod("Reset"), nullptr);
  EXPECT_EQ(t->FindMethod("Reset")->argumentCount, 0);

  // Typed get/set through values, and the component <-> object adaptation of references.
  engine::GameObject* go = engine::GameObject::Create("G");
  auto* d = static_cast<Derived*>(go->AddComponent("Tests.Derived"));
  ASSERT_NE(d, nullptr);
  // The double 9.0 is converted to the int field, while the string below is refused with false.
  EXPECT_TRUE(t->FindField("shared")->set(*d, engine::Value(9.0)));
  EXPECT_EQ(d->shared, 9);
  EXPECT_FALSE(t->FindField("shared")->set(*d, engine::Value("nine")));
  // The field holds a Transform but is given a GameObject; the setter stores that object's
  // transform instead of refusing.
  EXPECT_TRUE(t->FindField("anchor")->set(*d, engine::Value(engine::Ref<engine::Object>(go))));
  EXPECT_EQ(d->anchor.get(), go->transform());
  EXPECT_EQ(t->FindField("anchor")->get(*d).object(), go->transform());
  EXPECT_TRUE(go->SendMessage("Reset"));  // inherited method
  EXPECT_EQ(d->shared, 0);
  EXPECT_EQ(engine::TypeRegistry::Of(*go->transform())->name, "Transform");
}

TEST(LayerMask, BuiltInAndProjectLayers) {
  engine::LayerMask::Reset();
  EXPECT_EQ(engine::LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(engine::LayerMask::NameToLayer("Water"), 4);
  EXPECT_EQ(engine::LayerMask::NameToLayer("Nope"), -1);
  // Slot 5 already belongs to the built-in "UI" and cannot be renamed, whereas slot 9 is free for
  // the project.
  EXPECT_FALSE(engine::LayerMask::SetLayerName(5, "Other"));
  EXPECT_TRUE(engine::LayerMask::SetLayerName(9, "Terrain"));
  EXPECT_EQ(engine::LayerMask::LayerToName(9), "Terrain");
  // "Default" gives bit 0 and "Terrain" bit 9, so the mask is 1 + 512 = 513. The unknown name adds
  // no bit, although NameToLayer returns -1 for it.
  EXPECT_EQ(engine::LayerMask::GetMask({"Default", "Terrain", "Nope"}), (1u << 0) | (1u << 9));
  engine::LayerMask::Reset();
  EXPECT_EQ(engine::LayerMask::NameToLayer("Terrain"), -1);
}

}  // namespace
