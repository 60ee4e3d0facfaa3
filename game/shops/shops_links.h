// The shops' calls into the screens: the grocery shop popup is found through
// the screen manager that holds it.
#pragma once

namespace game {
class UIGloceryShop;
}

namespace game::links {

// The grocery shop the scene's screen manager holds, or null (no manager, or
// none set).
UIGloceryShop* GloceryShop();

}  // namespace game::links
