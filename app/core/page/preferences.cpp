#include "core/page/preferences.h"

#include <QDebug>

namespace brindle {

SettingsPreferences::SettingsPreferences()
    : _settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QStringLiteral("Brindle"), QStringLiteral("Brindle"))) {
}

SettingsPreferences::SettingsPreferences(const QString& fileName)
    : _settings(std::make_unique<QSettings>(fileName, QSettings::IniFormat)) {}

QString SettingsPreferences::storedKey(const QString& key) {
    return QStringLiteral("brindle.") + key;
}

std::optional<QString> SettingsPreferences::getString(const QString& key) const {
    const QVariant value = _settings->value(storedKey(key));
    if (!value.isValid()) return std::nullopt;
    // An INI file gives a text with an unquoted comma back as a list: that was not written here.
    if (value.typeId() != QMetaType::QString)
        throw PreferenceError(QStringLiteral("the preference \"%1\" holds a %2, not a string")
                                  .arg(key, QString::fromLatin1(value.typeName()))
                                  .toStdString());
    return value.toString();
}

std::optional<QString> savedTemplate(const Preferences& prefs) {
    if (std::optional<QString> stored = prefs.getString(templateKey)) return stored;
    return prefs.getString(oldTemplateKey);
}

void SettingsPreferences::setString(const QString& key, const QString& value) {
    _settings->setValue(storedKey(key), value);
    // Written now, so that a crash later in the session cannot take the setting with it.
    _settings->sync();
    if (_settings->status() != QSettings::NoError)
        qWarning().noquote() << "Saving the preference" << key << "to" << _settings->fileName()
                             << "failed";
}

} // namespace brindle
