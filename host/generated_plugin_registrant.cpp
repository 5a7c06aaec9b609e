/*
 * Gives each of the three plug-in classes a registrar asked for under that plug-in's own key, so
 * class and key must stay paired.
 */
#include "generated_plugin_registrant.h"

#include "entry/plugin_registry.h"
#include "platform_plugins.h"

namespace brindle {

void RegisterGeneratedPlugins(PluginRegistry& registry) {
    DropTargetPlugin::registerWithRegistrar(registry.registrarForPlugin(pluginKeys::dropTarget));
    FileDialogsPlugin::registerWithRegistrar(registry.registrarForPlugin(pluginKeys::fileDialogs));
    PreferenceStorePlugin::registerWithRegistrar(
        registry.registrarForPlugin(pluginKeys::preferenceStore));
}

} // namespace brindle
