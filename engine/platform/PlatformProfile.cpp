/*
 * Holds one constant row of settings per kind of machine and returns references to them.
 */
#include "engine/platform/PlatformProfile.h"

namespace eng {

namespace {
// The functions below pick rows by position, so inserting or reordering rows means changing their
// indices too.
constexpr PlatformProfile kProfiles[] = {
    // name     assets                   writable                         screen                     title  mouse  escape lifecycle
    {"desktop", AssetSource::Folder,     WritableSource::Chosen,          ScreenSource::ChosenFrame, true,  true,  true,  false},
    {"android", AssetSource::AppPackage, WritableSource::InternalStorage, ScreenSource::Display,     false, false, false, true},
};
}  // namespace

const PlatformProfile& desktopProfile() { return kProfiles[0]; }
const PlatformProfile& androidProfile() { return kProfiles[1]; }

}  // namespace eng
