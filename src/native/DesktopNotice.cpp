/*
 * Labels the text as the desktop's and hands it to PassingNotice.
 */
#include "native/DesktopNotice.h"

#include "common/PassingNotice.h"

namespace DesktopNotice {

void show(const std::string& what)
{
    PassingNotice::show("Desktop stand-in. On a phone: " + what, kTag, true);
}

}  // namespace DesktopNotice
