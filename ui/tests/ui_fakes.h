#pragma once
// The settings service the interface tests use.
#include "persistence/tests/settings_fake.h"

namespace game::ui_test {

using test_fakes::FakeSettings;
using test_fakes::LocatedSettings;

}  // namespace game::ui_test
