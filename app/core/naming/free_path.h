// Picks the first free name for a rename, so that no rename ever targets a path already in use,
// and keeps the names given in a run reserved.
#pragma once

#include "core/naming/name_target.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace brindle {

class FreeNames {
  public:
    // The path in `folder` for `stem` + `extension` that no reservation holds and that `onDisk`
    // says is free: the name itself, else "stem (2).ext", "stem (3).ext", ..., each fitted to the
    // target's limit. The search for a stem goes on from where its last one ended, so a thousand
    // files given one name cost a thousand looks, not half a million. Empty when no name fits.
    QString choose(const QString& folder, const QString& stem, const QString& extension,
                   const NameTarget& target, const std::function<bool(const QString&)>& onDisk);
    // The same for a set of files that share one base, each with its own tail (".JPG", ".CR2",
    // ".CR2.xmp"): the first base, `stem` or "stem (n)", free for every tail at once, so that the
    // set keeps one name. The stem is fitted so that the longest tail fits too. Returns the base,
    // empty when no name fits.
    QString chooseBase(const QString& folder, const QString& stem, const QStringList& tails,
                       const NameTarget& target, const std::function<bool(const QString&)>& onDisk);

    // Keeps `path` from being chosen again, compared without letter case on targets that ignore it.
    void reserve(const QString& path, const NameTarget& target);
    bool isReserved(const QString& path, const NameTarget& target) const;
    // Makes room for the names of about `files` files, each with its own name and a new one, so
    // that a plan, which knows how many files it names, does not grow its tables as it goes.
    void expect(qsizetype files);
    void clear();

  private:
    QSet<QString> _reserved;
    // For each folder, stem and extension: the first " (n)" not yet looked at.
    QHash<QString, qint64> _nextCounter;
};

// Whether anything, a dangling symbolic link included, stands at `path`.
bool existsOnDisk(const QString& path);

} // namespace brindle
