// Action assets: the JSON loader (good and bad files), lookups with and without the throw switch,
// binding masks, and the game's own controls asset.
#include "engine/core/Archive.h"
#include "engine/input/InputExceptions.h"
#include "engine/input/tests/InputTestSupport.h"

namespace engine::test {
namespace {

// Jump exists in both maps, so a bare name has two candidates and only "Menu/Jump" reaches the
// second one. The composite entry itself carries no group; its parts do.
constexpr const char* kSmallAsset = R"({
  "name": "Small",
  "maps": [
    {"name": "Player",
     "actions": [{"name": "Jump", "type": "Button"}, {"name": "Move", "type": "Value", "expectedControlType": "Vector2"}],
     "bindings": [
       {"path": "<Keyboard>/space", "action": "Jump", "groups": "Keys"},
       {"path": "<Gamepad>/buttonSouth", "action": "Jump", "groups": "Pad"},
       {"path": "<Gamepad>/leftStick", "action": "Move", "groups": "Pad"},
       {"name": "WASD", "path": "2DVector", "action": "Move", "isComposite": true},
       {"name": "up", "path": "<Keyboard>/w", "action": "Move", "groups": "Keys", "isPartOfComposite": true},
       {"name": "down", "path": "<Keyboard>/s", "action": "Move", "groups": "Keys", "isPartOfComposite": true}]},
    {"name": "Menu", "actions": [{"name": "Jump", "type": "Button"}], "bindings": []}],
  "controlSchemes": [
    {"name": "Keys", "bindingGroup": "Keys", "devices": [{"devicePath": "<Keyboard>"}]},
    {"name": "Pad", "bindingGroup": "Pad", "devices": [{"devicePath": "<Gamepad>"}]}]
})";

class ActionAsset : public InputFixture {
 protected:
  // Writing the first asset resets the world (temporary assets folder): devices come after.
  void SetUp() override { world.WriteAsset("input/Small.inputactions", kSmallAsset); }
  // The cast turns a failed load, or an asset of another type, into null, so tests that depend on
  // the load check the pointer first.
  InputActionAsset* Load() { return dynamic_cast<InputActionAsset*>(AssetDatabase::Load("input/Small.inputactions")); }
};

TEST_F(ActionAsset, LoadsMapsActionsBindingsAndSchemes) {
  InputActionAsset* asset = Load();
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->name(), "Small");
  ASSERT_EQ(asset->actionMaps().size(), 2u);
  InputAction* move = asset->FindAction("Player/Move");
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(move->type(), InputActionType::Value);
  EXPECT_EQ(move->expectedControlType(), "Vector2");
  // A composite and each of its parts count as bindings of their own, in file order: 0 is the
  // stick, 1 the composite, 2 "up" and 3 "down".
  ASSERT_EQ(move->bindings().size(), 4u);
  EXPECT_TRUE(move->bindings()[1].isComposite);
  EXPECT_TRUE(move->bindings()[3].isPartOfComposite);
  ASSERT_EQ(asset->controlSchemes().size(), 2u);
  EXPECT_EQ(asset->controlSchemes()[1].group(), "Pad");
  EXPECT_EQ(world.log().Count(LogType::Warning), 0);
  // The extension may be left out, and the asset is cached.
  EXPECT_EQ(AssetDatabase::Load("input/Small"), asset);
}

TEST_F(ActionAsset, LookupsFollowTheThrowSwitch) {
  InputActionAsset* asset = Load();
  ASSERT_NE(asset, nullptr);
  InputActionMap* player = asset->FindActionMap("player");  // names are case-insensitive
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->FindAction("JUMP"), asset->FindAction("Jump"));  // first map wins for a bare name
  EXPECT_EQ(asset->FindAction("Menu/Jump")->actionMap()->name(), "Menu");

  // Without the switch, a miss is an ordinary result and gives null, whether the map or the action
  // is the unknown part. With it, the same misses throw.
  EXPECT_EQ(asset->FindActionMap("Nope"), nullptr);
  EXPECT_EQ(asset->FindAction("Player/Nope"), nullptr);
  EXPECT_EQ(asset->FindAction("Nope/Jump"), nullptr);
  EXPECT_EQ(player->FindAction("Nope", false), nullptr);
  EXPECT_THROW(asset->FindActionMap("Nope", true), ArgumentException);
  EXPECT_THROW(asset->FindAction("Player/Nope", true), ArgumentException);
  // This passes only if the thrown type is std::invalid_argument or derives from it, so callers
  // may catch the standard type.
  EXPECT_THROW(player->FindAction("Nope", true), std::invalid_argument);
  // This block checks only that the message quotes the missing name; that the call throws at all
  // is already checked above.
  try {
    asset->FindActionMap("Nope", true);
  } catch (const ArgumentException& e) {
    EXPECT_NE(std::string(e.what()).find("'Nope'"), std::string::npos);
  }
}

