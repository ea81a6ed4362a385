// Settings of the game scene that a release may change: the store pages the
// share text links to.
#pragma once

namespace game_settings {

inline constexpr const char* kIosStoreLink = "https://apps.apple.com/app/sablewick/id0000000000";
inline constexpr const char* kAndroidStoreLink = "https://play.google.com/store/apps/details?id=com.mirelund.sablewick";

}  // namespace game_settings
