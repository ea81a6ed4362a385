/*
 * Keeps one settings object for the whole process, created on first use.
 */
#include "app/LaunchSettings.h"

LaunchSettings& LaunchSettings::current()
{
    static LaunchSettings settings;
    return settings;
}