TEST_F(ActionAsset, BindingMaskAndDevicesLimitTheControls) {
  // The pad has to exist before the first count, as a binding without a matching device yields no
  // control. The action is never enabled here: its controls resolve without that.
  Gamepad* pad = AddGamepad();
  InputActionAsset* asset = Load();
  InputAction* jump = asset->FindAction("Player/Jump");
  EXPECT_EQ(jump->controls().size(), 2u);
  asset->set_bindingMask("Pad");
  EXPECT_EQ(jump->controls(), (std::vector<InputControl*>{pad->buttonSouth()}));
  // Clearing the mask first lets the device list be judged alone. With "Pad" still set, the space
  // key would stay filtered out.
  asset->set_bindingMask(std::nullopt);
  asset->set_devices(std::vector<InputDevice*>{Keyboard::current()});
  EXPECT_EQ(jump->controls(), (std::vector<InputControl*>{Keyboard::current()->spaceKey()}));
}

TEST_F(ActionAsset, MaskChangeCancelsAHeldActionWhoseControlLeaves) {
  Keyboard* kb = Keyboard::current();
  InputActionAsset* asset = Load();
  InputAction* jump = asset->FindAction("Player/Jump");
  PhaseLog log(jump);
  asset->Enable();
  Set(kb->spaceKey(), 1.f);
  // Drops the started and performed entries of the press, so that the next Take shows only what
  // the mask change causes.
  log.Take();
  asset->set_bindingMask("Pad");
  // No frame runs and the key is still down, so the cancel comes from the mask change itself and
  // reports 0 rather than the held value.
  EXPECT_EQ(log.Take(), (Log{"canceled 0"}));
  EXPECT_TRUE(jump->enabled());
}

TEST_F(ActionAsset, SerializesAndClones) {
  InputActionAsset* asset = Load();
  InputActionAsset* again = InputActionAsset::FromJson(asset->ToJson());
  ASSERT_NE(again, nullptr);
  // Compares two outputs of the serializer and not the source text, so spacing and key order in
  // the file do not matter. A field that ToJson itself leaves out would not show up here.
  EXPECT_EQ(again->ToJson(), asset->ToJson());
  auto* clone = Object::Instantiate(asset);
  ASSERT_NE(clone, nullptr);
  ASSERT_NE(clone->FindAction("Player/Move"), nullptr);
  EXPECT_EQ(clone->FindAction("Player/Move")->bindings().size(), 4u);
  // The clone has action objects of its own instead of pointers into the original.
  EXPECT_NE(clone->FindAction("Player/Move"), asset->FindAction("Player/Move"));
}

// One broken file and what the loader should make of it. The name also becomes part of the
// generated test name, so names must stay distinct once their punctuation is replaced.
struct BadAssetCase {
  const char* name;
  const char* json;
  const char* logged;  // text of the warning or error
  int actionsLeft;     // actions in map Player (-1: the asset is refused)
};

// Inherits the SetUp of ActionAsset, so the small asset has already been written, and the world
// reset, before a bad file is added.
class BadAssets : public ActionAsset, public ::testing::WithParamInterface<BadAssetCase> {};

TEST_P(BadAssets, ReportsAndKeepsTheRest) {
  const BadAssetCase& c = GetParam();
  world.WriteAsset("input/Bad.inputactions", c.json);
  auto* asset = dynamic_cast<InputActionAsset*>(AssetDatabase::Load("input/Bad.inputactions"));
  EXPECT_TRUE(world.log().Contains(c.logged)) << c.name;
  // A refused asset ends the test here, since there is no map left to look into.
  if (c.actionsLeft < 0) {
    EXPECT_EQ(asset, nullptr);
    return;
  }
  ASSERT_NE(asset, nullptr);
  InputActionMap* player = asset->FindActionMap("Player");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(static_cast<int>(player->actions().size()), c.actionsLeft);
}

