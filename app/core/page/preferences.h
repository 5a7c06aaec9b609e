// The per-user preference store: the settings Brindle keeps between launches, their keys, and the
// store on QSettings that the programs use.
#pragma once

#include <QLatin1String>
#include <QSettings>
#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>

namespace brindle {

// The key of the name template.
inline constexpr QLatin1String templateKey{"template"};
// Where earlier versions kept the name template: read while nothing is stored under templateKey,
// never written, so that an older store still brings its template back.
inline constexpr QLatin1String oldTemplateKey{"format"};
// The key of the dry-run choice, saved with the template at each Run as "true" or "false".
inline constexpr QLatin1String dryRunKey{"dryRun"};
// The key of the rename log setting: "true" when each run writes a CSV log beside the photos.
inline constexpr QLatin1String renameLogKey{"renameLog"};
// The roster last loaded, loaded again at launch.
inline constexpr QLatin1String rosterKey{"roster"};
// The folder the file dialogs last chose in, where the next dialog opens.
inline constexpr QLatin1String lastFolderKey{"lastFolder"};
// The list's order, "number" or "time" (see listOrderName).
inline constexpr QLatin1String listOrderKey{"order"};
// What becomes of card frames: "keep", "skip" or "folder:NAME" (see cardFramesName).
inline constexpr QLatin1String cardFramesKey{"cardFrames"};
// "true" when a folder taken gives the photographs of its sub-folders too.
inline constexpr QLatin1String subFoldersKey{"subFolders"};
// Where a run writes each renamed photograph's subject: "off", "sidecar" or "embed" (see
// metadataModeName).
inline constexpr QLatin1String metadataKey{"metadata"};
// The symbologies a read looks for, as --codes names them: "qr,code128" (see codeSetName).
inline constexpr QLatin1String codesKey{"codes"};
// What a frame with several codes does: "largest", "all" or "hold" (see severalCodesName).
inline constexpr QLatin1String severalCodesKey{"severalCodes"};

// Something other than a string is stored under a key that holds a string.
class PreferenceError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Preferences {
  public:
    virtual ~Preferences() = default;

    // The string stored under `key`, the empty one included; no value when nothing is stored.
    // Throws PreferenceError when what is stored is not a string.
    virtual std::optional<QString> getString(const QString& key) const = 0;
    // Nobody waits for the save: a failure is written to the console and otherwise ignored.
    virtual void setString(const QString& key, const QString& value) = 0;
};

// Preferences in a QSettings store. Every key gets a prefix of the store's own, so that the keys
// of the page never meet anything else kept in the same file.
class SettingsPreferences : public Preferences {
  public:
    // The user's own store, which the screen and the command line share.
    SettingsPreferences();
    // A store in the INI file `fileName`, for tests and other separate stores.
    explicit SettingsPreferences(const QString& fileName);

    std::optional<QString> getString(const QString& key) const override;
    void setString(const QString& key, const QString& value) override;

    static QString storedKey(const QString& key);

  private:
    std::unique_ptr<QSettings> _settings;
};

// The saved name template: the one under templateKey, else the one under oldTemplateKey; no value
// when neither is stored. Throws PreferenceError as getString does.
std::optional<QString> savedTemplate(const Preferences& prefs);

} // namespace brindle
