/*
 * Makes a registrar on the first request for a key; the const lookup makes none, so a key nobody
 * asked for stays unknown.
 */
#include "entry/plugin_registry.h"

namespace brindle {

PluginRegistrar::PluginRegistrar(QString key, QWidget* view) : _key(std::move(key)), _view(view) {}

PluginRegistry::PluginRegistry(QWidget* view) : _view(view) {}

PluginRegistry::~PluginRegistry() = default;

PluginRegistrar& PluginRegistry::registrarForPlugin(const QString& key) {
    // operator[] adds an empty slot for a new key, so the key joins _order just once.
    std::unique_ptr<PluginRegistrar>& slot = _registrars[key];
    if (!slot) {
        slot = std::make_unique<PluginRegistrar>(key, _view);
        _order.append(key);
    }
    return *slot;
}

const PluginRegistrar* PluginRegistry::registrar(const QString& key) const {
    const auto found = _registrars.find(key);
    return found != _registrars.end() ? found->second.get() : nullptr;
}

} // namespace brindle