// Only a file whose root is not a JSON object is refused. Any other fault here costs at most the
// faulty entry: "A" and "a" are duplicates because names ignore case, which leaves one action, and
// a map without a name is dropped while Player, with its 0 actions, stays.
INSTANTIATE_TEST_SUITE_P(
    Files, BadAssets,
    ::testing::Values(
        BadAssetCase{"not json", "{ nope", "is not a JSON object", -1},
        BadAssetCase{"array", "[1, 2]", "is not a JSON object", -1},
        BadAssetCase{"unknown type", R"({"maps": [{"name": "Player", "actions": [{"name": "A", "type": "Toggle"}]}]})",
                     "unknown type 'Toggle'", 1},
        BadAssetCase{"duplicate action",
                     R"({"maps": [{"name": "Player", "actions": [{"name": "A"}, {"name": "a"}]}]})", "appears twice", 1},
        BadAssetCase{"binding to a missing action",
                     R"({"maps": [{"name": "Player", "actions": [{"name": "A"}], "bindings": [{"path": "<Keyboard>/a", "action": "B"}]}]})",
                     "names action 'B'", 1},
        BadAssetCase{"malformed path",
                     R"({"maps": [{"name": "Player", "actions": [{"name": "A"}], "bindings": [{"path": "<Keyboard/a", "action": "A"}]}]})",
                     "'<' without '>'", 1},
        BadAssetCase{"unknown composite",
                     R"({"maps": [{"name": "Player", "actions": [{"name": "A"}], "bindings": [
                         {"path": "3DVector", "action": "A", "isComposite": true},
                         {"name": "up", "path": "<Keyboard>/w", "action": "A", "isPartOfComposite": true}]}]})",
                     "unknown composite '3DVector'", 1},
        BadAssetCase{"map without name", R"({"maps": [{"actions": []}, {"name": "Player"}]})", "has no name", 0}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in parameter names, so "not json"
      // becomes "not_json".
      std::string n = info.param.name;
      // isalnum is undefined for negative values, which a plain char can hold, hence the cast.
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// Uses the base fixture on purpose: the SetUp of ActionAsset would switch the world to its
// temporary assets folder, where this file does not exist.
TEST_F(InputFixture, TheGameControlsAssetHasItsMapsAndSchemes) {
  // The authored asset of the game, from the real assets folder.
  auto* asset = dynamic_cast<InputActionAsset*>(AssetDatabase::Load("input/GameControls.inputactions"));
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(world.log().Count(LogType::Warning), 0);
  InputActionMap* player = asset->FindActionMap("Player", true);
  // The count matches the ten names listed next, so an action added to Player must be entered in
  // both places. The menu maps are checked for presence only and may hold more.
  EXPECT_EQ(player->actions().size(), 10u);
  for (const char* name : {"Move", "Fire", "LockMove", "SwitchWeapon", "Interact", "UseTool", "Dodge", "Special", "Pause", "Map"})
    EXPECT_NE(player->FindAction(name), nullptr) << name;
  for (const char* name : {"Menu/Cancel", "Menu/Submit", "Menu/Secondary", "Menu/Tertiary", "MenuPanel/Hold",
                           "MenuPanel/Release", "MenuPanel/Scroll", "MenuPanel/Activate"})
    EXPECT_NE(asset->FindAction(name), nullptr) << name;
  ASSERT_NE(asset->FindControlScheme("Keyboard&Mouse"), nullptr);
  ASSERT_NE(asset->FindControlScheme("Gamepad"), nullptr);
  // Every binding belongs to exactly one of the two schemes.
  for (InputActionMap* m : asset->actionMaps())
    for (const InputBinding& b : m->bindings()) {
      if (b.isComposite) continue;
      // The inequality of the two results is an exclusive or: a binding in both schemes fails, and
      // so does one in neither.
      EXPECT_TRUE(b.InGroup("Keyboard&Mouse") != b.InGroup("Gamepad")) << b.ToString();
    }
}

}  // namespace
}  // namespace engine::test
