#include "platform_plugins.h"

#include "core/page/plugins.h"
#include "core/page/preferences.h"
#include "dialogs/qt_file_dialogs.h"
#include "entry/plugin_registry.h"

namespace brindle {

void DropTargetPlugin::registerWithRegistrar(PluginRegistrar&) {
    // Nothing to attach: Qt hands a drag from the desktop to the widget under the pointer, and
    // the screen's drop areas take it there themselves.
}

void FileDialogsPlugin::registerWithRegistrar(PluginRegistrar& registrar) {
    // The dialogs belong to the engine's window, so they open over it and keep it from taking a
    // second dialog while one is open.
    registrar.publish<FileDialogs>(std::make_shared<QtFileDialogs>(registrar.view()));
}

void PreferenceStorePlugin::registerWithRegistrar(PluginRegistrar& registrar) {
    registrar.publish<PreferenceSource>(std::make_shared<QueuedPreferenceSource>(
        [] { return std::make_shared<SettingsPreferences>(); }));
}

} // namespace brindle
