/*
 * Joins the plug-in halves the host published to the page, then starts the application.
 * platformHalf() throws when a half cannot be found, and guarded() turns the throw into a warning.
 * A plug-in that fails therefore stops neither the other one nor the start.
 */
#include "entry/main.h"

#include "core/page/plugins.h"
#include "entry/engine_view.h"
#include "entry/my_app.h"
#include "ui/translations.h"

#include <QDebug>
#include <exception>
#include <functional>
#include <stdexcept>

namespace brindle {

namespace {

template <class Half>
std::shared_ptr<Half> platformHalf(const PluginRegistry& registry, QLatin1StringView key) {
    const PluginRegistrar* registrar = registry.registrar(key);
    // A half is found only under the exact type it was published as; one published as a derived
    // class counts as absent here.
    std::shared_ptr<Half> half = registrar != nullptr ? registrar->published<Half>() : nullptr;
    if (!half)
        throw std::runtime_error(
            QStringLiteral("the host registered no %1").arg(key).toStdString());
    return half;
}

void guarded(const char* plugin, const std::function<void()>& registration) {
    try {
        registration();
    } catch (const std::exception& error) {
        qWarning("Brindle: the %s plug-in could not be registered: %s", plugin, error.what());
    } catch (...) {
        // What was thrown does not derive from std::exception, so there is no message to print.
        qWarning("Brindle: the %s plug-in could not be registered", plugin);
    }
}

} // namespace

void registerPlugins(PluginRegistry& registry) {
    guarded("file dialogs", [&] {
        plugins::registerFileDialogs(platformHalf<FileDialogs>(registry, pluginKeys::fileDialogs));
    });
    guarded("preference store", [&] {
        plugins::registerPreferenceSource(
            platformHalf<PreferenceSource>(registry, pluginKeys::preferenceStore));
    });
}

void main(EngineView& engine) {
    // Before the page is made, so every text it shows is in the user's language.
    installTranslations();
    engine.runApp(std::make_unique<MyApp>());
}

} // namespace brindle
