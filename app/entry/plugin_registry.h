// The plug-in registry: one registrar per plug-in, asked for under the name of the host's plug-in
// class, through which the host hands the platform's half of each plug-in to the App's half.
#pragma once

#include <QLatin1StringView>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <map>
#include <memory>
#include <typeindex>

namespace brindle {

// The names of the host's plug-in classes, which are the registry's keys.
namespace pluginKeys {
inline constexpr QLatin1StringView dropTarget{"DropTargetPlugin"};
inline constexpr QLatin1StringView fileDialogs{"FileDialogsPlugin"};
inline constexpr QLatin1StringView preferenceStore{"PreferenceStorePlugin"};
} // namespace pluginKeys

class PluginRegistrar {
  public:
    PluginRegistrar(QString key, QWidget* view);

    const QString& key() const { return _key; }
    // The engine's view: where the plug-in's platform half shows what it shows.
    QWidget* view() const { return _view; }

    // Hands the platform half `half` to the App's half of the plug-in; replaces an earlier one.
    template <class Half> void publish(std::shared_ptr<Half> half) {
        _type = std::type_index(typeid(Half));
        _half = std::move(half);
    }
    // The published half, or an empty pointer when none was published as a `Half`.
    template <class Half> std::shared_ptr<Half> published() const {
        if (_type != std::type_index(typeid(Half))) return nullptr;
        return std::static_pointer_cast<Half>(_half);
    }

  private:
    QString _key;
    QPointer<QWidget> _view;
    std::shared_ptr<void> _half;
    std::type_index _type{typeid(void)};
};

class PluginRegistry {
  public:
    explicit PluginRegistry(QWidget* view);
    PluginRegistry(const PluginRegistry&) = delete;
    PluginRegistry& operator=(const PluginRegistry&) = delete;
    virtual ~PluginRegistry();

    // The registrar of the plug-in `key`, made on the first request; it lives as long as the
    // registry.
    PluginRegistrar& registrarForPlugin(const QString& key);
    // The registrar made for `key`, or null when nobody has asked for it.
    const PluginRegistrar* registrar(const QString& key) const;
    // The keys in the order in which they were first asked for.
    const QStringList& pluginKeys() const { return _order; }

  private:
    QWidget* _view;
    std::map<QString, std::unique_ptr<PluginRegistrar>> _registrars;
    QStringList _order;
};

} // namespace brindle
